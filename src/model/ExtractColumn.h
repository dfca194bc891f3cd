#pragma once
// One column of a table or view, or one parameter of a procedure or PSQL function, as the
// extractor writes it: the name, the type description with domain, default, NOT NULL and
// collation, and the description. Plain data.
#include "TjxFieldInfo.h"

namespace model {

struct ExtractColumn {
    QString name;
    TjxFieldInfo field;
    // Parameters declared TYPE OF a domain, or TYPE OF COLUMN table.column.
    bool typeOf = false;
    QString typeOfRelation;
    QString typeOfColumn;
    QString description;

    bool operator==(const ExtractColumn&) const = default;
};

} // namespace model

#pragma once
// One table or view as the extractor writes it: columns in position order, the external
// file of a table, the source of a view, the description. Plain data.
#include "ExtractColumn.h"

#include <vector>

namespace model {

struct ExtractRelation {
    QString name;
    bool view = false;
    QString externalFile;
    // RDB$RELATION_TYPE: 4 and 5 are global temporary tables (ON COMMIT PRESERVE / DELETE ROWS).
    int relationType = 0;
    // SELECT text of a view, as stored.
    QString viewSource;
    std::vector<ExtractColumn> columns;
    QString description;

    bool operator==(const ExtractRelation&) const = default;
};

} // namespace model

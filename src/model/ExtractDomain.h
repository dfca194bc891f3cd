#pragma once
// One user domain as the extractor writes it: type with sizes and array bounds, character
// set, default, NOT NULL, CHECK, collation and description. Plain data.
#include "TjxFieldInfo.h"

namespace model {

struct ExtractDomain {
    QString name;
    TjxFieldInfo field;
    QString validationSource;
    QString description;

    bool operator==(const ExtractDomain&) const = default;
};

} // namespace model

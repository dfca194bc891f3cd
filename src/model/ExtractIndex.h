#pragma once
// A user index as the extractor writes it: the index record with its name and description.
#include "TjxIndexInfo.h"

namespace model {

struct ExtractIndex {
    QString name;
    TjxIndexInfo info;
    QString description;

    bool operator==(const ExtractIndex&) const = default;
};

} // namespace model

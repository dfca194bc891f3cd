#pragma once
// A table constraint as the extractor writes it: the constraint record with its name and the
// index that carries a key, so that a key keeps its own index name and direction.
#include "TjxConstraintInfo.h"

namespace model {

struct ExtractConstraint {
    QString name;
    TjxConstraintInfo info;
    QString indexName;
    bool descendingIndex = false;
    // Order of creation among constraints of its kind (generated names only; others last).
    qint64 creationOrder = 0;

    bool operator==(const ExtractConstraint&) const = default;
};

} // namespace model

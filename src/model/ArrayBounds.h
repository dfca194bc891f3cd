#pragma once
// The lower and upper bound of one dimension of an array column.
#include <QtGlobal>

namespace model {

struct ArrayBounds {
    qint32 lower = 0;
    qint32 upper = 0;
    bool operator==(const ArrayBounds&) const = default;
};

} // namespace model

#pragma once
// A stored procedure or a PSQL function as the extractor writes it: parameters in order, the
// outputs of a procedure or the return value of a function, the body and the description.
// Routines inside a package are written with their package, not on their own. Plain data.
#include "ExtractColumn.h"

#include <vector>

namespace model {

struct ExtractRoutine {
    QString name;
    bool function = false;
    // A function declared DETERMINISTIC.
    bool deterministic = false;
    std::vector<ExtractColumn> inputs;
    // Output parameters of a procedure; one unnamed entry, the return value, of a function.
    std::vector<ExtractColumn> outputs;
    // The body that follows AS, as stored.
    QString source;
    QString description;

    bool operator==(const ExtractRoutine&) const = default;
};

} // namespace model

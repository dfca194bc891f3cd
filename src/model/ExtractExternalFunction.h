#pragma once
// An external function (DECLARE EXTERNAL FUNCTION) as the extractor writes it: the
// declaration with its arguments in position order, and the description. Plain data.
#include "TjxUDFInfo.h"
#include "TjxUDFParamInfo.h"

#include <vector>

namespace model {

struct ExtractExternalFunction {
    TjxUDFInfo info;
    // Every argument, the return value included (its position is info.returnArgument).
    std::vector<TjxUDFParamInfo> arguments;
    QString description;

    bool operator==(const ExtractExternalFunction&) const = default;
};

} // namespace model

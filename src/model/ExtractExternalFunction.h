#pragma once
// An external function (DECLARE EXTERNAL FUNCTION) as the extractor writes it: the
// declaration with its arguments in position order, and the description. Plain data.
#include "TjxUDFInfo.h"
#include "TjxUDFParamInfo.h"

#include <QStringList>
#include <vector>

namespace model {

struct ExtractExternalFunction {
    TjxUDFInfo info;
    // Every argument, the return value included (its position is info.returnArgument).
    std::vector<TjxUDFParamInfo> arguments;
    // The character set of each argument (empty for non-text ones), in the same order.
    QStringList argumentCharsets;
    QString description;

    bool operator==(const ExtractExternalFunction&) const = default;
};

} // namespace model

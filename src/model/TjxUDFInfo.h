#pragma once
// A function as RDB$FUNCTIONS declares it: an external function (module and entry point,
// return argument, FREE_IT / BY VALUE) or a PSQL function, which has no module.
#include <QString>

namespace model {

struct TjxUDFInfo {
    QString name;
    QString entryPoint;
    QString moduleName;
    QString packageName;
    int returnArgument = 0;
    bool freeIt = false;
    bool byValue = false;
    // Declared with DECLARE EXTERNAL FUNCTION (or another external engine); PSQL otherwise.
    bool external = false;

    bool operator==(const TjxUDFInfo&) const = default;
};

} // namespace model

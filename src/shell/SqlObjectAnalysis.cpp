#include "SqlObjectAnalysis.h"

#include "ShellHooks.h"

namespace shell {

TSQLObjects AnalyzeSQLObjects(const QString& sqlText)
{
    const auto& hook = shellHooks().analyzeSQLObjects;
    return hook ? hook(sqlText) : TSQLObjects();
}

} // namespace shell

#include "ShellRegistration.h"

#include "SqlObjectScanner.h"
#include "shell/ShellHooks.h"

namespace sql {

void registerShellServices()
{
    shell::shellHooks().analyzeSQLObjects = &AnalyzeSQLObjects;
}

} // namespace sql

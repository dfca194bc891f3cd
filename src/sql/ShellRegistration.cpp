#include "ShellRegistration.h"

#include "SharedHighlighter.h"
#include "SqlObjectScanner.h"
#include "shell/ShellHooks.h"

namespace sql {

void registerShellServices()
{
    shell::shellHooks().analyzeSQLObjects = &AnalyzeSQLObjects;
    registerHighlighterLinks(shell::shellHooks());
}

} // namespace sql

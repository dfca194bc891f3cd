#include "ShellRegistration.h"

#include "SharedHighlighter.h"
#include "shell/ShellHooks.h"

namespace sql {

void registerShellServices()
{
    registerHighlighterLinks(shell::shellHooks());
}

} // namespace sql

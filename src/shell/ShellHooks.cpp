/*
 * Holds the one set of hooks, built on first use.
 */
#include "ShellHooks.h"

namespace shell {

ShellHooks& shellHooks()
{
    static ShellHooks hooks;
    return hooks;
}

} // namespace shell

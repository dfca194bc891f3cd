#pragma once
// The start-up check that every command the program offers has a handler and every handler is
// offered somewhere: the items bound to commands in the program's windows, with the places the
// layers declared in the registry, against the registered handlers. UI thread, once every
// layer has registered its commands and the main window exists.
#include "shell/CommandCoverage.h"
#include "shell/CommandRegistry.h"

namespace shell {

// The commands that the items of the open windows run, with the registry's declared places.
QStringList offeredCommands(const CommandRegistry& registry = commandRegistry());
CommandCoverage programCommandCoverage(const CommandRegistry& registry = commandRegistry());
// Writes one warning to the program's log for each problem; answers whether there was none.
bool warnAboutCommandCoverage(const CommandRegistry& registry = commandRegistry());

} // namespace shell

#pragma once
// The one SQL highlighter every editor shares, and its hand-over to the shell, which sets its
// object-name links to those of the current database. UI thread only.
#include "TIBwmSQLSyn.h"

namespace shell {
struct ShellHooks;
}

namespace sql {

TIBwmSQLSyn& SQLPars();
// Lets the shell set the shared highlighter's links; called once at start-up.
void registerHighlighterLinks(shell::ShellHooks& hooks);

} // namespace sql

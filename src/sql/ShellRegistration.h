#pragma once
// Hands the shell the services of the SQL layer: the shared highlighter's links and the
// keyword-list step of start-up.

namespace sql {

// Registers the SQL layer with the shell; called once at start-up, before the main window exists.
void registerShellServices();

} // namespace sql

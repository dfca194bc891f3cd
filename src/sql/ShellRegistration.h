#pragma once
// Hands the shell the services of the SQL layer: the SQL object analysis and the shared
// highlighter's links.

namespace sql {

// Registers the SQL layer with the shell; called once at start-up, before the main window exists.
void registerShellServices();

} // namespace sql

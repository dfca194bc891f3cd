#pragma once
// Hands the shell the services of the SQL layer that it reaches only through its hooks.

namespace sql {

// Sets the SQL layer's shell hooks; called once at start-up, before the main window exists.
void registerShellServices();

} // namespace sql

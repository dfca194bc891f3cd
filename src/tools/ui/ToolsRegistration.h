#pragma once
// Hands the shell the maintenance tools: the backup, restore, statistics, validation, shutdown
// and online commands. Called once at start-up, before the main window exists.

namespace tools {

void registerShellServices();

} // namespace tools

#pragma once
// Hands the shell the maintenance tools: the "BackupA" and "RestoreA" commands. Called once at
// start-up, before the main window exists.

namespace tools {

void registerShellServices();

} // namespace tools

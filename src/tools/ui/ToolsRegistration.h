#pragma once
// Hands the shell the maintenance tools: the backup, restore, statistics, validation, properties,
// shutdown, online and create-database commands. Called once at start-up, before the main window exists.

namespace tools {

void registerShellServices();

} // namespace tools

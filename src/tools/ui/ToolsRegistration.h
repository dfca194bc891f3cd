#pragma once
// Hands the shell the maintenance tools: the backup, restore, statistics, validation, properties,
// shutdown, online and create-database commands, and the metadata search, event alerts and
// table format counts. Called once at start-up, before the main window exists.

namespace shell {
class CommandRegistry;
}

namespace tools {

void registerShellServices();
// The metadata search, the event alerts and the table format counts (part of the above).
void registerMetadataTools(shell::CommandRegistry& commands);

} // namespace tools

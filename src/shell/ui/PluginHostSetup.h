#pragma once
// Puts the plug-in host into the program: the manager and its host services at start-up, the
// plug-in list read from the data folder, the main window's Plugins and Options menu items,
// and the "PlugOptA" command that opens the Plugins dialog.
namespace shell {

class ProgramSteps;

void installPluginHost(ProgramSteps& steps);
// Rebuilds the main window's Plugins menu and the plug-ins' Options items; the Plugins menu is
// enabled while the menu tree has a top-level node.
void RebuildMainPluginMenus();

} // namespace shell

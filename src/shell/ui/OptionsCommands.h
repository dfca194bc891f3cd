#pragma once
// The commands of the Options and Database menus that this layer answers itself: the
// Environment Options and Templates dialogs, new and duplicated objects, and the external tools.
namespace shell {

class ProgramSteps;

void installOptionsCommands(ProgramSteps& steps);

} // namespace shell

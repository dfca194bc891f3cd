#pragma once
// Hands the shell the object editors: each editor family registers its windows and dialogs
// behind the shell's editor hooks. Called once at start-up, before the main window exists.

namespace editors {

void registerShellServices();

} // namespace editors

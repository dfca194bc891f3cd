#pragma once
// Hands the shell the grant manager and the user manager: the commands "aGrantManager",
// "aUserManager" and "ShowUserManager" on the current database, the explorer's grants dialog
// on a table, view or procedure, and the user manager as the editor of users.

namespace editors {

void registerGrantManager();

} // namespace editors

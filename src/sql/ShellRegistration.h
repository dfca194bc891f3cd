#pragma once
// Hands the shell the services of the SQL layer: the shared highlighter's links and the
// keyword-list step of start-up.
#include <QString>
#include <functional>

namespace sql {

// Registers the SQL layer with the shell; called once at start-up, before the main window exists.
void registerShellServices();

// Who opens a script file for the shell (the command line); the script window sets it.
void setScriptFileOpener(std::function<bool(const QString& file, bool ownConnection)> opener);
// Who opens a user item in the SQL editor for the shell; the SQL editor sets it.
void setUserItemOpener(std::function<bool(const QString& caption, const QString& text, bool newQuery)> opener);

} // namespace sql

#pragma once
// The shell's process-wide objects and the current database: the window manager, the
// registered databases, the open window-state file, and the answers the main window's
// rules and caption need. UI thread only; the main window sets them up at start-up.
#include "Globals.h"
#include "MainActionRules.h"

#include <QStringList>
#include <functional>
#include <optional>

namespace model {
class DatabaseConnection;
class TjxDatabase;
class TjxRegisteredDatabases;
} // namespace model

namespace shell {

class TjxWindowsManager;
class WindowStateFile;

TjxWindowsManager& WindowsManager();

// Null while the main window has not opened it.
WindowStateFile* GlobalWindowStateFile();
void setGlobalWindowStateFile(WindowStateFile* file);

model::TjxDatabase* CurrentDatabase();
// Only the value; the main window's SetCurrentDatabase also updates the caption.
void setCurrentDatabaseValue(model::TjxDatabase* database);
// The database the user is working in, which every command that takes a database acts on: the
// current database (that of the window the user was last in: a child window's own, or the one
// selected in the explorer), else the one selected in the explorer; null for none. Connected or
// not: a command that needs a connection connects it or says why it cannot.
model::TjxDatabase* DatabaseInUse();

model::DatabaseConnection* ConnectionOf(model::TjxDatabase* database);
bool IsConnected(model::TjxDatabase* database);
int ConnectedCount();

MainActionInputs CurrentActionInputs();
std::optional<CaptionDatabase> CaptionOf(model::TjxDatabase* database);

// The database's cached object names of a type 0-8 (domains, tables, ...), for object
// selectors; none while it is not connected.
QStringList CachedObjectNames(model::TjxDatabase& database, int objectType);
using ObjectNamesOf = std::function<QStringList(model::TjxDatabase& database, int objectType)>;

// The SQL-formatted cached names of the database's domains, tables, views, procedures,
// triggers, generators, exceptions and UDFs, in that order (roles are no links).
QStringList HighlighterLinks(model::TjxDatabase& database, const ObjectNamesOf& namesOf = CachedObjectNames);
// Replaces the shared highlighter's links by the database's names; none empties them.
void SetHighlighterLinks(model::TjxDatabase* database, const ObjectNamesOf& namesOf = CachedObjectNames);

// The smallest id no registration has; nothing when every id is taken.
std::optional<quint16> NextFreeDatabaseId();

} // namespace shell

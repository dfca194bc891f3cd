#pragma once
// The two ways other windows open an object's editor through the explorer: by object type
// (the Recent tab) and by a name as it stands in SQL text (the SQL editor's object links).
// Editors register a factory per kind (ObjectEditorRegistry.h); without one, a tooltip at the
// pointer says that editing is not available yet.
#include "model/ObjectKind.h"

#include <QString>

namespace model {
class TjxDatabase;
}

namespace shell {

// A domain (its dialog), table, view, procedure, trigger, generator, exception or external
// function; any other kind opens nothing.
void OpenObjectEditor(const QString& name, model::TjxDatabase* database, model::ObjectKind kind);
// The same for a new object; the new-table dialog for a table, the domain dialog for a domain.
void NewObjectEditor(model::TjxDatabase* database, model::ObjectKind kind);
// The tooltip text of an editor that has not registered.
QString EditorNotAvailableText();
// Looks the name up in the database's name caches (a quoted name keeps its letter case) and
// opens the editor of the first kind that holds it, with the "context" sound.
bool OpenObjectByName(const QString& name, model::TjxDatabase* database);
// The same for a name kept as the server stores it (FindObjectByStoredName).
bool OpenObjectByStoredName(const QString& name, model::TjxDatabase* database);

} // namespace shell

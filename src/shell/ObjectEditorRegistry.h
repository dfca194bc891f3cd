#pragma once
// The object editors and object dialogs of the layers above the shell, by object kind. An
// editor layer registers a factory per kind at start-up; the explorer, the main window and the
// object windows look it up. Where no factory is registered the action that would open it is
// disabled with the command registry's "not available yet" tooltip, never enabled and silent.
// UI thread only; a factory stays registered until it is replaced or removed.
// An editor layer registers, for example:
//     shell::objectEditors().registerEditor(model::ObjectKind::Table,
//         {.open = [](const shell::ObjectEditorRequest& r) { openTableEditor(r.name, r.database); },
//          .create = [](const shell::ObjectEditorRequest& r) { newTableDialog(r.database); }});
#include "model/ObjectKind.h"

#include <QHash>
#include <QObject>
#include <QString>
#include <functional>

namespace model {
class TjxDatabase;
struct TjxConstraintInfo;
} // namespace model

namespace shell {

// What an editor is opened on. `name` is empty for a new object.
struct ObjectEditorRequest {
    QString name{};
    model::TjxDatabase* database = nullptr;
    // Parts of a table (columns, indices, constraints) and table triggers: the table.
    QString table{};
    // A constraint being edited comes with its record as the table holds it.
    const model::TjxConstraintInfo* constraint = nullptr;
    // A new trigger of a table: 1-6, before/after insert, before/after update, before/after delete.
    int triggerType = 0;
};

struct ObjectEditorFactory {
    // Opens the editor (or dialog) of an existing object; empty when the kind has none.
    std::function<void(const ObjectEditorRequest&)> open;
    // Opens the editor of a new object; empty when the kind has none.
    std::function<void(const ObjectEditorRequest&)> create;
};

// Dialogs the explorer opens on an object that are not its editor.
enum class ObjectDialog {
    Grants,          // the grant manager on a table, view or procedure
    Duplicate,       // a copy of the object under `newName`
    DomainUsage,     // what uses a domain
    TableProcedures, // the wizard writing select, insert, update and delete procedures of a table
    TableView,       // the wizard writing a view over chosen columns of a table
};

struct ObjectDialogRequest {
    model::ObjectKind kind = model::ObjectKind::None;
    QString name{};
    model::TjxDatabase* database = nullptr;
    QString newName{}; // Duplicate
};

// Answers whether the dialog did its work (Duplicate: the copy was made).
using ObjectDialogFactory = std::function<bool(const ObjectDialogRequest&)>;

class ObjectEditorRegistry : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;

    // Registers (or replaces) the factory of a kind; a factory with neither member is refused.
    void registerEditor(model::ObjectKind kind, ObjectEditorFactory factory);
    void unregisterEditor(model::ObjectKind kind);
    void registerDialog(ObjectDialog dialog, ObjectDialogFactory factory);
    void unregisterDialog(ObjectDialog dialog);
    // Removes every factory (tests, shut-down).
    void clear();

    // The non-asserting queries, for enabling.
    bool canOpen(model::ObjectKind kind) const;
    bool canCreate(model::ObjectKind kind) const;
    bool hasDialog(ObjectDialog dialog) const;

    // Open through a factory that must be there; a debug build asserts when it is missing, a
    // release build does nothing.
    void open(model::ObjectKind kind, const ObjectEditorRequest& request) const;
    void create(model::ObjectKind kind, const ObjectEditorRequest& request) const;
    bool openDialog(ObjectDialog dialog, const ObjectDialogRequest& request) const;

signals:
    // A factory was registered, replaced or removed.
    void changed();

private:
    QHash<model::ObjectKind, ObjectEditorFactory> m_editors;
    QHash<ObjectDialog, ObjectDialogFactory> m_dialogs;
};

// The kind of an object type 0-7 (domain ... UDF) as the windows and caches number them; None
// for any other type.
model::ObjectKind editorKindOfObjectType(int objectType);
// The kind itself when it has an object editor among the object types 0 to 7 or is a PSQL
// function, else None.
model::ObjectKind objectEditorKindOf(model::ObjectKind kind);

// The program's object editor registry.
ObjectEditorRegistry& objectEditors();

} // namespace shell

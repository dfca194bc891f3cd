/*
 * Opens the modal dialogs that create tables and add, edit or reorder columns, and tells the rest
 * of the program about the results. Each entry routine rejects a null database, fills its form,
 * and shows it through runDialog, where a test hook can step in. After acceptance, the new-table,
 * add and reorder routines announce the table to the explorer themselves, whereas editing leaves
 * that to its caller. Adding a NOT NULL column may lead on to a second run that fills the existing
 * rows.
 */
#include "ColumnDialogs.h"

#include "TAddColumnForm.h"
#include "TReorderForm.h"

#include "editors/ColumnDDL.h"
#include "kito/ui/MessageBoxes.h"
#include "model/Options.h"
#include "model/TjxDatabase.h"
#include "shell/ExplorerService.h"
#include "shell/ObjectEditorRegistry.h"
#include "shell/ui/DatabaseSequence.h"

#include <QApplication>

namespace editors {

namespace {

// Holding the hook in a function-local static means it is constructed on first use, whatever the
// initialization order of other files.
DialogShownHook& shownHook()
{
    static DialogShownHook hook;
    return hook;
}

int runDialog(QDialog& dialog)
{
    // The hook has to run before exec(), which blocks until the dialog closes.
    if (shownHook())
        shownHook()(dialog);
    return dialog.exec();
}

// Does nothing when no explorer service exists.
void notify(const QString& table)
{
    if (shell::ExplorerService* explorer = shell::explorerService())
        explorer->notifyObjectChanged(table, 1, 10);
}

} // namespace

DialogShownHook setDialogShownHook(DialogShownHook hook)
{
    return std::exchange(shownHook(), std::move(hook));
}

bool RunSilentSequence(model::TCompileSequence& sequence, const QString& caption, model::TjxDatabase& database,
                       QWidget* parent)
{
    // A reference to the global option, so the change below is seen by all code that reads it
    // until this function returns.
    bool& confirm = model::GlobalOptions().ConfirmCompileSuccess;
    const bool saved = std::exchange(confirm, false);
    // Puts the option back on every way out, including an exception thrown by the run.
    struct Restore {
        bool& value;
        bool saved;
        ~Restore() { value = saved; }
    } restore{confirm, saved};
    return shell::RunDatabaseSequence(sequence, caption, database, parent);
}

bool NewTableDialog(model::TjxDatabase* database)
{
    if (!database)
        return false;
    TAddColumnForm form(*database, QApplication::activeWindow());
    form.ExecuteNewTable();
    if (runDialog(form) != QDialog::Accepted)
        return false;
    // Copied from the form for use in the announcement and the editor request below.
    const QString table = form.edits().table;
    notify(table);
    // Creating tables does not depend on a table editor being registered; without one the new
    // table is just announced.
    if (shell::objectEditors().canOpen(model::ObjectKind::Table))
        shell::objectEditors().open(model::ObjectKind::Table, {.name = table, .database = database});
    return true;
}

bool AddColumnDialog(const QString& table, model::TjxDatabase* database)
{
    if (!database)
        return false;
    TAddColumnForm form(*database, QApplication::activeWindow());
    form.ExecuteAddColumn(table);
    if (runDialog(form) != QDialog::Accepted)
        return false;
    const ColumnEdits edits = form.edits();
    // The column already exists at this point, so the answer of the fill is ignored: declining or
    // failing still counts as a successful add. It runs before notify so that listeners refresh
    // after the column has reached its final state.
    if (form.notNullWaitsForFill())
        AskFillNotNullColumn(database, edits.table, edits.column);
    notify(edits.table);
    return true;
}

bool EditColumnDialog(const QString& table, const QString& column, model::TjxDatabase* database)
{
    if (!database)
        return false;
    TAddColumnForm form(*database, QApplication::activeWindow());
    // When the form cannot load the column, the dialog is never shown and the result is the same
    // false as for a cancel.
    if (!form.ExecuteEditColumn(table, column))
        return false;
    // No announcement is made here; the open handler in registerColumnDialogs does it, and a
    // direct caller must do so itself.
    return runDialog(form) == QDialog::Accepted;
}

bool AskFillNotNullColumn(model::TjxDatabase* database, const QString& table, const QString& column)
{
    if (!database)
        return false;
    const QString nullable = QStringLiteral("The column %1 stays without NOT NULL: it was added to a table that "
                                            "holds rows, and they have no value for it yet.")
                                 .arg(column);
    QString value;
    // The value is asked for only after a yes. Refusing either question ends in the same message
    // and leaves the column nullable.
    if (!kito::AskYesNo(QStringLiteral("The \"") + column
                        + QStringLiteral("\" field is not null. Do you want so set a value for it?"))
        || !kito::KtInputQuery(QStringLiteral("Set a value for field"), QStringLiteral("Value"), value)) {
        kito::ShowInfoMsg(nullable);
        return false;
    }
    model::TCompileSequence sequence = shell::MakeDatabaseSequence(*database);
    // Filling and setting NOT NULL share one sequence, since the constraint needs the rows to have
    // values first.
    AddFillNotNullSteps(table, column, value, sequence);
    if (shell::RunDatabaseSequence(sequence, QStringLiteral("Update field value"), *database))
        return true;
    kito::ShowInfoMsg(nullable);
    return false;
}

bool ReorderColumnsDialog(const QString& table, model::TjxDatabase* database)
{
    if (!database)
        return false;
    TReorderForm form(*database, table, QApplication::activeWindow());
    // Loaded before runDialog, so the test hook sees a filled list.
    form.LoadColumns();
    if (runDialog(form) != QDialog::Accepted)
        return false;
    // The table's windows, their trees and the SQL Assistant show the columns in the new order.
    notify(table);
    return true;
}

void registerColumnDialogs()
{
    shell::ObjectEditorRegistry& editors = shell::objectEditors();
    // The open entry stays empty because this module only creates tables; NewTableDialog asks
    // canOpen before it relies on one.
    editors.registerEditor(model::ObjectKind::Table,
                           {.open = {}, .create = [](const shell::ObjectEditorRequest& r) { NewTableDialog(r.database); }});
    editors.registerEditor(
        model::ObjectKind::Column,
        {.open =
             [](const shell::ObjectEditorRequest& r) {
                 // Announces the table only after an accepted edit; the create handler needs no
                 // such step, as AddColumnDialog announces its own change.
                 if (EditColumnDialog(r.table, r.name, r.database))
                     notify(r.table);
             },
         .create = [](const shell::ObjectEditorRequest& r) { AddColumnDialog(r.table, r.database); }});
}

} // namespace editors

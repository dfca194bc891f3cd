/*
 * Runs the modal dialogs for constraints and indices and offers them to the shell's editor
 * registry. Each entry routine refuses a null database, builds its form on the stack, fills it
 * through ExecuteNew or ExecuteEdit and passes it to runDialog, which shows it and reports an
 * accepted result to the explorer. The test hook is shared by all of them and sees a form only
 * after it is filled. KeyDialogOk stands apart from that path: it turns a refusal, a failed
 * compile or an exception into a plain false.
 */
#include "ConstraintDialogs.h"

#include "TConstraintForm.h"
#include "TIndexForm.h"

#include "kito/ui/MessageBoxes.h"
#include "model/TjxConstraintInfo.h"
#include "shell/ExplorerService.h"
#include "shell/ObjectEditorRegistry.h"

#include <QApplication>

namespace editors {

namespace {

// The explorer's part codes: 9 indices, 12 constraints of a table.
constexpr int IndicesPart = 9;
constexpr int ConstraintsPart = 12;

KeyDialogShownHook& shownHook()
{
    static KeyDialogShownHook hook;
    return hook;
}

bool runDialog(QDialog& dialog, const QString& table, int part)
{
    // The hook must run before exec, which blocks until the dialog is closed.
    if (shownHook())
        shownHook()(dialog);
    if (dialog.exec() != QDialog::Accepted)
        return false;
    // Reached only after an accepted dialog, so a cancel causes no notice. Without an explorer
    // service the notice is skipped and the result is still true.
    if (shell::ExplorerService* explorer = shell::explorerService())
        explorer->notifyObjectChanged(table, 1, part);
    return true;
}

} // namespace

bool KeyDialogOk(const QString& refusal, const std::function<bool()>& compile)
{
    try {
        if (!refusal.isEmpty()) {
            kito::ShowErrorMsg(refusal);
            return false;
        }
        // A false from the compile is passed on without a message here; only a refusal text or a
        // std::exception is shown by this routine.
        return compile();
    } catch (const std::exception& error) {
        kito::ShowErrorMsg(QString::fromUtf8(error.what()));
        return false;
    }
}

KeyDialogShownHook setKeyDialogShownHook(KeyDialogShownHook hook)
{
    return std::exchange(shownHook(), std::move(hook));
}

bool NewConstraintDialog(const QString& table, model::TjxDatabase* database)
{
    if (!database)
        return false;
    TConstraintForm form(*database, QApplication::activeWindow());
    form.ExecuteNew(table);
    return runDialog(form, table, ConstraintsPart);
}

bool EditConstraintDialog(const QString& name, model::TjxDatabase* database, model::TjxConstraintInfo constraint)
{
    if (!database)
        return false;
    TConstraintForm form(*database, QApplication::activeWindow());
    form.ExecuteEdit(name, constraint);
    // The table to refresh comes from the constraint's own record, since the caller passes only
    // the constraint's name.
    return runDialog(form, constraint.tableName, ConstraintsPart);
}

bool NewIndexDialog(const QString& table, const QString& index, model::TjxDatabase* database)
{
    if (!database)
        return false;
    TIndexForm form(*database, QApplication::activeWindow());
    form.ExecuteNew(table, index);
    return runDialog(form, table, IndicesPart);
}

bool EditIndexDialog(const QString& table, const QString& index, model::TjxDatabase* database)
{
    if (!database)
        return false;
    TIndexForm form(*database, QApplication::activeWindow());
    form.ExecuteEdit(table, index);
    return runDialog(form, table, IndicesPart);
}

void registerConstraintDialogs()
{
    shell::ObjectEditorRegistry& editors = shell::objectEditors();
    editors.registerEditor(model::ObjectKind::Constraint,
                           {.open =
                                [](const shell::ObjectEditorRequest& r) {
                                    // A request without constraint details opens nothing, because
                                    // the form is filled from them.
                                    if (r.constraint)
                                        EditConstraintDialog(r.name, r.database, *r.constraint);
                                },
                            .create = [](const shell::ObjectEditorRequest& r) { NewConstraintDialog(r.table, r.database); }});
    editors.registerEditor(
        model::ObjectKind::Index,
        {.open = [](const shell::ObjectEditorRequest& r) { EditIndexDialog(r.table, r.name, r.database); },
         .create = [](const shell::ObjectEditorRequest& r) { NewIndexDialog(r.table, {}, r.database); }});
}

} // namespace editors

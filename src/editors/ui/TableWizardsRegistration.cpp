/*
 * Connects three object dialogs to the shell's registry. Each registration binds a dialog kind to
 * a lambda that unpacks the request and runs the matching function through guarded, whose bool
 * goes back to the shell. Registration opens no dialog.
 */
#include "TableWizardsRegistration.h"

#include "TCreateProcFromTableF.h"
#include "TCreateViewFromTableForm.h"
#include "TDuplicateForm.h"

#include "kito/ui/MessageBoxes.h"
#include "shell/ObjectEditorRegistry.h"

namespace editors {

namespace {

// The dialogs run from menu commands: nothing they throw may leave them.
bool guarded(const std::function<bool()>& run)
{
    // A std::exception ends here as an error message and the answer false, so the caller gets a
    // plain bool.
    try {
        return run();
    } catch (const std::exception& error) {
        kito::ShowErrorMsg(QString::fromUtf8(error.what()));
        return false;
    }
}

} // namespace

void registerTableWizards()
{
    shell::ObjectEditorRegistry& registry = shell::objectEditors();
    registry.registerDialog(shell::ObjectDialog::TableProcedures, [](const shell::ObjectDialogRequest& request) {
        // Capturing the request by reference holds because guarded runs the inner lambda before it
        // returns.
        return guarded([&] { return CreateProceduresForTable(request.database, request.name); });
    });
    registry.registerDialog(shell::ObjectDialog::TableView, [](const shell::ObjectDialogRequest& request) {
        return guarded([&] { return CreateViewForTable(request.database, request.name); });
    });
    registry.registerDialog(shell::ObjectDialog::Duplicate, [](const shell::ObjectDialogRequest& request) {
        return guarded([&] {
            return DuplicateObjectDialog(request.kind, request.name, request.newName, request.database);
        });
    });
}

} // namespace editors

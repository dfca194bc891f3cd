#pragma once
// Opens a maintenance window on a registered database: the given one, or with none the current
// (or first connected) database that the window's combo offers. The window is application
// modal and deletes itself when closed.
#include "shell/ui/ShellWindowServices.h"

namespace model {
class TjxDatabase;
}

namespace tools {

template <typename Form>
void ShowDatabaseDialog(model::TjxDatabase* database)
{
    auto* form = new Form();
    form->setAttribute(Qt::WA_DeleteOnClose);
    if (database)
        form->SetDatabase(database);
    else
        shell::SelectDatabaseInCombo(form->DatabasesCombo(), nullptr);
    form->setWindowModality(Qt::ApplicationModal);
    form->open();
}

} // namespace tools

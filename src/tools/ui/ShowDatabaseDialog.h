#pragma once
// Opens a maintenance window on a registered database: the given one, or with none the one
// selected in the explorer (else the current one), which the window's combo then shows; without
// either, the first connected database that the combo offers. The window is application modal
// and deletes itself when closed.
#include "shell/ui/ExplorerSetup.h"
#include "shell/ui/ShellWindowServices.h"

#include <QComboBox>

namespace model {
class TjxDatabase;
}

namespace tools {

template <typename Form>
void ShowDatabaseDialog(model::TjxDatabase* database)
{
    auto* form = new Form();
    form->setAttribute(Qt::WA_DeleteOnClose);
    model::TjxDatabase* chosen = database ? database : shell::SelectedOrCurrentDatabase();
    QComboBox* combo = form->DatabasesCombo();
    int index = -1;
    for (int i = 0; chosen && i < combo->count() && index < 0; ++i) {
        if (shell::DatabaseOfComboItem(combo, i) == chosen)
            index = i;
    }
    if (index >= 0)
        combo->setCurrentIndex(index);
    if (database || index >= 0)
        form->SetDatabase(chosen);
    else
        shell::SelectDatabaseInCombo(combo, nullptr);
    form->setWindowModality(Qt::ApplicationModal);
    form->open();
}

} // namespace tools

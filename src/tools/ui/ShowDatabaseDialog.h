#pragma once
// Opens a maintenance window on a registered database: the given one, or with none the database
// in use (`shell::DatabaseInUse`), whose login is asked for first where its password is not known
// yet, since the window's list offers only the databases whose Services Manager lets them in.
// A database in use that the list still leaves out is named with the reason, and the window opens
// with no database chosen rather than on another one. Without a database in use, the first
// connected database that the combo offers. The window is application modal and deletes itself
// when closed.
#include "kito/ui/MessageBoxes.h"
#include "model/DatabaseConnection.h"
#include "model/TjxDatabase.h"
#include "shell/ShellServices.h"
#include "shell/ui/DatabaseInUse.h"
#include "shell/ui/ShellWindowServices.h"

#include <QComboBox>
#include <functional>

namespace tools {

// The position of the database in a window's database combo; -1 when it is not offered.
inline int DatabaseComboItem(const QComboBox* combo, const model::TjxDatabase* database)
{
    for (int i = 0; database && i < combo->count(); ++i) {
        if (shell::DatabaseOfComboItem(combo, i) == database)
            return i;
    }
    return -1;
}

// Why a window's combo does not offer the database: its Services Manager did not let it in.
inline QString NotOfferedText(model::TjxDatabase& database)
{
    const QString reason = database.connection().ServicesProblem();
    return QStringLiteral("The database \"%1\" [%2] is not offered: its server's Services Manager did not answer%3")
        .arg(database.settings().alias, database.settings().connectionString,
             reason.isEmpty() ? QStringLiteral(".") : QStringLiteral(" (%1).").arg(reason));
}

// Opens the window made by `make`; `choose` sets the chosen database in it (the given one
// without an item in the combo, the one in use only through its item).
template <typename Form>
void ShowDatabaseDialog(model::TjxDatabase* database, std::function<void(Form&, model::TjxDatabase*)> choose)
{
    const auto open = [choose](model::TjxDatabase* chosen, bool given) {
        auto* form = new Form();
        form->setAttribute(Qt::WA_DeleteOnClose);
        QComboBox* combo = form->DatabasesCombo();
        const int index = DatabaseComboItem(combo, chosen);
        if (index >= 0)
            combo->setCurrentIndex(index);
        if (chosen && (given || index >= 0))
            choose(*form, chosen);
        else if (!chosen)
            shell::SelectDatabaseInCombo(combo, nullptr);
        else
            kito::ShowInfoMsg(NotOfferedText(*chosen));
        form->setWindowModality(Qt::ApplicationModal);
        form->open();
    };
    if (database) {
        open(database, true);
        return;
    }
    model::TjxDatabase* inUse = shell::DatabaseInUse();
    if (!inUse) {
        open(nullptr, false);
        return;
    }
    shell::UseWithLogin(*inUse, [open](model::TjxDatabase& chosen) { open(&chosen, false); });
}

template <typename Form>
void ShowDatabaseDialog(model::TjxDatabase* database)
{
    ShowDatabaseDialog<Form>(database, [](Form& form, model::TjxDatabase* chosen) { form.SetDatabase(chosen); });
}

} // namespace tools

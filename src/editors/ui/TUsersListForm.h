#pragma once
// "Select users": server users, PUBLIC and the database's roles, each with a check box. The
// users come through the services manager or, when that is not used or fails, through SQL;
// PUBLIC stands once, after the users and before the roles. Modal; UI thread only.
#include "shell/ui/TjxDialogForm.h"

#include <QStringList>

class QListWidget;

namespace model {
class TjxDatabase;
}

namespace editors {

class TUsersListForm : public shell::TjxDialogForm {
    Q_OBJECT
public:
    explicit TUsersListForm(QWidget* parent = nullptr);
    void SetDatabase(model::TjxDatabase* database);
    void FillUsers();
    void FillRoles();
    // The captions of the ticked items, in list order.
    QStringList checkedNames() const;
    QListWidget* usersList() const { return m_users; }

private:
    model::TjxDatabase* m_database = nullptr;
    QListWidget* m_users = nullptr;
};

// Shows the picker on the database; true when OK was pressed with at least one item ticked.
// The result list holds the ticked names, or nothing.
bool SelectUsersDialog(model::TjxDatabase* database, QStringList& result);

} // namespace editors

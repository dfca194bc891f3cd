/*
 * Builds one checkable list from the server's accounts and the database's roles, then hands back
 * the ticked captions. SetDatabase fills it in a fixed order: FillUsers clears the shared list and
 * FillRoles only appends, so swapping them would lose the roles. SelectUsersDialog covers the
 * form's whole life: fill, run modally, read the ticks.
 */
#include "TUsersListForm.h"

#include "editors/UserAccounts.h"
#include "model/TjxDatabase.h"
#include "shell/ui/ExplorerViewModel.h"
#include "shell/ui/TOkCancelFrame.h"

#include <QApplication>
#include <QListWidget>
#include <QVBoxLayout>

namespace editors {

TUsersListForm::TUsersListForm(QWidget* parent) : TjxDialogForm(parent)
{
    setObjectName(QStringLiteral("UsersListForm"));
    setWindowTitle(QStringLiteral("Select users"));
    auto* layout = new QVBoxLayout(this);
    m_users = new QListWidget(this);
    m_users->setObjectName(QStringLiteral("UsersL"));
    layout->addWidget(m_users, 1);
    layout->addWidget(new shell::TOkCancelFrame(this));
    resize(280, 380);
}

void TUsersListForm::SetDatabase(model::TjxDatabase* database)
{
    m_database = database;
    FillUsers();
    FillRoles();
}

void TUsersListForm::FillUsers()
{
    m_users->clear();
    if (!m_database)
        return;
    // The wait cursor is taken off before the result is tested, so the early return on a failed
    // load cannot leave it showing.
    QApplication::setOverrideCursor(Qt::WaitCursor);
    UserAccounts accounts(*m_database);
    const kito::Result<model::TjxUsersList> users = accounts.load();
    QApplication::restoreOverrideCursor();
    if (!users)
        return;
    for (const QString& name : UserAccounts::namesWithPublic(users.value())) {
        auto* item = new QListWidgetItem(shell::ExplorerViewModel::iconOfImage(26), name, m_users);
        // An item shows a check box only once a check state has been set, so setting Unchecked is
        // what makes it tickable.
        item->setCheckState(Qt::Unchecked);
    }
}

void TUsersListForm::FillRoles()
{
    // Without a live connection the roles are left out, while the users already listed stay.
    if (!m_database || !m_database->IsConnected())
        return;
    m_database->LoadObjects(model::TjxObjectType::Role);
    const model::TjxObjectsList& roles = m_database->GetObjectList(model::TjxObjectType::Role);
    for (int i = 0; i < roles.count(); ++i) {
        auto* item = new QListWidgetItem(shell::ExplorerViewModel::iconOfImage(27), roles.name(i), m_users);
        item->setCheckState(Qt::Unchecked);
        item->setData(Qt::UserRole, roles.GetOwnerName(i));
    }
}

QStringList TUsersListForm::checkedNames() const
{
    QStringList names;
    for (int i = 0; i < m_users->count(); ++i)
        if (m_users->item(i)->checkState() == Qt::Checked)
            names << m_users->item(i)->text();
    return names;
}

bool SelectUsersDialog(model::TjxDatabase* database, QStringList& result)
{
    TUsersListForm form(QApplication::activeWindow());
    form.SetDatabase(database);
    // Cleared before the dialog runs, so Cancel leaves no names from an earlier call.
    result.clear();
    if (form.exec() != QDialog::Accepted)
        return false;
    result = form.checkedNames();
    return !result.isEmpty();
}

} // namespace editors

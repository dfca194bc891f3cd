/*
 * Manages the users, roles and role memberships of the database chosen by server and name. Each
 * choice goes through chooseDatabase, which makes a new account object and fills the roles, and
 * then through LoadUsers, which reads the user names, after a service login if the account object
 * needs one. That login may be answered later, so the second half of the loading sits in a
 * callback that checks whether its account object is still the current one. Users are changed
 * through the account object, roles through compile sequences, and memberships directly on the
 * database. After a change of users or roles the lists are read again rather than patched.
 */
#include "TUserManagerForm.h"

#include "TNewUserForm.h"
#include "UsersUiGuard.h"

#include "fb/ConnectionString.h"
#include "kito/ui/MessageBoxes.h"
#include "model/TCompileSequence.h"
#include "model/TjxDatabase.h"
#include "model/TjxRegisteredDatabases.h"
#include "shell/Globals.h"
#include "shell/ui/DatabaseSequence.h"
#include "kito/ui/TkitoImageComboBox.h"
#include "shell/ui/ExplorerViewModel.h"
#include "shell/ui/ShellWindowServices.h"
#include "shell/ui/LoginDialog.h"
#include "shell/ui/TjxDualList.h"

#include <QApplication>
#include <QComboBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QPointer>
#include <QPushButton>
#include <QTabWidget>
#include <QTimer>
#include <QTreeWidget>
#include <QVBoxLayout>
#include <utility>

namespace editors {

namespace {

// Returns a reference to the pointer, so that setLoginPrompt can exchange it in place. Null stands
// for the built-in login dialog. The prompt is not owned here.
model::LoginPrompt*& loginPrompt()
{
    static model::LoginPrompt* prompt = nullptr;
    return prompt;
}

// From the registration: a connection learns its settings only when it connects.
QString serverOf(model::TjxDatabase& database)
{
    // The result is both the text in the server list and the key by which databases are grouped,
    // so registrations without a server name all fall under "(Local)".
    const QString server = fb::ConnectionString::parse(database.settings().connectionString).serverName();
    return server.isEmpty() ? QStringLiteral("(Local)") : server;
}

QPushButton* button(QWidget* parent, const QString& name, const QString& caption, QLayout* layout)
{
    auto* result = new QPushButton(caption, parent);
    result->setObjectName(name);
    layout->addWidget(result);
    return result;
}

} // namespace

TUserManagerForm::TUserManagerForm(QWidget* parent) : TjxChildForm(parent)
{
    SetObjectName(QStringLiteral("User Manager"));
    setWindowTitle(QStringLiteral("User Manager"));
    setScreenCentred(true);
    auto* central = new QWidget(this);
    auto* layout = new QVBoxLayout(central);
    auto* top = new QFormLayout;
    m_servers = new QComboBox(central);
    m_servers->setObjectName(QStringLiteral("ServersC"));
    m_databases = shell::NewDatabaseCombo(central);
    m_databases->setObjectName(QStringLiteral("cbDatabases"));
    top->addRow(QStringLiteral("&Servers"), m_servers);
    top->addRow(QStringLiteral("&Databases"), m_databases);
    layout->addLayout(top);

    m_pages = new QTabWidget(central);
    auto* rolesAndUsers = new QWidget(m_pages);
    auto* page = new QHBoxLayout(rolesAndUsers);
    auto* rolesColumn = new QVBoxLayout;
    m_roles = new QTreeWidget(rolesAndUsers);
    m_roles->setObjectName(QStringLiteral("RolesL"));
    m_roles->setHeaderLabels({QStringLiteral("Name"), QStringLiteral("Owner")});
    m_roles->setRootIsDecorated(false);
    rolesColumn->addWidget(new QLabel(QStringLiteral("Roles"), rolesAndUsers));
    rolesColumn->addWidget(m_roles, 1);
    auto* roleButtons = new QHBoxLayout;
    QPushButton* roleAdd = button(rolesAndUsers, QStringLiteral("RoleAddB"), QStringLiteral("Add"), roleButtons);
    QPushButton* roleDelete = button(rolesAndUsers, QStringLiteral("RoleDeleteB"), QStringLiteral("Delete"), roleButtons);
    rolesColumn->addLayout(roleButtons);
    auto* usersColumn = new QVBoxLayout;
    m_users = new QListWidget(rolesAndUsers);
    m_users->setObjectName(QStringLiteral("UsersL"));
    usersColumn->addWidget(new QLabel(QStringLiteral("Users"), rolesAndUsers));
    usersColumn->addWidget(m_users, 1);
    auto* userButtons = new QHBoxLayout;
    QPushButton* userAdd = button(rolesAndUsers, QStringLiteral("UserAddB"), QStringLiteral("Add"), userButtons);
    QPushButton* userEdit = button(rolesAndUsers, QStringLiteral("UserEditB"), QStringLiteral("Edit"), userButtons);
    QPushButton* userDelete = button(rolesAndUsers, QStringLiteral("UserDeleteB"), QStringLiteral("Delete"), userButtons);
    usersColumn->addLayout(userButtons);
    page->addLayout(rolesColumn, 1);
    page->addLayout(usersColumn, 1);
    m_pages->addTab(rolesAndUsers, QStringLiteral("Roles and Users"));

    // Kept in a member because chooseDatabase finds the tab by this widget when it shows or hides
    // it.
    m_membersSheet = new QWidget(m_pages);
    m_membersSheet->setObjectName(QStringLiteral("MembersSheet"));
    auto* members = new QHBoxLayout(m_membersSheet);
    // A second list of the same users, with a selection of its own: this one picks whose
    // memberships are shown, the one on the first page picks the user to edit or delete.
    m_userL = new QListWidget(m_membersSheet);
    m_userL->setObjectName(QStringLiteral("UserL"));
    m_membership = new shell::TjxDualList(m_membersSheet);
    m_membership->setObjectName(QStringLiteral("RolesList"));
    m_membership->SetLeftCaption(QStringLiteral("Not Member of"));
    m_membership->SetRightCaption(QStringLiteral("Member of"));
    m_membership->SetImages(&shell::ExplorerViewModel::iconOfImage);
    members->addWidget(m_userL, 1);
    members->addWidget(m_membership, 2);
    m_pages->addTab(m_membersSheet, QStringLiteral("&Membership"));
    layout->addWidget(m_pages, 1);

    auto* bottom = new QHBoxLayout;
    bottom->addStretch();
    QPushButton* closeB = button(central, QStringLiteral("CloseB"), QStringLiteral("Close"), bottom);
    layout->addLayout(bottom);
    setCentralWidget(central);
    resize(620, 440);
    fillServers();

    connect(closeB, &QPushButton::clicked, this, &QWidget::close);
    // Qt sends activated for a choice made by the user and not for setCurrentIndex, so SetDatabase
    // can set both combos without starting these slots.
    connect(m_servers, &QComboBox::activated, this,
            [this] { guardedSlot([this] { fillDatabases(m_servers->currentText()); }); });
    connect(m_databases, &QComboBox::activated, this, [this](int index) {
        guardedSlot([this, index] {
            // The combo item carries the database as an untyped pointer. chooseDatabase has to
            // come first, since LoadUsers reads through the account object it makes.
            chooseDatabase(static_cast<model::TjxDatabase*>(m_databases->itemData(index).value<void*>()));
            LoadUsers();
        });
    });
    connect(userAdd, &QPushButton::clicked, this, [this] { guardedSlot([this] { UserAddBClick(); }); });
    connect(userEdit, &QPushButton::clicked, this, [this] { guardedSlot([this] { UserEditBClick(); }); });
    connect(userDelete, &QPushButton::clicked, this, [this] { guardedSlot([this] { UserDeleteBClick(); }); });
    connect(roleAdd, &QPushButton::clicked, this, [this] { guardedSlot([this] { RoleAddBClick(); }); });
    connect(roleDelete, &QPushButton::clicked, this, [this] { guardedSlot([this] { RoleDeleteBClick(); }); });
    // Follows the current row, so moving with the arrow keys reloads the memberships just as a
    // click does.
    connect(m_userL, &QListWidget::currentTextChanged, this,
            [this](const QString& user) { guardedSlot([this, user] { SelectMember(user); }); });
    // A move to the right grants the role at once and a move to the left revokes it; there is no
    // separate step to apply.
    connect(m_membership, &shell::TjxDualList::AddItem, this,
            [this](const QString& role) { guardedSlot([this, role] { membershipMoved(role, true); }); });
    connect(m_membership, &shell::TjxDualList::RemoveItem, this,
            [this](const QString& role) { guardedSlot([this, role] { membershipMoved(role, false); }); });
}

void TUserManagerForm::fillServers()
{
    m_servers->clear();
    model::TjxRegisteredDatabases& registered = shell::RegisteredDatabases();
    // Several registrations may share a server, so names are gathered first and each is listed
    // once, in the order of registration.
    QStringList servers;
    for (int i = 0; i < registered.Count(); ++i) {
        const QString server = serverOf(registered.Get(i));
        if (!servers.contains(server))
            servers << server;
    }
    for (const QString& server : servers)
        m_servers->addItem(shell::ExplorerViewModel::iconOfImage(35), server);
}

// Everything that belongs to the former database is cleared first, then the first database of the
// server is chosen. With readUsers false the caller must load the users itself.
void TUserManagerForm::fillDatabases(const QString& server, bool readUsers)
{
    m_roles->clear();
    m_users->clear();
    m_userL->clear();
    m_membership->ClearItems();
    m_databases->clear();
    model::TjxRegisteredDatabases& registered = shell::RegisteredDatabases();
    for (int i = 0; i < registered.Count(); ++i) {
        model::TjxDatabase* database = &registered.Get(i);
        if (serverOf(*database) != server)
            continue;
        shell::AddDatabaseToCombo(m_databases,
                                  database->settings().alias + QStringLiteral(" [")
                                      + database->settings().connectionString + QLatin1Char(']'),
                                  database);
    }
    if (m_databases->count() > 0)
        chooseDatabase(static_cast<model::TjxDatabase*>(m_databases->itemData(0).value<void*>()));
    if (readUsers)
        LoadUsers();
}

// A null database leaves the combos as they are and empties the lists, since no account object is
// made for it.
void TUserManagerForm::SetDatabase(model::TjxDatabase* database)
{
    if (database) {
        const QString server = serverOf(*database);
        // The database may come from outside the registered list, and its server is then not in
        // the combo yet.
        if (m_servers->findText(server) < 0)
            m_servers->addItem(shell::ExplorerViewModel::iconOfImage(35), server);
        m_servers->setCurrentIndex(m_servers->findText(server));
        // The users are not read here because the first database of the server is chosen for the
        // moment. With A and B on one server and B asked for, reading now would load the users of
        // A, and perhaps ask for its login, before those of B.
        fillDatabases(server, false);
        // A database opened from outside the registered list still shows as the chosen one.
        if (m_databases->findData(QVariant::fromValue<void*>(database)) < 0)
            shell::AddDatabaseToCombo(m_databases,
                                      database->settings().alias + QStringLiteral(" [")
                                          + database->settings().connectionString + QLatin1Char(']'),
                                      database);
        m_databases->setCurrentIndex(m_databases->findData(QVariant::fromValue<void*>(database)));
    }
    // Needed even after fillDatabases, which has chosen the first entry and not necessarily this
    // one.
    chooseDatabase(database);
    LoadUsers();
}

void TUserManagerForm::chooseDatabase(model::TjxDatabase* database)
{
    TjxChildForm::SetDatabase(database);
    // Dropping the old account object also makes a login still being asked for it out of date: the
    // callback compares the object it was started for with the current one.
    m_accounts.reset();
    // A prompt left open for the former database must not keep the new one from asking for its own
    // login.
    m_askingLogin = false;
    if (database) {
        m_accounts = std::make_unique<UserAccounts>(*database);
        setWindowTitle(QStringLiteral("User Manager - [") + database->settings().alias + QLatin1Char(']'));
    }
    // Roles and memberships are read over the open connection, so without one the membership tab
    // is hidden and the role list stays empty. The users take another way and are still loaded.
    const bool connected = database && database->IsConnected();
    m_pages->setTabVisible(m_pages->indexOf(m_membersSheet), connected);
    m_roles->clear();
    if (connected)
        FillRoles();
}

void TUserManagerForm::FillRoles()
{
    m_roles->clear();
    model::TjxDatabase* database = GetDatabase();
    if (!database || !database->IsConnected())
        return;
    // The list is loaded before it is fetched, so a role just created or dropped is taken into
    // account.
    database->LoadObjects(model::TjxObjectType::Role);
    const model::TjxObjectsList& roles = database->GetObjectList(model::TjxObjectType::Role);
    for (int i = 0; i < roles.count(); ++i) {
        auto* item = new QTreeWidgetItem(m_roles, {roles.name(i), roles.GetOwnerName(i)});
        item->setIcon(0, shell::ExplorerViewModel::iconOfImage(27));
    }
}

// Returns the former prompt, so a caller can put it back afterwards; null brings back the built-in
// dialog. The pointer is kept as it is, so the prompt must live until it is replaced.
model::LoginPrompt* TUserManagerForm::setLoginPrompt(model::LoginPrompt* prompt)
{
    return std::exchange(loginPrompt(), prompt);
}

void TUserManagerForm::LoadUsers()
{
    m_users->clear();
    m_userL->clear();
    if (!m_accounts)
        return;
    // When a login is needed this returns with both lists empty, and the callback of
    // askServiceLogin does the reading.
    if (m_accounts->needsServiceLogin()) {
        askServiceLogin();
        return;
    }
    readUsers();
}

void TUserManagerForm::askServiceLogin()
{
    // One prompt at a time: a further LoadUsers while the question is open does not ask again.
    if (m_askingLogin)
        return;
    model::TjxDatabase* database = GetDatabase();
    if (!database)
        return;
    model::LoginRequest request;
    request.alias = database->settings().alias;
    request.connectionString = database->settings().connectionString;
    request.userName = database->settings().userName;
    request.offerSavePassword = false;
    // The QPointer turns null when the window is destroyed. The account pointer is merely compared
    // until the check has passed, so an object already deleted is not used.
    QPointer<TUserManagerForm> self(this);
    UserAccounts* asked = m_accounts.get();
    auto done = [self, asked](const std::optional<model::LoginAnswer>& answer) {
        // The window may be gone, or on another database, by the time the answer comes.
        if (!self || self->m_accounts.get() != asked)
            return;
        // Cleared before the reading, so that a later LoadUsers can ask again.
        self->m_askingLogin = false;
        // The answer may arrive outside any guarded slot, so errors are caught and shown here.
        try {
            // No answer means the login was declined. The account object is told so, and the users
            // are read in both cases.
            if (answer)
                asked->setServiceLogin(answer->userName, answer->password);
            else
                asked->declineServiceLogin();
            self->readUsers();
        } catch (const std::exception& error) {
            kito::ShowErrorMsg(QString::fromUtf8(error.what()));
        }
    };
    // Set before the prompt is called, because it may answer within the call. Set afterwards, it
    // would overwrite the false from the callback and block every later question for this
    // database.
    m_askingLogin = true;
    if (model::LoginPrompt* prompt = loginPrompt()) {
        prompt->askLogin(request, done);
        return;
    }
    // This prompt is a local object and ends with the function, while one set from outside may
    // hold on to the callback and answer later.
    shell::LoginDialogPrompt dialog(this);
    dialog.askLogin(request, done);
}

void TUserManagerForm::readUsers()
{
    m_users->clear();
    m_userL->clear();
    if (!m_accounts)
        return;
    QApplication::setOverrideCursor(Qt::WaitCursor);
    const kito::Result<model::TjxUsersList> users = m_accounts->load();
    QApplication::restoreOverrideCursor();
    // A failed read leaves both lists empty.
    if (!users)
        return;
    // An item belongs to one list widget, so each name gets two items; each passes to the list
    // given to its constructor.
    for (const QString& name : UserAccounts::namesWithPublic(users.value())) {
        new QListWidgetItem(shell::ExplorerViewModel::iconOfImage(26), name, m_users);
        new QListWidgetItem(shell::ExplorerViewModel::iconOfImage(26), name, m_userL);
    }
}

kito::Result<> TUserManagerForm::AddUser(const model::TjxUserInfo& user)
{
    if (!m_accounts)
        return kito::Error(QStringLiteral("No database is chosen."));
    // The refusal is handed back to the caller instead of being shown, and the lists are read
    // again only after a success.
    const kito::Result<> added = m_accounts->add(user);
    if (added)
        LoadUsers();
    return added;
}

kito::Result<> TUserManagerForm::UpdateUser(const model::TjxUserInfo& user)
{
    if (!m_accounts)
        return kito::Error(QStringLiteral("No database is chosen."));
    const kito::Result<> updated = m_accounts->update(user);
    if (updated)
        LoadUsers();
    return updated;
}

void TUserManagerForm::DeleteUser(const QString& name)
{
    if (!m_accounts)
        return;
    const kito::Result<> removed = m_accounts->remove(name);
    // Unlike adding and updating, this shows the error itself and reads the list again either way,
    // so the list shows what the account object returns after a refusal too.
    if (!removed)
        kito::ShowErrorMsg(removed.errorMessage());
    LoadUsers();
}

void TUserManagerForm::UserAddBClick()
{
    // The server's refusal (a name too long) is shown over the dialog, which keeps what was typed.
    model::TjxUserInfo user;
    AddUserDialog(user, [this](const model::TjxUserInfo& typed) { return AddUser(typed); });
}

void TUserManagerForm::UserEditBClick()
{
    const QListWidgetItem* item = m_users->currentItem();
    if (!item) {
        kito::ShowErrorMsg(QStringLiteral("Select user from list!"));
        return;
    }
    if (!m_accounts)
        return;
    // The list holds nothing but names, so the rest of the user's data is read at the moment of
    // editing.
    const kito::Result<model::TjxUserInfo> read = m_accounts->get(item->text());
    if (!read) {
        kito::ShowErrorMsg(read.errorMessage());
        return;
    }
    model::TjxUserInfo user = read.value();
    EditUserDialog(user, [this](const model::TjxUserInfo& typed) { return UpdateUser(typed); });
}

void TUserManagerForm::UserDeleteBClick()
{
    const QListWidgetItem* item = m_users->currentItem();
    if (!item)
        return;
    // Copied because DeleteUser reloads the list, which deletes the item.
    const QString name = item->text();
    if (kito::AskYesNo(QStringLiteral("Are you sure that you want to delete %1 ?").arg(QStringLiteral("user ") + name)))
        DeleteUser(name);
}

void TUserManagerForm::RoleAddBClick()
{
    model::TjxDatabase* database = GetDatabase();
    if (!database || !database->IsConnected())
        return;
    QString name;
    // Asks again until the name is neither empty nor taken; cancelling leaves without a change.
    // The name is declared outside the loop, so the last entry is handed to the next question.
    for (;;) {
        if (!kito::KtInputQuery(QStringLiteral("Add role"), QStringLiteral("New role name"), name))
            return;
        name = name.trimmed();
        // Below dialect 3 names are not case sensitive and are stored in upper case. This must
        // come before the search for duplicates, which is exact: in dialect 1 "sales" becomes
        // "SALES" and is then found if that role exists, while in dialect 3 it stays a name of its
        // own.
        if (database->connection().SQLDialect() < 3)
            name = name.toUpper();
        if (name.isEmpty())
            continue;
        if (!m_roles->findItems(name, Qt::MatchExactly).isEmpty()) {
            kito::ShowErrorMsg(
                QStringLiteral("Role named \"%1\" already exists. Try to enter another role name").arg(name));
            continue;
        }
        break;
    }
    model::TCompileSequence sequence = shell::MakeDatabaseSequence(*database);
    sequence.AddCreateRole(name);
    // The list is filled again only when the sequence succeeded; otherwise it still shows the
    // roles as last read.
    if (shell::RunDatabaseSequence(sequence, QStringLiteral("Creating role ") + name, *database, this))
        FillRoles();
}

void TUserManagerForm::RoleDeleteBClick()
{
    model::TjxDatabase* database = GetDatabase();
    const QTreeWidgetItem* item = m_roles->currentItem();
    if (!database || !item)
        return;
    // Taken as a copy, since FillRoles clears the tree and deletes the item.
    const QString role = item->text(0);
    if (!kito::AskYesNo(QStringLiteral("Are you sure you wish to delete role \"%1\"?").arg(role)))
        return;
    model::TCompileSequence sequence = shell::MakeDatabaseSequence(*database);
    sequence.AddDropRole(role);
    if (shell::RunDatabaseSequence(sequence, QStringLiteral("Dropping role ") + role, *database, this))
        FillRoles();
}

void TUserManagerForm::SelectMember(const QString& user)
{
    m_membership->ClearItems();
    model::TjxDatabase* database = GetDatabase();
    QStringList memberOf;
    // Both sides stay empty when the memberships cannot be read. Going on with an empty list would
    // show the user as a member of nothing.
    if (user.isEmpty() || !database || !database->IsConnected() || !database->GetUserRoles(user, memberOf))
        return;
    // Splits the roles already in the tree, so FillRoles must have run before. With roles X, Y and
    // Z and a user who holds Y, Y goes to the right and X and Z to the left.
    for (int i = 0; i < m_roles->topLevelItemCount(); ++i) {
        const QString role = m_roles->topLevelItem(i)->text(0);
        if (memberOf.contains(role))
            m_membership->AddRightItem(role, 27);
        else
            m_membership->AddLeftItem(role, 27);
    }
}

void TUserManagerForm::membershipMoved(const QString& role, bool granted)
{
    // Putting a refused role back is a move as well and would come in here again: undoing a
    // refused grant would be taken for a revoke.
    if (m_restoring)
        return;
    model::TjxDatabase* database = GetDatabase();
    const QListWidgetItem* member = m_userL->currentItem();
    if (!database || !member)
        return;
    const QString user = member->text();
    const bool done = granted ? database->GrantRole(user, role) : database->RevokeRole(user, role);
    if (done)
        return;
    // The database reported the refusal; the role goes back once the move has happened.
    QTimer::singleShot(0, this, [this, role, granted] {
        // The flag covers just the move back, so the user's next move is carried out again. The
        // timer is tied to this window and does not fire once the window is gone.
        m_restoring = true;
        if (granted) {
            QListWidget* right = m_membership->RightList();
            const int row = shell::TjxDualList::IndexOfCaption(right, role);
            // The role may no longer be on the right, for instance when another user was selected
            // before the timer fired; then there is nothing to put back.
            if (row >= 0) {
                // MoveLeft works on the selection, so the refused role has to be the only one
                // selected, or others would go with it.
                right->clearSelection();
                right->item(row)->setSelected(true);
                m_membership->MoveLeft(false);
            }
        } else {
            m_membership->LeftList()->clearSelection();
            m_membership->MoveItemRight(role);
        }
        m_restoring = false;
    });
}

TUserManagerForm* ShowUserManager(model::TjxDatabase* database)
{
    auto* form = new TUserManagerForm;
    // The database is set before the window is shown, so a service login may be asked for first.
    form->SetDatabase(database);
    // Qt applies a modality set before the window is shown. show returns at once, so the caller
    // gets the form while it is still open.
    form->setWindowModality(Qt::ApplicationModal);
    form->show();
    return form;
}

} // namespace editors

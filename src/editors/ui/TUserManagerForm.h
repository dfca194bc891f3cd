#pragma once
// "User Manager": the server's users (add, edit, delete), the roles of one database (create,
// drop through the compile sequence) and role membership of users (a dual list; every move
// grants or revokes at once, and a refused move goes back). Users go through the services
// manager unless the registration says not to or the service failed; then through SQL.
// A registration without a user name or password is asked for a login in the login dialog
// before the services manager is used; that login lives only as long as the window's choice of
// database. Shown application-modal without a nested event loop; deletes itself when closed.
#include "editors/UserAccounts.h"
#include "shell/ui/TjxChildForm.h"

#include <memory>

namespace model {
class LoginPrompt;
}

class QComboBox;
class QListWidget;
class QPushButton;
class QTabWidget;
class QTreeWidget;

namespace shell {
class TjxDualList;
}

namespace editors {

class TUserManagerForm : public shell::TjxChildForm {
    Q_OBJECT
public:
    static constexpr int WindowKind = 20;

    explicit TUserManagerForm(QWidget* parent = nullptr);
    int GetWindowKind() const override { return WindowKind; }
    void SetDatabase(model::TjxDatabase* database) override;
    void SaveFormState(model::TaggedStream&) override {}
    void LoadFormState(const QByteArray&) override {}

    void LoadUsers();
    // Who asks for the services manager's login; none: the login dialog. Answers the previous.
    static model::LoginPrompt* setLoginPrompt(model::LoginPrompt* prompt);
    void FillRoles();
    // The dialogs' work, with the record the dialog would hand back.
    // The change on the server, the list read again after it; the refusal's text otherwise.
    kito::Result<> AddUser(const model::TjxUserInfo& user);
    kito::Result<> UpdateUser(const model::TjxUserInfo& user);
    void DeleteUser(const QString& name);
    void UserAddBClick();
    void UserEditBClick();
    void UserDeleteBClick();
    void RoleAddBClick();
    void RoleDeleteBClick();
    // Membership of the user selected in the membership page.
    void SelectMember(const QString& user);

    bool usingService() const { return m_accounts && m_accounts->usingService(); }
    QListWidget* usersList() const { return m_users; }
    QListWidget* memberUsers() const { return m_userL; }
    QTreeWidget* rolesList() const { return m_roles; }
    shell::TjxDualList* membership() const { return m_membership; }
    QTabWidget* pages() const { return m_pages; }

private:
    void fillServers();
    void fillDatabases(const QString& server, bool readUsers = true);
    void chooseDatabase(model::TjxDatabase* database);
    void membershipMoved(const QString& role, bool granted);
    void askServiceLogin();
    void readUsers();

    std::unique_ptr<UserAccounts> m_accounts;
    QComboBox* m_servers = nullptr;
    QComboBox* m_databases = nullptr;
    QTabWidget* m_pages = nullptr;
    QWidget* m_membersSheet = nullptr;
    QTreeWidget* m_roles = nullptr;
    QListWidget* m_users = nullptr;
    QListWidget* m_userL = nullptr;
    shell::TjxDualList* m_membership = nullptr;
    bool m_restoring = false;
    bool m_askingLogin = false;
};

// Opens the user manager on the database, application-modal.
TUserManagerForm* ShowUserManager(model::TjxDatabase* database);

} // namespace editors

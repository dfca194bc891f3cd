#pragma once
// The user manager's way to the server's users: through the services manager unless the
// registration says "Do not use Services API" or the last reading through it failed, else
// through SQL on the database's main connection (SEC$USERS, CREATE/ALTER/DROP USER). A user
// whose name the services manager would cut or change is always reached through SQL, or not at
// all, with the reason, when SQL cannot write the name either. Errors
// come back as text without any password; the SQL way also reports them to the database's
// error handler. UI thread only; the database must outlive this object. Users reached through
// the embedded engine leave the machine's security database free for other programs when this
// object goes.
#include "ServiceUsers.h"

#include <QStringList>

namespace editors {

class UserAccounts {
public:
    explicit UserAccounts(model::TjxDatabase& database) : m_database(database) {}
    ~UserAccounts();
    UserAccounts(const UserAccounts&) = delete;
    UserAccounts& operator=(const UserAccounts&) = delete;

    // True while the services manager is allowed but the registration lacks the user name or
    // the password and no login was given here: ask for one (setServiceLogin) before load().
    bool needsServiceLogin() const;
    // The login the services manager uses from now on, in memory only; the registration and the
    // password store are left as they were.
    void setServiceLogin(const QString& userName, const QString& password);
    // The login was not given: the users are read through SQL.
    void declineServiceLogin() { m_loginDeclined = true; }
    // Reads the users: the service first (when allowed), SQL when it fails. Sets the way the
    // changes below take.
    kito::Result<model::TjxUsersList> load();
    bool usingService() const { return m_usingService; }

    kito::Result<model::TjxUserInfo> get(const QString& name);
    kito::Result<> add(const model::TjxUserInfo& user);
    kito::Result<> update(const model::TjxUserInfo& user);
    kito::Result<> remove(const QString& name);

    // The user names in the server's order, then PUBLIC; empty when neither way answered.
    static QStringList namesWithPublic(const model::TjxUsersList& users);

private:
    bool servicesAllowed() const;
    ServiceLogin serviceLogin() const;
    kito::Result<> sqlResult(bool ok);
    // Whether a change of the named user goes through the services manager.
    bool throughService(const QString& name) const;
    // Nothing when SQL can reach the named user, otherwise why not.
    kito::Result<> sqlReaches(const QString& name) const;
    // Notes that the next call reaches the users, and whether through the embedded engine.
    void noteUse();

    model::TjxDatabase& m_database;
    bool m_usingService = false;
    bool m_loginDeclined = false;
    bool m_loginGiven = false;
    bool m_usedEmbeddedEngine = false;
    QString m_loginUser;
    QString m_loginPassword;
};

} // namespace editors

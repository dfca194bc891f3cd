/*
 * Reads and changes the server's users by one of two routes, the services manager or SQL. Calling
 * load() settles the route: it tries the service when allowed, falls back to SQL, and remembers
 * the outcome for the later get, add, update and remove calls. Each of those checks the route
 * again for the user's name and, on the SQL side, first makes sure that the name can be reached.
 * Every operation also notes whether the embedded engine was involved, and the destructor uses
 * that note to free the security database.
 */
#include "UserAccounts.h"

#include "model/MetadataError.h"
#include "model/TjxDatabase.h"
#include "model/UserStatements.h"

#include "fb/Attachment.h"
#include "fb/FbError.h"

#include <QCoreApplication>
#include <QDebug>

namespace editors {

namespace {

// The name the engine's configuration gives the machine's security database.
const QString SecurityDatabaseAlias = QStringLiteral("security.db");

// The embedded engine keeps the security database open, and locked against every other
// process, for its linger time (a minute as installed) after the last use. An attachment that
// asks for no linger closes it as soon as it detaches.
void releaseSecurityDatabase(const ServiceLogin& login)
{
    QStringList parameters{QStringLiteral("nolinger")};
    if (!login.user.isEmpty())
        parameters << QStringLiteral("user_name=") + login.user;
    // The error is logged and goes no further, since this runs from a destructor, where an
    // escaping exception would end the program.
    try {
        fb::Attachment::attach(SecurityDatabaseAlias, parameters);
    } catch (const fb::FbError& error) {
        qWarning().noquote() << "The security database could not be released:" << error.message();
    }
}

} // namespace

// Reads the login through m_database, which therefore must still exist at this point.
UserAccounts::~UserAccounts()
{
    if (m_usedEmbeddedEngine)
        releaseSecurityDatabase(serviceLogin());
}

void UserAccounts::noteUse()
{
    // An empty host stands for the embedded engine. The flag is not cleared again, so one such use
    // is enough for the release at the end, even if the operation itself fails.
    if (serviceLogin().host.isEmpty())
        m_usedEmbeddedEngine = true;
}

bool UserAccounts::servicesAllowed() const
{
    return !m_database.settings().noServices && !m_loginDeclined;
}

bool UserAccounts::needsServiceLogin() const
{
    // A login given here ends the asking, even if its password is empty; otherwise a registration
    // with a user name but no password still needs one.
    if (!servicesAllowed() || m_loginGiven)
        return false;
    return m_database.settings().userName.isEmpty() || m_database.password().isEmpty();
}

void UserAccounts::setServiceLogin(const QString& userName, const QString& password)
{
    m_loginGiven = true;
    // A new login takes back an earlier refusal, so the next load() tries the service again.
    m_loginDeclined = false;
    m_loginUser = userName;
    m_loginPassword = password;
}

ServiceLogin UserAccounts::serviceLogin() const
{
    ServiceLogin login = ServiceLogin::of(m_database);
    // User and password are replaced as a pair, while the host stays the registration's.
    if (m_loginGiven) {
        login.user = m_loginUser;
        login.password = m_loginPassword;
    }
    return login;
}

kito::Result<> UserAccounts::sqlResult(bool ok)
{
    if (ok)
        return {};
    return kito::Error(QCoreApplication::translate("TUserManagerForm", "The server refused the change of users."));
}

bool UserAccounts::throughService(const QString& name) const
{
    // m_usingService is false until load() succeeds through the service, so calls made before that
    // go through SQL. Permission is tested again because the login may be declined after loading.
    return m_usingService && servicesAllowed() && ServiceUsers::keepsName(name);
}

// The reason starts as the missing connection and is replaced by the name rule's own message when
// the database is connected but the name cannot be written.
kito::Result<> UserAccounts::sqlReaches(const QString& name) const
{
    QString reason =
        QCoreApplication::translate("TUserManagerForm", "the database is not connected; connect it to reach this user.");
    if (m_database.IsConnected()) {
        try {
            // The returned text is not needed; the call serves to see whether the name rule
            // throws.
            model::UserNameText(name, m_database.userNameRule());
            return {};
        } catch (const model::MetadataError& error) {
            reason = error.message();
        }
    }
    return kito::Error(QCoreApplication::translate("TUserManagerForm",
                                                   "User %1 cannot be reached through the services manager, which cuts a "
                                                   "name at its first blank and turns it to upper case, nor through SQL: %2")
                           .arg(name, reason));
}

kito::Result<model::TjxUsersList> UserAccounts::load()
{
    noteUse();
    // Cleared first, so that a failed service reading leaves later changes on the SQL route.
    m_usingService = false;
    if (servicesAllowed()) {
        kito::Result<model::TjxUsersList> users = ServiceUsers::list(serviceLogin());
        // An empty list still counts as an answer; a service error is dropped here and SQL is
        // tried instead.
        if (users) {
            m_usingService = true;
            return users;
        }
    }
    model::TjxUsersList users;
    // The order matters: users are loaded only once the security database connection has
    // succeeded.
    if (!m_database.ConnectSecurityDatabase() || !m_database.LoadUsers(users))
        return kito::Error(QCoreApplication::translate("TUserManagerForm", "The users could not be read."));
    return users;
}

kito::Result<model::TjxUserInfo> UserAccounts::get(const QString& name)
{
    noteUse();
    if (throughService(name)) {
        kito::Result<model::TjxUsersList> users = ServiceUsers::list(serviceLogin(), name);
        if (!users)
            return users.error();
        // The service can succeed without a match, so an empty list is turned into an error before
        // record 0 is read.
        if (users.value().isEmpty())
            return kito::Error(QCoreApplication::translate("TUserManagerForm", "User %1 was not found.").arg(name));
        return users.value().record(0);
    }
    if (const kito::Result<> reached = sqlReaches(name); !reached)
        return reached.error();
    model::TjxUserInfo user;
    if (!m_database.GetUser(name, user))
        return kito::Error(QCoreApplication::translate("TUserManagerForm", "User %1 was not found.").arg(name));
    return user;
}

kito::Result<> UserAccounts::add(const model::TjxUserInfo& user)
{
    noteUse();
    // A service failure is returned as it is, with no second try through SQL; update and remove do
    // the same.
    if (throughService(user.userName))
        return ServiceUsers::add(serviceLogin(), user);
    // Checked beforehand so the caller gets the actual reason rather than the general refusal of
    // sqlResult.
    if (const kito::Result<> reached = sqlReaches(user.userName); !reached)
        return reached;
    return sqlResult(m_database.AddUser(user));
}

kito::Result<> UserAccounts::update(const model::TjxUserInfo& user)
{
    noteUse();
    if (throughService(user.userName))
        return ServiceUsers::modify(serviceLogin(), user);
    if (const kito::Result<> reached = sqlReaches(user.userName); !reached)
        return reached;
    return sqlResult(m_database.UpdateUser(user));
}

kito::Result<> UserAccounts::remove(const QString& name)
{
    noteUse();
    if (throughService(name))
        return ServiceUsers::remove(serviceLogin(), name);
    if (const kito::Result<> reached = sqlReaches(name); !reached)
        return reached;
    return sqlResult(m_database.DeleteUser(name));
}

QStringList UserAccounts::namesWithPublic(const model::TjxUsersList& users)
{
    QStringList names = users.names();
    names << QStringLiteral("PUBLIC");
    return names;
}

} // namespace editors

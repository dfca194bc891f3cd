#include "UserAccounts.h"

#include "model/TjxDatabase.h"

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
    try {
        fb::Attachment::attach(SecurityDatabaseAlias, parameters);
    } catch (const fb::FbError& error) {
        qWarning().noquote() << "The security database could not be released:" << error.message();
    }
}

} // namespace

UserAccounts::~UserAccounts()
{
    if (m_usedEmbeddedEngine)
        releaseSecurityDatabase(serviceLogin());
}

void UserAccounts::noteUse()
{
    if (serviceLogin().host.isEmpty())
        m_usedEmbeddedEngine = true;
}

bool UserAccounts::servicesAllowed() const
{
    return !m_database.settings().noServices && !m_loginDeclined;
}

bool UserAccounts::needsServiceLogin() const
{
    if (!servicesAllowed() || m_loginGiven)
        return false;
    return m_database.settings().userName.isEmpty() || m_database.password().isEmpty();
}

void UserAccounts::setServiceLogin(const QString& userName, const QString& password)
{
    m_loginGiven = true;
    m_loginDeclined = false;
    m_loginUser = userName;
    m_loginPassword = password;
}

ServiceLogin UserAccounts::serviceLogin() const
{
    ServiceLogin login = ServiceLogin::of(m_database);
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

kito::Result<model::TjxUsersList> UserAccounts::load()
{
    noteUse();
    m_usingService = false;
    if (servicesAllowed()) {
        kito::Result<model::TjxUsersList> users = ServiceUsers::list(serviceLogin());
        if (users) {
            m_usingService = true;
            return users;
        }
    }
    model::TjxUsersList users;
    if (!m_database.ConnectSecurityDatabase() || !m_database.LoadUsers(users))
        return kito::Error(QCoreApplication::translate("TUserManagerForm", "The users could not be read."));
    return users;
}

kito::Result<model::TjxUserInfo> UserAccounts::get(const QString& name)
{
    noteUse();
    if (m_usingService && servicesAllowed()) {
        kito::Result<model::TjxUsersList> users = ServiceUsers::list(serviceLogin(), name);
        if (!users)
            return users.error();
        if (users.value().isEmpty())
            return kito::Error(QCoreApplication::translate("TUserManagerForm", "User %1 was not found.").arg(name));
        return users.value().record(0);
    }
    model::TjxUserInfo user;
    if (!m_database.GetUser(name, user))
        return kito::Error(QCoreApplication::translate("TUserManagerForm", "User %1 was not found.").arg(name));
    return user;
}

kito::Result<> UserAccounts::add(const model::TjxUserInfo& user)
{
    noteUse();
    if (m_usingService && servicesAllowed())
        return ServiceUsers::add(serviceLogin(), user);
    return sqlResult(m_database.AddUser(user));
}

kito::Result<> UserAccounts::update(const model::TjxUserInfo& user)
{
    noteUse();
    if (m_usingService && servicesAllowed())
        return ServiceUsers::modify(serviceLogin(), user);
    return sqlResult(m_database.UpdateUser(user));
}

kito::Result<> UserAccounts::remove(const QString& name)
{
    noteUse();
    if (m_usingService && servicesAllowed())
        return ServiceUsers::remove(serviceLogin(), name);
    return sqlResult(m_database.DeleteUser(name));
}

QStringList UserAccounts::namesWithPublic(const model::TjxUsersList& users)
{
    QStringList names = users.names();
    names << QStringLiteral("PUBLIC");
    return names;
}

} // namespace editors

#pragma once
// Server users through the services manager (display, add, modify, delete), for servers and
// the embedded engine alike. The login's password goes only into the attach block; nothing
// here logs or shows it. Every failure answers the server's message.
#include "model/TjxUserInfo.h"

#include "kito/Result.h"

#include <QByteArray>
#include <QString>

namespace model {
class TjxDatabase;
}

namespace editors {

struct ServiceLogin {
    // Empty: the local (embedded) services manager.
    QString host;
    QString user;
    QString password;
    // The services manager of the database's server with the registration's login.
    static ServiceLogin of(const model::TjxDatabase& database);
};

class ServiceUsers {
public:
    // Every user, or only the named one.
    static kito::Result<model::TjxUsersList> list(const ServiceLogin& login, const QString& only = {});
    static kito::Result<> add(const ServiceLogin& login, const model::TjxUserInfo& user);
    // Sets a new password only when the record carries one.
    static kito::Result<> modify(const ServiceLogin& login, const model::TjxUserInfo& user);
    static kito::Result<> remove(const ServiceLogin& login, const QString& name);

    // Whether the services manager takes the name as it is: it cuts a name at its first blank
    // and turns it to upper case, so only upper-case letters, digits, "_" and "$" are sure to
    // reach the server unchanged.
    static bool keepsName(const QString& name);

    // The users of an isc_info_svc_get_users answer; an error for a cut or truncated answer.
    static kito::Result<model::TjxUsersList> parseUsers(const QByteArray& answer);
};

} // namespace editors

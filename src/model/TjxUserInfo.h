#pragma once
// A server user as the user manager reads and edits it. The password travels only inward
// (to create a user or set a new one); it is never read from the server. Firebird 3 keeps no
// system user or group name: those read empty.
#include "RecordList.h"

#include <QString>

namespace model {

struct TjxUserInfo {
    QString userName;
    // Empty when updating means: keep the password the server has.
    QString password;
    QString systemUserName;
    QString groupName;
    QString firstName;
    QString middleName;
    QString lastName;
    QString comment;
    bool operator==(const TjxUserInfo&) const = default;
};

// Users by name, in the server's order.
using TjxUsersList = RecordList<TjxUserInfo>;

} // namespace model

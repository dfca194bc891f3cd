#pragma once
// The statements that change server users (Firebird 3: CREATE, ALTER, DROP and COMMENT ON
// USER) and role memberships, built from values only. User and role names pass the identifier
// rule, texts and passwords the literal rule. In dialects 1 and 2 names are written in upper
// case without quotes, and a name that cannot be written so is refused with a MetadataError.
#include "TjxUserInfo.h"

#include <QString>

namespace model {

struct UserNameRule {
    int dialect = 3;
    // Dialect 3: keywords are quoted too.
    bool quoteReservedWords = true;
};

QString UserNameText(const QString& name, const UserNameRule& rule);

// CREATE USER name PASSWORD '...' FIRSTNAME '...' MIDDLENAME '...' LASTNAME '...'
QString CreateUserText(const TjxUserInfo& user, const UserNameRule& rule);
// As CREATE USER; the PASSWORD clause only when the record carries a new password.
QString AlterUserText(const TjxUserInfo& user, const UserNameRule& rule);
QString DropUserText(const QString& name, const UserNameRule& rule);
// An empty comment removes the description.
QString CommentOnUserText(const QString& name, const QString& comment, const UserNameRule& rule);

// "grant ROLE to USER" and "revoke ROLE from USER".
QString GrantRoleText(const QString& user, const QString& role, const UserNameRule& rule);
QString RevokeRoleText(const QString& user, const QString& role, const UserNameRule& rule);

} // namespace model

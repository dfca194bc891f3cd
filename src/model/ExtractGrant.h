#pragma once
// One privilege row of RDB$USER_PRIVILEGES: who holds which right on what, with or without
// grant (or admin) option, and the column of a column privilege. Plain data.
#include <QString>

#include <span>
#include <utility>

namespace model {

struct ExtractGrant {
    QString grantee;
    // RDB$USER_TYPE: 8 user, 13 role, 5 procedure, 2 trigger, 1 view, 15 function, 18 package.
    int granteeType = 8;
    QString grantor;
    QString objectName;
    // RDB$OBJECT_TYPE: 0 table, 1 view, 5 procedure, 7 exception, 13 role, 14 generator,
    // 15 function, 18 package.
    int objectType = 0;
    // S, I, U, D, R, X, G (usage) or M (membership).
    QChar privilege;
    bool grantOption = false;
    QString fieldName;

    bool operator==(const ExtractGrant&) const = default;
};

// The word in front of a grantee of that RDB$USER_TYPE ("TRIGGER ", "ROLE "; empty for a user).
QString granteeKeyword(int granteeType);
// The word in front of a granted object of that RDB$OBJECT_TYPE ("EXCEPTION ", "SEQUENCE ";
// empty for a table or view).
QString objectKeyword(int objectType);
// The privilege letters with their words, in the order they are written; UPDATE and REFERENCES
// may name columns.
std::span<const std::pair<QChar, const char*>> privilegeWords();

} // namespace model

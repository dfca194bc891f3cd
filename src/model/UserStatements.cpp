/*
 * Assembles user and role statements as text and executes nothing. Names go through UserNameText
 * and values through QuoteString, so new statements should do the same.
 */
#include "UserStatements.h"

#include "NameFormat.h"
#include "Quoting.h"
#include "SqlTextRule.h"

namespace model {

namespace {

// The three clauses are written even for empty fields, so an ALTER USER replaces all three names
// and an empty field becomes an empty literal.
QString nameClauses(const TjxUserInfo& user)
{
    return QStringLiteral(" FIRSTNAME ") + QuoteString(user.firstName) + QStringLiteral(" MIDDLENAME ")
           + QuoteString(user.middleName) + QStringLiteral(" LASTNAME ") + QuoteString(user.lastName);
}

} // namespace

QString UserNameText(const QString& name, const UserNameRule& rule)
{
    if (rule.dialect >= 3)
        return QuoteIdentifier(name, rule.quoteReservedWords);
    // Names are folded to upper case first, so "anna" is accepted and written as ANNA.
    return Dialect1Name(name.toUpper());
}

QString CreateUserText(const TjxUserInfo& user, const UserNameRule& rule)
{
    return QStringLiteral("CREATE USER ") + UserNameText(user.userName, rule) + QStringLiteral(" PASSWORD ")
           + QuoteString(user.password) + nameClauses(user);
}

QString AlterUserText(const TjxUserInfo& user, const UserNameRule& rule)
{
    QString text = QStringLiteral("ALTER USER ") + UserNameText(user.userName, rule);
    // An empty password means unchanged, so the clause is left out and the old one stays valid.
    if (!user.password.isEmpty())
        text += QStringLiteral(" PASSWORD ") + QuoteString(user.password);
    return text + nameClauses(user);
}

QString DropUserText(const QString& name, const UserNameRule& rule)
{
    return QStringLiteral("DROP USER ") + UserNameText(name, rule);
}

QString CommentOnUserText(const QString& name, const QString& comment, const UserNameRule& rule)
{
    return QStringLiteral("COMMENT ON USER ") + UserNameText(name, rule) + QStringLiteral(" IS ")
           + (comment.isEmpty() ? QStringLiteral("NULL") : QuoteString(comment));
}

// The user comes first in the parameters but last in the statement; both are strings, so swapped
// arguments would still compile.
QString GrantRoleText(const QString& user, const QString& role, const UserNameRule& rule)
{
    return QStringLiteral("grant ") + UserNameText(role, rule) + QStringLiteral(" to ") + UserNameText(user, rule);
}

QString RevokeRoleText(const QString& user, const QString& role, const UserNameRule& rule)
{
    return QStringLiteral("revoke ") + UserNameText(role, rule) + QStringLiteral(" from ")
           + UserNameText(user, rule);
}

} // namespace model

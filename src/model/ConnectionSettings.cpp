#include "model/ConnectionSettings.h"

#include "model/Quoting.h"

#include <QRegularExpression>

namespace model {

namespace {

// The server reads the role as an identifier of the client's dialect: in dialect 3 a bare name is
// upper-cased and a double-quoted one taken as it stands, in dialect 1 the name is upper-cased.
// A role is sent as isql-fb sends it: a plain name in any case bare (manager is MANAGER), a role
// typed in double quotes as it stands, and any other name (role'q, with space) quoted, so that it
// reaches the server as written.
QStringList roleParameters(const QString& role, int dialect)
{
    if (dialect < 3)
        return {QStringLiteral("sql_role_name=") + role};
    static const QRegularExpression plainName(QStringLiteral("^[A-Za-z][A-Za-z0-9_$]*$"));
    const bool quoted = role.size() > 1 && role.startsWith(QLatin1Char('"')) && role.endsWith(QLatin1Char('"'));
    const bool asTyped = quoted || plainName.match(role).hasMatch();
    // Without a client dialect the server drops the quotes of any role and upper-cases it.
    return {QStringLiteral("sql_role_name=") + (asTyped ? role : QuoteIdentifier(role, false, QSet<QString>())),
            QStringLiteral("sql_dialect=3")};
}

} // namespace

QStringList attachParameters(const ConnectionSettings& settings)
{
    QStringList parameters;
    if (!settings.userName.isEmpty())
        parameters << QStringLiteral("user_name=") + settings.userName;
    if (!settings.password.isEmpty())
        parameters << QStringLiteral("password=") + settings.password;
    if (!settings.role.isEmpty())
        parameters << roleParameters(settings.role, settings.sqlDialect);
    if (!settings.characterSet.isEmpty())
        parameters << QStringLiteral("lc_ctype=") + settings.characterSet;
    return parameters;
}

} // namespace model

/*
 * Builds both statement texts by plain concatenation: table and column names go through the
 * caller's quoter, while the definition is inserted as it stands, and neither text ends with a
 * terminator.
 */
#include "ColumnStatements.h"

namespace model {

QString AddColumnStatement(const QString& table, const QString& column, const QString& definition,
                           const NameQuoter& quote)
{
    return QStringLiteral("alter table ") + quote(table) + QStringLiteral(" add ") + quote(column) + QLatin1Char(' ')
           + definition;
}

QString CopyColumnStatement(const QString& table, const QString& target, const QString& source,
                            const NameQuoter& quote)
{
    return QStringLiteral("update ") + quote(table) + QStringLiteral(" set ") + quote(target) + QLatin1Char('=')
           + quote(source);
}

} // namespace model

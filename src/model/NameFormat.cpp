/*
 * Leaves the quoting to Identifier and chooses the rules it works by: both FormatName overloads
 * send dialects below 3 to Dialect1Name and the others through dialect 3 quoting.
 */
#include "NameFormat.h"

#include "Identifier.h"
#include "Quoting.h"
#include "SqlTextRule.h"

namespace model {

QString StoredName(const QString& name)
{
    QString stored = name;
    while (stored.endsWith(QLatin1Char(' ')))
        stored.chop(1);
    return stored;
}

bool IsBareName(const QString& name)
{
    return !name.isEmpty() && !Identifier(name).needsQuotes(ServerNameOptions(3));
}

// Trailing blanks go first, as they would otherwise count as characters that need quotes.
QString Dialect1Name(const QString& name)
{
    IdentifierOptions options;
    options.dialect = 1;
    return Identifier(StoredName(name)).sql(options);
}

QString FormatName(const QString& name, const IdentifierOptions& options)
{
    if (options.dialect < 3)
        return Dialect1Name(name);
    IdentifierOptions quoting = options;
    quoting.dialect = 3;
    return Identifier(name).sql(quoting);
}

QString FormatName(const QString& name, int dialect, bool checkReservedWords)
{
    IdentifierOptions options;
    options.dialect = dialect;
    if (checkReservedWords)
        options.reservedWords = KeywordList();
    return FormatName(name, options);
}

} // namespace model

#include "NameFormat.h"

#include "Quoting.h"
#include "SqlTextRule.h"

namespace model {

namespace {

// The names the server reads back unchanged without quotes.
IdentifierOptions serverBareNames()
{
    IdentifierOptions options;
    options.bareCharacters = serverBareCharacters();
    return options;
}

} // namespace

QString StoredName(const QString& name)
{
    QString stored = name;
    while (stored.endsWith(QLatin1Char(' ')))
        stored.chop(1);
    return stored;
}

bool IsBareName(const QString& name)
{
    return !name.isEmpty() && !identifierNeedsQuotes(name, serverBareNames());
}

QString Dialect1Name(const QString& name)
{
    IdentifierOptions options;
    options.dialect = 1;
    options.reservedWords = KeywordList() + DefaultReservedWords();
    return quoteIdentifier(StoredName(name), options);
}

QString FormatName(const QString& name, int dialect, bool checkReservedWords)
{
    if (dialect < 3)
        return Dialect1Name(name);
    return QuoteIdentifier(name, checkReservedWords);
}

} // namespace model

#include "ExtractNameFormat.h"

#include "Identifier.h"
#include "NameFormat.h"
#include "Quoting.h"

#include <QSet>

namespace model {

namespace {

// The reserved words of Firebird 3 SQL: a bare name among them does not parse.
const QSet<QString>& reservedWords()
{
    static const QSet<QString> words = DefaultReservedWords();
    return words;
}

} // namespace

bool ExtractNameFormat::isReservedWord(const QString& upperCaseWord)
{
    return reservedWords().contains(upperCaseWord);
}

QString ExtractNameFormat::format(const QString& name, int dialect)
{
    // Stored names are padded with blanks at the end; blanks at the start belong to the name.
    const QString stored = StoredName(name);
    if (dialect < 3)
        return Dialect1Name(stored);
    return Identifier(stored).sql(ServerNameOptions(3, reservedWords()));
}

} // namespace model

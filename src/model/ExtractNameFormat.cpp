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
    return Identifier(StoredName(name)).sql(options(dialect));
}

IdentifierOptions ExtractNameFormat::options(int dialect)
{
    // Dialects 1 and 2 refuse only Firebird 3's own reserved words, which the rule knows.
    return ServerNameOptions(dialect >= 3 ? 3 : dialect, reservedWords());
}

} // namespace model

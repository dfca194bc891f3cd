#include "ExtractNameFormat.h"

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

bool isBareName(const QString& name)
{
    if (name.isEmpty() || name.front() < QLatin1Char('A') || name.front() > QLatin1Char('Z'))
        return false;
    for (const QChar c : name) {
        const bool plain = (c >= QLatin1Char('A') && c <= QLatin1Char('Z')) || (c >= QLatin1Char('0') && c <= QLatin1Char('9'))
                           || c == QLatin1Char('_') || c == QLatin1Char('$');
        if (!plain)
            return false;
    }
    return !reservedWords().contains(name);
}

} // namespace

bool ExtractNameFormat::isReservedWord(const QString& upperCaseWord)
{
    return reservedWords().contains(upperCaseWord);
}

QString ExtractNameFormat::format(const QString& name, int dialect)
{
    // Stored names are padded with blanks at the end; blanks at the start belong to the name.
    QString stored = name;
    while (stored.endsWith(QLatin1Char(' ')))
        stored.chop(1);
    if (dialect < 3)
        return Dialect1Name(stored);
    if (isBareName(stored))
        return stored;
    return DoubleQuoteName(stored);
}

} // namespace model

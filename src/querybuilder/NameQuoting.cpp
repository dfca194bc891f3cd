#include "NameQuoting.h"

#include "model/Identifier.h"
#include "model/NameFormat.h"
#include "model/Quoting.h"

#include <QRegularExpression>

namespace querybuilder {

namespace {

bool enclosedInQuotes(const QString& text)
{
    return text.size() >= 2 && (text.front() == QLatin1Char('"') || text.front() == QLatin1Char('\''))
           && text.back() == text.front();
}

} // namespace

QString QuoteFieldName(const model::Identifier& name, const QuotingOptions& options)
{
    QSet<QString> reservedWords;
    if (options.checkReservedWords)
        reservedWords = options.reservedWords.isEmpty() ? model::KeywordList() : options.reservedWords;
    // Names the server reads back unchanged (digits included) stand bare.
    return model::FormatName(name.name(), model::ServerNameOptions(options.dialect, reservedWords));
}

QString UnquoteName(const QString& text)
{
    if (!enclosedInQuotes(text))
        return text;
    QString inner = text.mid(1, text.size() - 2);
    const QString quote(text.front());
    return inner.replace(quote + quote, quote);
}

bool IsValidAlias(const QString& text, const QuotingOptions& quoting)
{
    // Firebird 3 takes names of up to 31 bytes.
    constexpr int maxNameBytes = 31;
    if (text.startsWith(QLatin1Char('"'))) {
        // Dialect 1 reads a double-quoted text as a string.
        if (quoting.dialect < 3 || text.size() < 3 || !text.endsWith(QLatin1Char('"')))
            return false;
        QString inner = text.mid(1, text.size() - 2);
        if (UnquoteName(text).toUtf8().size() > maxNameBytes)
            return false;
        return !inner.remove(QStringLiteral("\"\"")).contains(QLatin1Char('"'));
    }
    static const QRegularExpression bare(QStringLiteral("^[A-Za-z][A-Za-z0-9_$]*$"));
    if (!bare.match(text).hasMatch() || text.size() > maxNameBytes)
        return false;
    // Dialect 1 cannot quote: a word stands bare there unless Firebird 3 reserves it. Dialect 3
    // asks for quotes around the longer keyword list too, which the server reads either way.
    QSet<QString> reserved;
    if (quoting.dialect < 3)
        reserved = model::DefaultReservedWords();
    else
        reserved = quoting.reservedWords.isEmpty() ? model::KeywordList() : quoting.reservedWords;
    return !reserved.contains(text.toUpper());
}

} // namespace querybuilder

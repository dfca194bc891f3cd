#include "NameQuoting.h"

#include "model/NameFormat.h"
#include "model/Quoting.h"
#include "model/SqlTextRule.h"

#include <QRegularExpression>

namespace querybuilder {

namespace {

bool enclosedInQuotes(const QString& text)
{
    return text.size() >= 2 && (text.front() == QLatin1Char('"') || text.front() == QLatin1Char('\''))
           && text.back() == text.front();
}

} // namespace

QString QuoteFieldName(const QString& name, const QuotingOptions& options)
{
    model::IdentifierOptions identifier;
    identifier.dialect = options.dialect;
    // Names the server reads back unchanged (digits included) stand bare.
    identifier.bareCharacters = model::serverBareCharacters();
    if (options.checkReservedWords)
        identifier.reservedWords = options.reservedWords.isEmpty() ? model::KeywordList() : options.reservedWords;
    return model::FormatName(name, identifier);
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
    if (text.startsWith(QLatin1Char('"'))) {
        if (text.size() < 3 || !text.endsWith(QLatin1Char('"')))
            return false;
        QString inner = text.mid(1, text.size() - 2);
        return !inner.remove(QStringLiteral("\"\"")).contains(QLatin1Char('"'));
    }
    static const QRegularExpression bare(QStringLiteral("^[A-Za-z][A-Za-z0-9_$]*$"));
    if (!bare.match(text).hasMatch())
        return false;
    const QSet<QString> reserved = quoting.reservedWords.isEmpty() ? model::KeywordList() : quoting.reservedWords;
    return !reserved.contains(text.toUpper());
}

} // namespace querybuilder

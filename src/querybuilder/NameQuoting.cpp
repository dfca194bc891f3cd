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

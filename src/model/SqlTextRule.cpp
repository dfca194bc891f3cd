#include "SqlTextRule.h"

#include "MetadataError.h"

namespace model {

namespace {

bool isUpperAsciiLetter(QChar c)
{
    return c >= QLatin1Char('A') && c <= QLatin1Char('Z');
}

bool isReserved(const QString& name, const QSet<QString>& reservedWords)
{
    return !reservedWords.isEmpty() && reservedWords.contains(name.toUpper());
}

bool hasOnlyBareCharacters(const QString& name, const QString& bareCharacters, bool letterFirst)
{
    if (letterFirst && !isUpperAsciiLetter(name.front()))
        return false;
    for (const QChar c : name)
        if (!isUpperAsciiLetter(c) && !bareCharacters.contains(c))
            return false;
    return true;
}

QString doubleQuoted(const QString& name)
{
    QString inner = name;
    inner.replace(QLatin1Char('"'), QLatin1String("\"\""));
    return QLatin1Char('"') + inner + QLatin1Char('"');
}

QString unquotedDialectName(const QString& name, const IdentifierOptions& options)
{
    if (name.isEmpty() || !hasOnlyBareCharacters(name, serverBareCharacters(), true)
        || isReserved(name, options.reservedWords))
        throw MetadataError(QStringLiteral("The name %1 needs quotes, which a dialect 1 database cannot read; "
                                           "use a dialect 3 connection for this object.")
                                .arg(doubleQuoted(name)));
    return name;
}

} // namespace

// Whether the text ends inside a line comment: a "--" outside literals, quoted names and block
// comments, with no line break after it.
static bool endsInLineComment(const QString& text)
{
    enum class In { Code, Literal, QuotedName, BlockComment, LineComment } in = In::Code;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text.at(i);
        const QChar next = i + 1 < text.size() ? text.at(i + 1) : QChar();
        switch (in) {
        case In::Code:
            if (c == u'\'')
                in = In::Literal;
            else if (c == u'"')
                in = In::QuotedName;
            else if (c == u'/' && next == u'*')
                in = In::BlockComment, ++i;
            else if (c == u'-' && next == u'-')
                in = In::LineComment, ++i;
            break;
        case In::Literal:
            if (c == u'\'')
                in = In::Code; // a doubled quote leaves and enters again
            break;
        case In::QuotedName:
            if (c == u'"')
                in = In::Code;
            break;
        case In::BlockComment:
            if (c == u'*' && next == u'/')
                in = In::Code, ++i;
            break;
        case In::LineComment:
            if (c == u'\n') // the server's comment ends at a line feed only
                in = In::Code;
            break;
        }
    }
    return in == In::LineComment;
}

QString followedBy(const QString& text, const QString& after, const QString& lineBreak)
{
    return endsInLineComment(text) ? text + lineBreak + after : text + after;
}

QString parenthesized(const QString& text, const QString& lineBreak)
{
    return QLatin1Char('(') + followedBy(text, QStringLiteral(")"), lineBreak);
}

QString serverBareCharacters()
{
    return QStringLiteral("0123456789$_");
}

bool identifierNeedsQuotes(const QString& name, const IdentifierOptions& options)
{
    if (options.policy == QuotePolicy::Always)
        return true;
    if (name.isEmpty())
        return false;
    return isReserved(name, options.reservedWords)
           || !hasOnlyBareCharacters(name, options.bareCharacters, options.letterFirst);
}

QString quoteIdentifier(const QString& name, const IdentifierOptions& options)
{
    if (options.dialect < 3)
        return unquotedDialectName(name, options);
    return identifierNeedsQuotes(name, options) ? doubleQuoted(name) : name;
}

QString quoteLiteral(const QString& text)
{
    QString inner = text;
    inner.replace(QLatin1Char('\''), QLatin1String("''"));
    return QLatin1Char('\'') + inner + QLatin1Char('\'');
}

} // namespace model

#include "SqlTextRule.h"

#include "MetadataError.h"
#include "SqlKeywords.h"

#include <utility>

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

// Firebird 3's reserved words: the only words its parser refuses as a bare name.
const QSet<QString>& serverReservedWords()
{
    static const QSet<QString> words = [] {
        const QStringList list = SqlWords(SqlWordRole::Reserved);
        return QSet<QString>(list.begin(), list.end());
    }();
    return words;
}

// Dialects 1 and 2 cannot quote: a name is refused only where the server would not read it
// bare. The longer keyword lists of the options, which only add harmless quotes in dialect 3,
// do not refuse names here.
QString unquotedDialectName(const QString& name)
{
    if (name.isEmpty() || !hasOnlyBareCharacters(name, serverBareCharacters(), true)
        || isReserved(name, serverReservedWords()))
        throw MetadataError(QStringLiteral("The name %1 needs quotes, which a dialect 1 database cannot read; "
                                           "use a dialect 3 connection for this object.")
                                .arg(doubleQuoted(name)));
    return name;
}

} // namespace

namespace {

enum class TextPart { Code, Literal, QuotedName, BlockComment, LineComment };

// Walks the text as the server reads it, handing each character with the part it belongs to
// to `visit` (which may stop the walk by answering false): the quotes of a literal or a name
// belong to it, "/*", "*/" and "--" to their comment, the line feed that ends a line comment
// to that comment. Answers the part the text ends in.
template <typename Visit> TextPart walkText(const QString& text, Visit visit)
{
    TextPart in = TextPart::Code;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text.at(i);
        const QChar next = i + 1 < text.size() ? text.at(i + 1) : QChar();
        TextPart part = in;
        bool pair = false;
        switch (in) {
        case TextPart::Code:
            if (c == u'\'')
                in = part = TextPart::Literal;
            else if (c == u'"')
                in = part = TextPart::QuotedName;
            else if (c == u'/' && next == u'*')
                in = part = TextPart::BlockComment, pair = true;
            else if (c == u'-' && next == u'-')
                in = part = TextPart::LineComment, pair = true;
            break;
        case TextPart::Literal:
            if (c == u'\'')
                in = TextPart::Code; // a doubled quote leaves and enters again
            break;
        case TextPart::QuotedName:
            if (c == u'"')
                in = TextPart::Code;
            break;
        case TextPart::BlockComment:
            if (c == u'*' && next == u'/')
                in = TextPart::Code, pair = true;
            break;
        case TextPart::LineComment:
            if (c == u'\n') // the server's comment ends at a line feed only
                in = TextPart::Code;
            break;
        }
        if (!visit(c, part))
            return in;
        if (pair) {
            ++i;
            if (!visit(next, part))
                return in;
        }
    }
    return in;
}

// Whether the text ends inside a line comment: a "--" outside literals, quoted names and block
// comments, with no line break after it.
bool endsInLineComment(const QString& text)
{
    return walkText(text, [](QChar, TextPart) { return true; }) == TextPart::LineComment;
}

// Whether the text is one pair of parentheses around the rest: "(A + B)", not "(A) + (B)".
bool isParenthesizedWhole(const QString& text)
{
    if (!text.startsWith(u'(') || !text.endsWith(u')'))
        return false;
    int depth = 0;
    qsizetype at = -1;
    bool whole = false;
    walkText(text, [&](QChar c, TextPart part) {
        ++at;
        if (part != TextPart::Code)
            return true;
        if (c == u'(') {
            ++depth;
        } else if (c == u')' && --depth == 0) {
            whole = at == text.size() - 1;
            return false;
        }
        return true;
    });
    return whole;
}

} // namespace

QString followedBy(const QString& text, const QString& after, const QString& lineBreak)
{
    return endsInLineComment(text) ? text + lineBreak + after : text + after;
}

QString parenthesized(const QString& text, const QString& lineBreak)
{
    return QLatin1Char('(') + followedBy(text, QStringLiteral(")"), lineBreak);
}

QString parenthesizedOnce(const QString& text, const QString& lineBreak)
{
    return isParenthesizedWhole(text) ? text : parenthesized(text, lineBreak);
}

QString collapsedBlanks(const QString& text)
{
    QString result;
    bool blank = false;
    bool lineBreak = false;
    walkText(text, [&](QChar c, TextPart part) {
        const bool verbatim = part == TextPart::Literal || part == TextPart::QuotedName || part == TextPart::BlockComment;
        if (!verbatim && c.isSpace()) {
            if (part == TextPart::LineComment && c == u'\n')
                lineBreak = true;
            else
                blank = true;
            return true;
        }
        if (!result.isEmpty() && (blank || lineBreak))
            result += lineBreak ? u'\n' : u' ';
        blank = lineBreak = false;
        result += c;
        return true;
    });
    return result;
}

namespace {

// Walks the text handing `visit` each character and whether it is the CR of a CR LF break
// outside literals and quoted names.
template <typename Visit> void walkBreaks(const QString& text, Visit visit)
{
    qsizetype at = 0;
    walkText(text, [&](QChar c, TextPart part) {
        const bool verbatim = part == TextPart::Literal || part == TextPart::QuotedName;
        const bool lineBreak = !verbatim && c == u'\r' && at + 1 < text.size() && text.at(at + 1) == u'\n';
        ++at;
        visit(c, lineBreak);
        return true;
    });
}

} // namespace

QString lineFeedBreaks(const QString& text)
{
    QString result;
    result.reserve(text.size());
    walkBreaks(text, [&result](QChar c, bool lineBreak) {
        if (!lineBreak)
            result += c;
    });
    return result;
}

QStringList linesOutsideQuotes(const QString& text)
{
    QStringList lines{QString()};
    bool skipFeed = false;
    walkBreaks(text, [&](QChar c, bool lineBreak) {
        if (std::exchange(skipFeed, false))
            return;
        if (lineBreak) {
            lines << QString();
            skipFeed = true;
        } else {
            lines.last() += c;
        }
    });
    return lines;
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
        return unquotedDialectName(name);
    return identifierNeedsQuotes(name, options) ? doubleQuoted(name) : name;
}

QString quoteLiteral(const QString& text)
{
    QString inner = text;
    inner.replace(QLatin1Char('\''), QLatin1String("''"));
    return QLatin1Char('\'') + inner + QLatin1Char('\'');
}

} // namespace model

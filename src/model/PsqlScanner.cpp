/*
 * Cuts a PSQL text into tokens in one pass from left to right. run() skips blanks and comments,
 * then next() picks a reader by the first characters, and that reader moves m_pos past the token
 * and pushes it. The list closes with an End token, or with an Error token at the first text that
 * cannot be read. Token text is normalised, with names upper-cased and quotes removed, while
 * offset and length describe the source as written.
 */
#include "PsqlScanner.h"

#include "fb/AlternativeQuote.h"
#include "Quoting.h"

#include <QSet>

namespace model {

namespace {

// Only ASCII letters count, so an accented letter outside quotes ends a name and becomes an
// operator token of its own.
bool isLetter(QChar c)
{
    return (c >= u'A' && c <= u'Z') || (c >= u'a' && c <= u'z');
}

bool isNameChar(QChar c)
{
    return isLetter(c) || (c >= u'0' && c <= u'9') || c == u'$' || c == u'_';
}

bool isDigit(QChar c)
{
    return c >= u'0' && c <= u'9';
}

class Scanner {
public:
    Scanner(const QString& text, int dialect) : m_text(text), m_dialect(dialect) {}

    std::vector<PsqlToken> run()
    {
        while (true) {
            skipBlanksAndComments();
            if (m_pos >= m_text.size()) {
                m_tokens.push_back({PsqlToken::End, int(m_text.size()), 0, {}});
                break;
            }
            if (!next())
                break;
        }
        // Moves the vector out of the scanner, so run() is for one call per object.
        return std::move(m_tokens);
    }

private:
    // Gives a null character past the end, so the readers can look ahead without checking bounds.
    QChar at(qsizetype i) const { return i < m_text.size() ? m_text.at(i) : QChar(); }

    void skipBlanksAndComments()
    {
        while (m_pos < m_text.size()) {
            const QChar c = m_text.at(m_pos);
            if (c == u' ' || c == u'\t' || c == u'\r' || c == u'\n' || c == u'\f') {
                ++m_pos;
            } else if (c == u'/' && at(m_pos + 1) == u'*') {
                // A comment still open at the end of the text ends the text.
                const qsizetype close = m_text.indexOf(QLatin1String("*/"), m_pos + 2);
                m_pos = close < 0 ? m_text.size() : close + 2;
            } else if (c == u'-' && at(m_pos + 1) == u'-') {
                const qsizetype lineEnd = m_text.indexOf(QLatin1Char('\n'), m_pos);
                m_pos = lineEnd < 0 ? m_text.size() : lineEnd + 1;
            } else {
                break;
            }
        }
    }

    void push(PsqlToken::Type type, qsizetype start, QString text)
    {
        m_tokens.push_back({type, int(start), int(m_pos - start), std::move(text)});
    }

    bool fail(qsizetype start, qsizetype end, const char* message)
    {
        m_tokens.push_back({PsqlToken::Error, int(start), int(end - start), QString::fromLatin1(message)});
        return false;
    }

    bool next()
    {
        const qsizetype start = m_pos;
        const QChar c = m_text.at(m_pos);
        // Tried before names, since Firebird's q'{...}' starts with a letter and would otherwise
        // split into the name Q and a string.
        if (const fb::AlternativeQuoteOpening opening = fb::alternativeQuoteOpening(m_text, m_pos))
            return alternativeQuoted(start, opening);
        // X'4142' is a string written in hexadecimal, not the name X before a string.
        if ((c == u'x' || c == u'X') && at(m_pos + 1) == u'\'') {
            ++m_pos;
            return quoted(start, u'\'', PsqlToken::String);
        }
        if (isLetter(c))
            return name(start, PsqlToken::Name);
        if (c == u'_' && isLetter(at(m_pos + 1))) {
            ++m_pos;
            return name(start, PsqlToken::Introducer);
        }
        // Double quotes enclose strings below dialect 3 and names from dialect 3 on.
        if (c == u'\'' || (c == u'"' && m_dialect < 3))
            return quoted(start, c, PsqlToken::String);
        if (c == u'"')
            return quoted(start, c, PsqlToken::QuotedName);
        if (isDigit(c) || (c == u'.' && isDigit(at(m_pos + 1))))
            return number(start);
        return op(start);
    }

    bool name(qsizetype start, PsqlToken::Type type)
    {
        while (m_pos < m_text.size() && isNameChar(m_text.at(m_pos)))
            ++m_pos;
        // _utf8 gives the text UTF8 but a length of 5: the underscore counts in the place, not in
        // the name.
        const qsizetype nameStart = type == PsqlToken::Introducer ? start + 1 : start;
        if (m_pos - nameStart > PsqlMaxNameBytes)
            return fail(start, m_pos, "name too long");
        push(type, start, m_text.mid(nameStart, m_pos - nameStart).toUpper());
        return true;
    }

    bool quoted(qsizetype start, QChar quote, PsqlToken::Type type)
    {
        QString value;
        ++m_pos;
        // Each round copies up to the next quote; a second quote directly after it stands for one
        // quote in the value, and the search goes on. 'it''s' yields it's from 7 source
        // characters.
        while (true) {
            const qsizetype close = m_text.indexOf(quote, m_pos);
            if (close < 0)
                return fail(start, m_text.size(), "unterminated string");
            value += QStringView(m_text).mid(m_pos, close - m_pos);
            m_pos = close + 1;
            if (at(m_pos) != quote)
                break;
            value += quote;
            ++m_pos;
        }
        if (type == PsqlToken::QuotedName && (value.isEmpty() || value.toUtf8().size() > PsqlMaxNameBytes))
            return fail(start, m_pos, value.isEmpty() ? "parse error" : "name too long");
        push(type, start, value);
        return true;
    }

    bool alternativeQuoted(qsizetype start, fb::AlternativeQuoteOpening opening)
    {
        const qsizetype end = fb::alternativeQuoteClose(m_text, opening.closer, start + opening.size);
        if (end < 0)
            return fail(start, m_text.size(), "unterminated string");
        // The closer is counted in UTF-16 units, two for a character beyond the basic plane, plus
        // one for the apostrophe. In q'{abc}' end is 8, so the text takes 8 - 2 - 0 - 3 = 3
        // characters.
        const qsizetype closingSize = QString::fromUcs4(&opening.closer, 1).size() + 1;
        m_pos = end;
        push(PsqlToken::String, start, m_text.mid(start + opening.size, end - closingSize - start - opening.size));
        return true;
    }

    bool number(qsizetype start)
    {
        while (isDigit(at(m_pos)))
            ++m_pos;
        if (at(m_pos) == u'.') {
            ++m_pos;
            while (isDigit(at(m_pos)))
                ++m_pos;
        }
        // An e belongs to the number only when digits follow, so 1else reads as 1 and ELSE. In
        // 2e+3 the jump of two passes the e and the sign.
        if ((at(m_pos) == u'e' || at(m_pos) == u'E')
            && (isDigit(at(m_pos + 1)) || ((at(m_pos + 1) == u'+' || at(m_pos + 1) == u'-') && isDigit(at(m_pos + 2))))) {
            m_pos += 2;
            while (isDigit(at(m_pos)))
                ++m_pos;
        }
        push(PsqlToken::Number, start, m_text.mid(start, m_pos - start));
        return true;
    }

    bool op(qsizetype start)
    {
        // Pairs are tried before single characters, or >= would arrive as two tokens. A character
        // no other reader takes becomes an operator too.
        static const char* const pairs[] = {"||", ">=", "<=", "<>", "!=", "^=", "~=", "!>", "^>", "~>", "!<", "^<", "~<"};
        const QStringView two = QStringView(m_text).mid(m_pos, 2);
        for (const char* pair : pairs) {
            if (two == QLatin1String(pair)) {
                m_pos += 2;
                push(PsqlToken::Operator, start, QString::fromLatin1(pair));
                return true;
            }
        }
        ++m_pos;
        push(PsqlToken::Operator, start, m_text.mid(start, 1));
        return true;
    }

    const QString& m_text;
    int m_dialect;
    qsizetype m_pos = 0;
    std::vector<PsqlToken> m_tokens;
};

} // namespace

std::vector<PsqlToken> ScanPsql(const QString& text, int dialect)
{
    return Scanner(text, dialect).run();
}

bool IsPsqlReservedWord(const QString& upperWord)
{
    // Built on the first call and then shared; the lookup is exact, so the word must already be
    // upper-cased.
    static const QSet<QString> words = DefaultReservedWords();
    return words.contains(upperWord);
}

} // namespace model

/*
 * Cuts SQL bytes into tokens in one forward pass. The constructor loads the first character;
 * NextToken skips blanks, records where the token starts and picks a scanner by the first
 * character, and the scanner goes through finish, which sets the token's end and kind. The
 * scanners share one rule: on return the current character is the first one after the token, so
 * the next call can start right there. The text functions slice the stream's bytes by the recorded
 * offsets, so they describe the last token found and need the stream unchanged.
 */
#include "TLex.h"

#include "fb/AlternativeQuote.h"
#include "LexKeywords.h"
#include "model/Identifier.h"

#include <array>

namespace model {

namespace {

// One flag per byte value for each character class, so a scan loop tests a class with a single
// index. Bytes from 128 up belong to none of the three.
struct CharTables {
    std::array<bool, 256> identifier{};
    std::array<bool, 256> blank{};
    std::array<bool, 256> numberEnd{};
    constexpr CharTables()
    {
        for (int c = 0; c < 256; ++c)
            identifier[c] = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' || c == '$';
        // Code 0 is in neither this list nor the next: it marks the end of the text, and the blank
        // skip has to stop at it.
        for (unsigned char c : {' ', '\t', '\x1a', '\r', '\n'})
            blank[c] = true;
        for (unsigned char c : {' ', '\t', ',', ')', '=', '+', '-', '*', '/', ';', '|', '\x1a', '\r', '\n'})
            numberEnd[c] = true;
    }
};

constexpr CharTables tables;

inline unsigned char byteOf(char c)
{
    // A char may be signed; without the cast a UTF-8 byte such as 0xD0 could become a negative
    // index.
    return static_cast<unsigned char>(c);
}

} // namespace

// The current offset starts one before StartPos because advance increments before it reads: with
// StartPos 10 it goes from 9 to 10 and loads that byte.
TLex::TLex(const TMyStream& stream, LexOptions options)
    : m_data(stream.data().constData())
    , m_keywords(options.keywords ? options.keywords : &LexKeywords())
    , m_lineComments(options.lineComments)
    , m_start(stream.StartPos())
    , m_end(stream.size())
    , m_size(stream.size())
    , m_current(stream.StartPos() - 1)
{
    advance();
}

// Past the end the offset goes on counting while the character reads as code 0, which the scanners
// take as their stop sign.
inline void TLex::advance()
{
    ++m_current;
    m_origCh = m_current < m_end ? m_data[m_current] : '\0';
    m_ch = upperAscii(m_origCh);
}

inline void TLex::jumpTo(qint64 offset)
{
    m_current = offset - 1;
    advance();
}

// The first offset from `from` whose byte is `stop` or code 0, or the end of the text.
inline qint64 TLex::find(qint64 from, char stop) const
{
    while (from < m_end && m_data[from] != stop && m_data[from] != '\0')
        ++from;
    return from;
}

char TLex::ReadChar()
{
    advance();
    return m_ch;
}

inline bool TLex::isBlank() const
{
    return tables.blank[byteOf(m_ch)];
}

bool TLex::AtNumberEnd() const
{
    return tables.numberEnd[byteOf(m_ch)];
}

TLexTokenKind TLex::finish(TLexTokenKind kind)
{
    // advance sets no upper bound on m_current, so this clamp is what keeps the token's end inside
    // the text.
    m_tokenEnd = std::min(m_current, m_end);
    m_kind = kind;
    return kind;
}

TLexTokenKind TLex::NextToken()
{
    if (isBlank()) {
        qint64 next = m_current + 1;
        while (next < m_end && tables.blank[byteOf(m_data[next])])
            ++next;
        jumpTo(next);
    }
    // Nothing moves and finish is not called, so m_kind also still describes the previous token,
    // and further calls give End again.
    if (m_ch == '\0')
        return TLexTokenKind::End; // the previous token's text stays readable
    m_tokenStart = m_current;
    const char first = m_ch;
    // Tested before identifiers, since Q is a letter too. The character is already folded, so q'
    // and Q' both match; with nothing after the apostrophe, the q is scanned as an identifier.
    if (first == 'Q' && m_current + 2 < m_end && m_data[m_current + 1] == '\'' && m_data[m_current + 2] != '\0')
        return scanAlternativeQuoted();
    if ((first >= 'A' && first <= 'Z') || first == '_')
        return scanIdentifier();
    if (IsDigit(first))
        return scanNumber();
    switch (first) {
    case '\'':
        return scanQuoted('\'', TLexTokenKind::String);
    case '"':
        // A quoted name is Other whether it is closed or not; IsName accepts that kind for this
        // reason among its names.
        return scanQuoted('"', TLexTokenKind::Other);
    case '(': case ')': case ',': case '.': case ':': case ';': case '[': case ']':
        advance();
        return finish(TLexTokenKind::Delimiter);
    default:
        return scanOperator();
    }
}

TLexTokenKind TLex::scanIdentifier()
{
    qint64 next = m_current + 1;
    while (next < m_end && tables.identifier[byteOf(m_data[next])])
        ++next;
    m_current = next - 1;
    advance();
    const QByteArrayView word(m_data + m_tokenStart, m_current - m_tokenStart);
    return finish(m_keywords->contains(word) ? TLexTokenKind::Keyword : TLexTokenKind::Identifier);
}

// Accepts digits with at most one dot, so "12." is a Number. In "12.5.3" the second dot ends the
// token as Other with the text "12.5.", and the next token is the Number "3".
TLexTokenKind TLex::scanNumber()
{
    bool seenDot = false;
    for (;;) {
        advance();
        if (m_ch == '\0' || AtNumberEnd())
            return finish(TLexTokenKind::Number);
        if (IsDigit(m_ch))
            continue;
        if (m_ch == '.' && !seenDot) {
            seenDot = true;
            continue;
        }
        // A character that cannot continue a number is taken into a malformed token.
        advance();
        return finish(TLexTokenKind::Other);
    }
}

// A literal or a quoted name: up to the closing quote, a doubled quote standing for one
// (for names as Firebird 3 reads them). Unterminated, it is a malformed token.
TLexTokenKind TLex::scanQuoted(char quote, TLexTokenKind complete)
{
    for (;;) {
        // The current character is the opening quote or, on a repeat, the second of a doubled
        // pair, so the search starts after it. In 'it''s' it finds offset 3, sees another quote at
        // 4, searches on from 5 and closes at 6.
        jumpTo(find(m_current + 1, quote));
        if (m_ch == '\0')
            return finish(TLexTokenKind::Other);
        advance();
        if (m_ch != quote)
            return finish(complete);
    }
}

// Firebird 3's q'{...}' literal: everything up to the closing delimiter followed by an
// apostrophe, apostrophes inside included. Unterminated, it is a malformed token.
TLexTokenKind TLex::scanAlternativeQuoted()
{
    // A byte of code 0 ends the text here too.
    const qint64 limit = find(m_current, '\0');
    // The view begins at offset 0 of the stream, not at the token, so the position passed in and
    // the end handed back are both stream offsets.
    const QByteArrayView text(m_data, limit);
    const qsizetype end = fb::alternativeQuoteEnd(text, m_current);
    if (end < 0) {
        jumpTo(limit);
        return finish(TLexTokenKind::Other);
    }
    jumpTo(end);
    return finish(TLexTokenKind::String);
}

TLexTokenKind TLex::scanBlockComment()
{
    advance(); // past the asterisk that opened it: "/*/" does not close
    while (m_ch != '\0') {
        jumpTo(find(m_current, '*'));
        if (m_ch == '*' && m_current + 1 < m_end && m_data[m_current + 1] == '/') {
            advance();
            advance();
            break;
        }
        if (m_ch != '\0')
            advance();
    }
    finish(TLexTokenKind::Comment);
    // The range collapses to its end, so a comment has no text and tokenStart gives the offset
    // just after it.
    m_tokenStart = m_tokenEnd;
    return m_kind;
}

TLexTokenKind TLex::scanLineComment()
{
    qint64 next = m_current;
    while (next < m_end && m_data[next] != '\n' && m_data[next] != '\r' && m_data[next] != '\0')
        ++next;
    // Stops on the line break itself, which the next NextToken call skips as a blank.
    jumpTo(next);
    finish(TLexTokenKind::Comment);
    m_tokenStart = m_tokenEnd;
    return m_kind;
}

TLexTokenKind TLex::scanOperator()
{
    const char first = m_ch;
    // From here m_ch is the second character; a one-character token finishes without moving
    // further, which leaves that character for the next token.
    advance();
    switch (first) {
    case '/':
        return m_ch == '*' ? scanBlockComment() : finish(TLexTokenKind::Operator);
    case '-':
        if (m_lineComments && m_ch == '-')
            return scanLineComment();
        return finish(TLexTokenKind::Operator);
    case '<':
        if (m_ch == '>' || m_ch == '=') {
            const bool notEqual = m_ch == '>';
            advance();
            return finish(notEqual ? TLexTokenKind::NotEqual : TLexTokenKind::LessEqual);
        }
        return finish(TLexTokenKind::Operator);
    case '>':
        if (m_ch == '=') {
            advance();
            return finish(TLexTokenKind::GreaterEqual);
        }
        return finish(TLexTokenKind::Operator);
    case '|':
        if (m_ch == '|') {
            advance();
            return finish(TLexTokenKind::Concat);
        }
        return finish(TLexTokenKind::Other);
    case '*': case '+': case '=':
        return finish(TLexTokenKind::Operator);
    default:
        return finish(TLexTokenKind::Other);
    }
}

QString TLex::TokenText() const
{
    // Also covers the time before the first token, when both offsets are 0; front() below needs at
    // least one byte.
    if (m_kind == TLexTokenKind::Comment || m_tokenEnd <= m_tokenStart)
        return {};
    const QByteArrayView raw(m_data + m_tokenStart, m_tokenEnd - m_tokenStart);
    if (raw.front() != '\'')
        return QString::fromUtf8(raw);
    // A doubled apostrophe inside a literal stands for one.
    QByteArray text;
    text.reserve(raw.size());
    // The opening apostrophe is copied outside the loop because it is never half of a pair: in the
    // empty literal '' it would otherwise swallow the closing one.
    text.append(raw.front());
    for (qsizetype i = 1; i < raw.size(); ++i) {
        text.append(raw[i]);
        if (raw[i] == '\'' && i + 1 < raw.size() && raw[i + 1] == '\'')
            ++i;
    }
    return QString::fromUtf8(text);
}

QString TLex::Token() const
{
    return upperCaseCyr(TokenText());
}

namespace {

// The name inside a quoted token: first and last character dropped, as the program always
// did, and a doubled double quote read back as one.
QString unquoted(const QString& text)
{
    if (text.isEmpty() || (text.front() != u'"' && text.front() != u'\''))
        return text;
    QString inner = text.mid(1, text.size() - 2);
    // Only double quotes are folded here, as TokenText has already folded doubled apostrophes.
    if (text.front() == u'"')
        inner.replace(QStringLiteral("\"\""), QStringLiteral("\""));
    return inner;
}

} // namespace

QString TLex::FormatIdentifier(int dialect) const
{
    const QString name = unquoted(TokenText());
    if (dialect == 1)
        return upperCaseCyr(name.trimmed());
    // Dialect 2 quotes like dialect 3.
    return model::Identifier(name).sql(model::EditorNameOptions());
}

QString TLex::TokenName() const
{
    const QString text = TokenText();
    // An apostrophe literal keeps its quotes and is upper-cased. toUpper covers all of Unicode,
    // unlike the two ranges of upperCaseCyr.
    if (text.startsWith(u'"'))
        return unquoted(text);
    return text.toUpper();
}

// For q'{ the answer is }' as bytes. When no opening is recognised, it is a lone apostrophe, and
// the size is 2 or the literal's length if that is shorter.
QByteArray AlternativeQuoteEnd(QByteArrayView literal, qsizetype* openingSize)
{
    const fb::AlternativeQuoteOpening opening = fb::alternativeQuoteOpening(literal, 0);
    if (openingSize)
        *openingSize = opening ? opening.size : std::min<qsizetype>(2, literal.size());
    return (opening ? QString::fromUcs4(&opening.closer, 1).toUtf8() : QByteArray()) + '\'';
}

QString upperCaseCyr(const QString& text)
{
    QString result = text;
    for (QChar& c : result) {
        const char16_t u = c.unicode();
        // Both ranges lie 32 above their capitals: 0x61 becomes 0x41 and 0x0430 becomes 0x0410.
        // The letter ё (0x0451) is outside them and stays as it is.
        if ((u >= 'a' && u <= 'z') || (u >= 0x0430 && u <= 0x044F))
            c = QChar(char16_t(u - 32));
    }
    return result;
}

} // namespace model

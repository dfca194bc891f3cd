/*
 * Splits one line of UTF-8 bytes at a time into painted tokens and decides which names are links.
 * A caller sets the range left by the previous line, then calls SetLine, which already scans the
 * first token, and goes on with Next until the end-of-line kind appears. Next picks a branch by
 * the carried range and the first byte; the scan helpers move the position, set the kind and, for
 * block comments and q-strings, update the range. The export scan wraps the same Next.
 */
#include "TIBwmSQLSyn.h"

#include "fb/AlternativeQuote.h"

#include "model/SqlKeywords.h"

namespace sql {

namespace {

// Only ASCII counts, so an accented letter ends a name: CAFÉ scans as identifier CAF, then a
// character painted as wrong.
bool isIdentifierChar(char c)
{
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' || c == '$';
}

bool isLineEnd(char c)
{
    return c == '\0' || c == '\r' || c == '\n';
}

} // namespace

TIBwmSQLSyn::TIBwmSQLSyn(QObject* parent)
    : QObject(parent)
    // What it paints bold: shorter than the tokenizer's list on purpose (COMMIT, for one, is
    // painted as an identifier or a link).
    , m_reserved(model::SqlWords(model::SqlWordRole::Highlight))
{
}

void TIBwmSQLSyn::SetDialect3(bool on)
{
    if (m_dialect3 == on)
        return;
    m_dialect3 = on;
    emit changed();
}

// The sorted list only serves Links(). Lookups use the case-folded set, which is rebuilt whole, so
// names from an earlier call are gone.
void TIBwmSQLSyn::setLinks(const QStringList& names)
{
    m_linkList = names;
    m_linkList.sort(Qt::CaseInsensitive);
    m_links.clear();
    for (const QString& name : names)
        m_links.insert(name.toCaseFolded());
    emit changed();
}

void TIBwmSQLSyn::setOnLinkName(std::function<bool(const QString&)> handler)
{
    m_onLinkName = std::move(handler);
    emit changed();
}

// The handler is asked only when the set misses, and gets the spelling as passed in. Quotes are
// part of a token, so a quoted name matches only a link entry that holds them too.
bool TIBwmSQLSyn::IsLinkName(QByteArrayView token) const
{
    if (m_links.isEmpty() && !m_onLinkName)
        return false;
    const QString name = QString::fromUtf8(token);
    if (m_links.contains(name.toCaseFolded()))
        return true;
    return m_onLinkName && m_onLinkName(name);
}

bool IsSQLLinkName(const TIBwmSQLSyn& highlighter, const QString& name)
{
    const bool asWritten = highlighter.dialect3() && name.startsWith(u'"');
    return highlighter.IsLinkName((asWritten ? name : name.toUpper()).toUtf8());
}

// The view is not copied, so its bytes must outlive the scan. The range is not reset and the first
// token is scanned at once, so SetRange has to come before this call.
void TIBwmSQLSyn::SetLine(QByteArrayView line)
{
    m_line = line;
    m_position = 0;
    m_kind = SqlSynKind::Symbol; // what a stray continuation byte at the line's start takes
    Next();
}

void TIBwmSQLSyn::SetLineForExport(QByteArrayView line)
{
    m_line = line;
    m_position = 0;
    m_kind = SqlSynKind::Symbol;
    NextForExport();
}

// At the line's end Next stays where it is, so calling this again after GetEol turns true adds
// another line break.
void TIBwmSQLSyn::NextForExport()
{
    Next();
    if (!m_exporter)
        return;
    switch (m_kind) {
    case SqlSynKind::EndOfLine:
        m_exporter->addLineBreak();
        break;
    case SqlSynKind::Comment:
    case SqlSynKind::String:
    case SqlSynKind::Symbol:
    case SqlSynKind::Link:
        m_exporter->addToken(GetToken(), m_kind, true);
        break;
    case SqlSynKind::Identifier:
    case SqlSynKind::ReservedWord:
    case SqlSynKind::Number:
    case SqlSynKind::Wrong:
        m_exporter->addToken(GetToken(), m_kind, false);
        break;
    }
}

void TIBwmSQLSyn::Next()
{
    m_tokenStart = m_position;
    const char c = at(m_position);
    // An open comment or q-string comes before all other rules, so a quote or keyword inside it
    // starts nothing.
    if (m_range == SqlSynRange::Comment) {
        if (c == '\0')
            m_kind = SqlSynKind::EndOfLine;
        else if (c == '\r' || c == '\n') {
            m_position += (c == '\r' && at(m_position + 1) == '\n') ? 2 : 1;
            m_kind = SqlSynKind::Symbol;
        } else
            scanComment();
        return;
    }
    if (const char32_t closer = alternativeQuoteCloser(m_range)) {
        if (c == '\0') {
            m_kind = SqlSynKind::EndOfLine;
        } else if (c == '\r' || c == '\n') {
            m_position += (c == '\r' && at(m_position + 1) == '\n') ? 2 : 1;
            m_kind = SqlSynKind::Symbol;
        } else {
            scanAlternativeString(closer, m_position);
        }
        return;
    }
    const auto u = static_cast<unsigned char>(c);
    if (c == '\0') {
        m_kind = SqlSynKind::EndOfLine;
    } else if (c == '\n' || c == '\r') {
        m_position += (c == '\r' && at(m_position + 1) == '\n') ? 2 : 1;
        m_kind = SqlSynKind::Symbol;
    } else if (u <= 32) {
        while (m_position < m_line.size()) {
            const auto b = static_cast<unsigned char>(m_line[m_position]);
            if (b == 0 || b > 32 || b == '\r' || b == '\n')
                break;
            ++m_position;
        }
        m_kind = SqlSynKind::Symbol;
    } else if (const fb::AlternativeQuoteOpening opening = fb::alternativeQuoteOpening(m_line, m_position);
               opening && !isLineEnd(at(m_position + 2))) {
        // Tested before the identifier branch, because the letter that opens a q-string is itself
        // an identifier character.
        scanAlternativeString(opening.closer, m_position + opening.size);
    } else if (isIdentifierChar(c) && !(c >= '0' && c <= '9')) {
        scanIdentifier();
    } else if (c >= '0' && c <= '9') {
        // Digits only: 12.5 becomes number 12, a symbol and number 5.
        while (at(m_position) >= '0' && at(m_position) <= '9')
            ++m_position;
        m_kind = SqlSynKind::Number;
    } else if (c == '\'') {
        scanString();
    } else if (c == '"') {
        scanQuoted();
    } else if ((c == '-' && at(m_position + 1) == '-') || (c == '/' && at(m_position + 1) == '/')) {
        scanLineComment();
    } else if (c == '/' && at(m_position + 1) == '*') {
        m_position += 2;
        m_range = SqlSynRange::Comment;
        scanComment();
    } else if (u >= 192) {
        ++m_position;
        m_kind = SqlSynKind::Wrong;
    } else if (u >= 127 || c == '`') {
        ++m_position; // keeps the previous token's kind: it continues a character already painted
    } else {
        ++m_position;
        m_kind = SqlSynKind::Symbol;
    }
}

void TIBwmSQLSyn::scanComment()
{
    m_kind = SqlSynKind::Comment;
    while (!isLineEnd(at(m_position))) {
        if (m_line[m_position] == '*' && at(m_position + 1) == '/') {
            m_position += 2;
            m_range = SqlSynRange::Normal;
            return;
        }
        ++m_position;
    }
}

void TIBwmSQLSyn::scanLineComment()
{
    while (!isLineEnd(at(m_position)))
        ++m_position;
    m_kind = SqlSynKind::Comment;
}

// A doubled apostrophe needs no special case: 'it''s' comes out as two adjacent String tokens,
// 'it' and 's'. Unlike a q-string, an unclosed string does not carry on to the next line, as the
// range is untouched.
void TIBwmSQLSyn::scanString()
{
    ++m_position;
    for (;;) {
        const char c = at(m_position);
        if (c == '\0')
            break;
        ++m_position;
        if (c == '\'' || c == '\r' || c == '\n')
            break;
    }
    m_kind = SqlSynKind::String;
}

// A q-string from `from` to its closing apostrophe, or to the line's end, where the range
// carries it on to the next line.
void TIBwmSQLSyn::scanAlternativeString(char32_t closer, qsizetype from)
{
    const qsizetype end = fb::alternativeQuoteClose(m_line, closer, from);
    if (end >= 0) {
        m_position = end;
        m_range = SqlSynRange::Normal;
    } else {
        m_position = std::max(from, m_position);
        while (!isLineEnd(at(m_position)))
            ++m_position;
        m_range = alternativeQuoteRange(closer);
    }
    m_kind = SqlSynKind::String;
}

void TIBwmSQLSyn::scanQuoted()
{
    ++m_position;
    // A doubled quote right after the opening one is taken as text, while an empty "" goes on to
    // the loop and closes there.
    if (at(m_position) == '"' && at(m_position + 1) == '"')
        m_position += 2;
    for (;;) {
        const char c = at(m_position);
        if (isLineEnd(c))
            break;
        ++m_position;
        if (c == '\\' && at(m_position) == '"')
            ++m_position;
        else if (c == '"')
            break;
    }
    if (!m_dialect3)
        m_kind = SqlSynKind::String;
    else
        m_kind = IsLinkName(GetToken()) ? SqlSynKind::Link : SqlSynKind::Identifier;
}

void TIBwmSQLSyn::scanIdentifier()
{
    while (isIdentifierChar(at(m_position)))
        ++m_position;
    const QByteArrayView word = GetToken();
    // Reserved words win over links, so an object named like one is not painted as a link when
    // written unquoted.
    if (m_reserved.contains(word))
        m_kind = SqlSynKind::ReservedWord;
    else
        m_kind = IsLinkName(word) ? SqlSynKind::Link : SqlSynKind::Identifier;
}

} // namespace sql

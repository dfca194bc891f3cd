#include "SqlObjectScanner.h"

namespace model {

namespace {

// The words that end a FROM list at its own depth.
bool endsFromList(const QString& word)
{
    static const QSet<QString> words{QStringLiteral("WHERE"), QStringLiteral("GROUP"), QStringLiteral("HAVING"),
                                     QStringLiteral("UNION"), QStringLiteral("PLAN"), QStringLiteral("ORDER"),
                                     QStringLiteral("FOR"), QStringLiteral("INTO")};
    return words.contains(word);
}

} // namespace

SqlObjectScanner::SqlObjectScanner(const QString& sqlText)
    : m_stream(sqlText.toUtf8()), m_lex(m_stream)
{
}

TSQLObjects SqlObjectScanner::run()
{
    for (;;) {
        const Token token = next();
        if (token.kind == TLexTokenKind::End)
            break;
        if (token.kind == TLexTokenKind::Delimiter)
            handleDelimiter(token);
        else if (token.kind == TLexTokenKind::Keyword)
            handleKeyword(token);
        else if (isName(token))
            handleName(token);
    }
    return m_objects;
}

// Comments are passed over here, so that one between two words never takes a word's place.
SqlObjectScanner::Token SqlObjectScanner::next()
{
    Token token;
    if (m_peeked) {
        token = *m_peeked;
        m_peeked.reset();
    } else {
        TLexTokenKind kind;
        while ((kind = m_lex.NextToken()) == TLexTokenKind::Comment) {
        }
        token.kind = kind;
        if (kind != TLexTokenKind::End) {
            token.word = m_lex.Token();
            token.name = m_lex.TokenName();
        }
    }
    m_previous[1] = m_previous[0];
    m_previous[0] = m_current;
    m_current = token;
    return token;
}

const SqlObjectScanner::Token& SqlObjectScanner::peek()
{
    if (!m_peeked) {
        const Token current = m_current;
        const Token previous0 = m_previous[0];
        const Token previous1 = m_previous[1];
        m_peeked = next();
        m_current = current;
        m_previous[0] = previous0;
        m_previous[1] = previous1;
    }
    return *m_peeked;
}

bool SqlObjectScanner::nextIsKeyword(const char* keyword)
{
    if (!isKeyword(peek(), keyword))
        return false;
    next();
    return true;
}

// The name after the keyword (DELETE FROM x, INSERT INTO x); the keyword is left for the main
// scan when another word follows, as in a trigger header's "AFTER INSERT OR UPDATE".
std::optional<QString> SqlObjectScanner::nameAfter(const char* keyword)
{
    if (!nextIsKeyword(keyword) || !isName(peek()))
        return std::nullopt;
    return next().name;
}

// A double-quoted name, but not a stray character or an unclosed quote, which the tokenizer
// reports with the same kind.
bool SqlObjectScanner::isName(const Token& token)
{
    if (token.kind == TLexTokenKind::Identifier)
        return true;
    return token.kind == TLexTokenKind::Other && token.word.size() >= 2 && token.word.startsWith(u'"')
           && token.word.endsWith(u'"');
}

bool SqlObjectScanner::isKeyword(const Token& token, const char* keyword)
{
    return token.kind == TLexTokenKind::Keyword && token.word == QLatin1String(keyword);
}

SqlObjectScanner::SelectFrame* SqlObjectScanner::currentFrame()
{
    if (m_frames.empty() || m_frames.back().depth != m_depth)
        return nullptr;
    return &m_frames.back();
}

void SqlObjectScanner::handleDelimiter(const Token& token)
{
    SelectFrame* frame = currentFrame();
    if (token.word == u"(") {
        // A derived table: its own SELECT is scanned inside, and its alias is no object.
        if (frame && frame->state == FromState::ExpectName)
            frame->state = FromState::AfterName;
        // "name AS (" defines a common table of a WITH clause.
        if (isKeyword(m_previous[0], "AS") && isName(m_previous[1]))
            m_commonTableNames.insert(m_previous[1].name);
        ++m_depth;
    } else if (token.word == u")") {
        m_depth = qMax(0, m_depth - 1);
        while (!m_frames.empty() && m_frames.back().depth > m_depth)
            m_frames.pop_back();
    } else if (token.word == u";") {
        m_frames.clear();
        m_depth = 0;
        m_commonTableNames.clear();
    } else if (token.word == u"," && frame && frame->state == FromState::AfterName) {
        frame->state = FromState::ExpectName;
    }
}

void SqlObjectScanner::handleKeyword(const Token& token)
{
    if (handleFromListKeyword(token))
        return;
    if (token.word == u"SELECT") {
        m_frames.push_back({m_depth, FromState::AwaitFrom});
    } else if (token.word == u"DELETE") {
        if (const auto name = nameAfter("FROM"))
            addUsage(*name, SqlObjectKind::Table, SqlUsage::Delete);
    } else if (token.word == u"INSERT") {
        if (const auto name = nameAfter("INTO"))
            addUsage(*name, SqlObjectKind::Table, SqlUsage::Insert);
    } else if (token.word == u"UPDATE") {
        handleUpdate();
    } else if (token.word == u"EXECUTE") {
        if (const auto name = nameAfter("PROCEDURE"))
            addUsage(*name, SqlObjectKind::Procedure, SqlUsage::Execute);
    }
}

// The FROM of a SELECT at its own depth opens its list; JOIN and "," name one more source.
bool SqlObjectScanner::handleFromListKeyword(const Token& token)
{
    SelectFrame* frame = currentFrame();
    if (!frame)
        return false;
    if (frame->state == FromState::AwaitFrom && token.word == u"FROM") {
        frame->state = FromState::ExpectName;
        return true;
    }
    if (frame->state != FromState::AfterName)
        return false;
    if (token.word == u"JOIN") {
        frame->state = FromState::ExpectName;
        return true;
    }
    if (endsFromList(token.word)) {
        m_frames.pop_back();
        return true;
    }
    return false;
}

// A source of a FROM list: a procedure when arguments follow, else a table or view (a
// procedure without arguments looks like a table to a scan that knows no catalogue).
void SqlObjectScanner::handleName(const Token& token)
{
    SelectFrame* frame = currentFrame();
    if (!frame || frame->state != FromState::ExpectName)
        return;
    frame->state = FromState::AfterName;
    const Token& following = peek();
    if (following.kind == TLexTokenKind::Delimiter && following.word == u"(")
        addUsage(token.name, SqlObjectKind::Procedure, SqlUsage::Execute);
    else
        addUsage(token.name, SqlObjectKind::Table, SqlUsage::Select);
}

// UPDATE x, and UPDATE OR INSERT INTO x, which both updates and inserts.
void SqlObjectScanner::handleUpdate()
{
    if (isName(peek())) {
        addUsage(next().name, SqlObjectKind::Table, SqlUsage::Update);
        return;
    }
    if (!nextIsKeyword("OR") || !nextIsKeyword("INSERT"))
        return;
    if (const auto name = nameAfter("INTO")) {
        addUsage(*name, SqlObjectKind::Table, SqlUsage::Update);
        addUsage(*name, SqlObjectKind::Table, SqlUsage::Insert);
    }
}

void SqlObjectScanner::addUsage(const QString& name, SqlObjectKind kind, SqlUsage usage)
{
    if (kind == SqlObjectKind::Table && m_commonTableNames.contains(name))
        return;
    m_objects.AddUsage(name, kind, usage);
}

} // namespace model

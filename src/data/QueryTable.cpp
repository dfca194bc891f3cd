/*
 * Turns a statement into a flat list of tokens, each with its parenthesis depth, and checks that
 * list from left to right to find the one table the rows come from. The depth lets the checks tell
 * the outer query's words from those inside subqueries and calls without a real parser.
 * FindQueryTable looks at the first word, the select list, the table name with its alias, and last
 * the clauses behind them. The first check that fails supplies the reason and ends the search.
 */
#include "QueryTable.h"

#include "model/TLex.h"
#include "model/TMyStream.h"

#include <QSet>
#include <vector>

namespace data {

namespace {

using model::TLexTokenKind;

// A bracket and its partner carry the same depth, and what lies between them carries one more.
struct Token {
    TLexTokenKind kind;
    QString upper; // folded text of keywords and names
    QString name;  // the name it stands for (quotes removed, or upper-cased)
    int depth;     // parentheses open before it
};

std::vector<Token> tokenize(const QString& sql)
{
    const model::TMyStream stream(sql.toUtf8());
    model::TLex lex(stream);
    std::vector<Token> tokens;
    int depth = 0;
    for (TLexTokenKind kind = lex.NextToken(); kind != TLexTokenKind::End; kind = lex.NextToken()) {
        if (kind == TLexTokenKind::Comment)
            continue;
        const QString upper = lex.Token();
        // The depth falls before a closing bracket is stored and rises after an opening one, so a
        // ( b ) c gets the depths 0 0 1 0 0. A stray closing bracket leaves it at 0, not below.
        if (kind == TLexTokenKind::Delimiter && upper == QLatin1String(")"))
            depth = std::max(0, depth - 1);
        tokens.push_back({kind, upper, lex.TokenName(), depth});
        if (kind == TLexTokenKind::Delimiter && upper == QLatin1String("("))
            ++depth;
    }
    return tokens;
}

// Accepts both kinds, so it does not matter whether the lexer knows the word as a keyword. A
// quoted name keeps its quotes in `upper` and therefore never matches a bare word.
bool isWord(const Token& token, const char* word)
{
    return (token.kind == TLexTokenKind::Keyword || token.kind == TLexTokenKind::Identifier)
        && token.upper == QLatin1String(word);
}

bool isDelimiter(const Token& token, const char* text)
{
    return token.kind == TLexTokenKind::Delimiter && token.upper == QLatin1String(text);
}

// The size test turns away a pair of quotes with nothing between them. Keywords pass as names, so
// a caller that must not swallow a clause word has to exclude it itself.
bool isName(const Token& token)
{
    return token.kind == TLexTokenKind::Identifier || token.kind == TLexTokenKind::Keyword
        || (token.kind == TLexTokenKind::Other && token.upper.startsWith(QLatin1Char('"'))
            && token.upper.size() > 2 && token.upper.endsWith(QLatin1Char('"')));
}

QueryTable readOnly(const QString& reason)
{
    return {{}, reason};
}

const QSet<QString>& aggregates()
{
    static const QSet<QString> names{QStringLiteral("COUNT"), QStringLiteral("SUM"), QStringLiteral("AVG"),
                                     QStringLiteral("MIN"), QStringLiteral("MAX"), QStringLiteral("LIST")};
    return names;
}

const QSet<QString>& joinWords()
{
    static const QSet<QString> words{QStringLiteral("JOIN"), QStringLiteral("LEFT"), QStringLiteral("RIGHT"),
                                     QStringLiteral("INNER"), QStringLiteral("FULL"), QStringLiteral("OUTER"),
                                     QStringLiteral("CROSS"), QStringLiteral("NATURAL")};
    return words;
}

// Words that may end the FROM clause of an editable query.
const QSet<QString>& clauseEnds()
{
    static const QSet<QString> words{QStringLiteral("WHERE"), QStringLiteral("ORDER"), QStringLiteral("PLAN"),
                                     QStringLiteral("ROWS"), QStringLiteral("FOR"), QStringLiteral("WITH")};
    return words;
}

// The select list: no DISTINCT at its start, no aggregate outside a subquery.
QString checkSelectList(const std::vector<Token>& tokens, size_t from, size_t to)
{
    size_t index = from;
    // FIRST n / SKIP n (a number, a parameter or a parenthesised expression).
    while (index < to && (isWord(tokens[index], "FIRST") || isWord(tokens[index], "SKIP"))) {
        // In FIRST (5 + 1) both brackets have this depth and the tokens between them a greater
        // one, so the loop stops on the closing bracket and the step after it moves past. `index`
        // may end beyond `to`, which the tests below allow for.
        const int depth = tokens[index].depth;
        ++index;
        if (index < to && isDelimiter(tokens[index], "(")) {
            ++index;
            while (index < to && tokens[index].depth > depth)
                ++index;
            ++index;
        } else {
            ++index;
        }
    }
    if (index < to && isWord(tokens[index], "DISTINCT"))
        return QStringLiteral("The result is read-only: it selects distinct rows.");
    // -1 means outside a subquery; otherwise it is the depth of the subquery's SELECT. Its closing
    // bracket is the first token with a smaller depth and ends the skipping, so (select count(*)
    // from B) passes while an outer count(*) does not.
    int subqueryDepth = -1;
    for (size_t i = index; i < to; ++i) {
        const Token& token = tokens[i];
        if (subqueryDepth >= 0) {
            if (token.depth < subqueryDepth)
                subqueryDepth = -1;
            else
                continue;
        }
        if (isWord(token, "SELECT") && token.depth > 0) {
            subqueryDepth = token.depth;
            continue;
        }
        // The bracket must follow directly, so a plain column that is named like an aggregate does
        // not make the result read-only.
        if (aggregates().contains(token.upper) && token.kind != TLexTokenKind::Other && i + 1 < to
            && isDelimiter(tokens[i + 1], "("))
            return QStringLiteral("The result is read-only: it holds aggregates.");
    }
    return {};
}

} // namespace

QueryTable FindQueryTable(const QString& sql)
{
    const std::vector<Token> tokens = tokenize(sql);
    if (tokens.empty() || !isWord(tokens.front(), "SELECT"))
        return readOnly(QStringLiteral("The result is read-only: the statement is no SELECT."));

    size_t from = tokens.size();
    for (size_t i = 1; i < tokens.size(); ++i) {
        // Depth 0 passes over the FROM in EXTRACT(YEAR FROM D) and those of subqueries in the
        // select list.
        if (tokens[i].depth == 0 && isWord(tokens[i], "FROM")) {
            from = i;
            break;
        }
    }
    if (from == tokens.size())
        return readOnly(QStringLiteral("The result is read-only: the statement reads no table."));
    if (const QString reason = checkSelectList(tokens, 1, from); !reason.isEmpty())
        return readOnly(reason);

    size_t index = from + 1;
    if (index >= tokens.size() || isDelimiter(tokens[index], "("))
        return readOnly(QStringLiteral("The result is read-only: it reads a derived table."));
    if (!isName(tokens[index]))
        return readOnly(QStringLiteral("The result is read-only: no table name follows FROM."));
    const QString table = tokens[index].name;
    ++index;
    if (index < tokens.size() && isDelimiter(tokens[index], "("))
        return readOnly(QStringLiteral("The result is read-only: it reads a procedure."));
    // An alias, with or without AS.
    if (index < tokens.size() && isWord(tokens[index], "AS"))
        ++index;
    // Clause and join words must stay unread here: in FROM A WHERE the WHERE would otherwise pass
    // for an alias, and the loop below would start one token too late.
    if (index < tokens.size() && isName(tokens[index]) && !clauseEnds().contains(tokens[index].upper)
        && !joinWords().contains(tokens[index].upper) && !isWord(tokens[index], "UNION")
        && !isWord(tokens[index], "GROUP") && !isWord(tokens[index], "HAVING"))
        ++index;

    for (size_t i = index; i < tokens.size(); ++i) {
        const Token& token = tokens[i];
        if (token.depth > 0)
            continue;
        // A second source can only begin right behind the table and its alias. A comma further on,
        // as in ORDER BY A, B, separates other things and must not refuse the query.
        if (i == index) {
            if (isDelimiter(token, ","))
                return readOnly(QStringLiteral("The result is read-only: it reads more than one table."));
            if (joinWords().contains(token.upper))
                return readOnly(QStringLiteral("The result is read-only: it joins tables."));
            if (!clauseEnds().contains(token.upper) && !isDelimiter(token, ";") && !isWord(token, "UNION")
                && !isWord(token, "GROUP") && !isWord(token, "HAVING"))
                return readOnly(QStringLiteral("The result is read-only: its FROM clause is not one table."));
        }
        if (isWord(token, "UNION"))
            return readOnly(QStringLiteral("The result is read-only: it is a union."));
        if (isWord(token, "GROUP") || isWord(token, "HAVING"))
            return readOnly(QStringLiteral("The result is read-only: it groups rows."));
    }
    return {table, {}};
}

} // namespace data

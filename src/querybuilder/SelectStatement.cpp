/*
 * Cuts SELECT text into clauses and takes the FROM clause and its join conditions apart, working
 * on token positions rather than on characters. splitStatement comes first: it checks that the
 * parentheses balance and records each clause as a range of the statement's tokens. readFrom then
 * turns the FROM range into tables with their joins, reading each name through readTableRef, and
 * readJoinComparisons breaks one join's condition into single comparisons. Whatever does not fit
 * ends in refuse, which throws, so a caller gets either a complete result or an exception.
 */
#include "SelectStatement.h"

#include "NameQuoting.h"
#include "QueryBuilderError.h"

namespace querybuilder {

namespace {

// A value that may follow FIRST, SKIP, ROWS, OFFSET: the clause, not a column of that name.
bool startsValue(const SqlTokens& tokens, qsizetype at)
{
    if (at >= tokens.size())
        return false;
    const SqlToken& token = tokens.at(at);
    return token.kind == SqlToken::Number || token.kind == SqlToken::Parameter || token.is("(");
}

// Tells where a table or an ON condition ends and the next join begins. Only unquoted words count,
// so a quoted name spelled like a join word remains a name.
bool startsJoin(const SqlTokens& tokens, qsizetype at)
{
    if (at >= tokens.size() || tokens.at(at).kind != SqlToken::Word)
        return false;
    const QString& word = tokens.at(at).text;
    if (word == QLatin1String("JOIN"))
        return true;
    // LEFT(...) and RIGHT(...) are functions.
    return (word == QLatin1String("INNER") || word == QLatin1String("LEFT") || word == QLatin1String("RIGHT")
            || word == QLatin1String("FULL") || word == QLatin1String("CROSS") || word == QLatin1String("NATURAL"))
           && !isSymbolAt(tokens, at + 1, "(");
}

// Comparing the partner of the first parenthesis with the last token matters: (a = b) AND (c = d)
// begins and ends with parentheses, but the first one closes midway, so the text is not wrapped.
bool wrappedInParentheses(const SqlTokens& tokens)
{
    return tokens.size() >= 2 && tokens.front().is("(") && closingParenthesis(tokens, 0) == tokens.size() - 1;
}

// Reads one table from position k and leaves k on the first token after it. For P(1, 2) AS X, k
// goes from 0 past the name to 1, past the closing parenthesis to 6, past AS to 7 and past the
// alias to 8.
TableRef readTableRef(const SqlTokens& t, qsizetype& k)
{
    if (k >= t.size())
        refuse(QStringLiteral("A JOIN in FROM names no table."));
    if (t.at(k).is("(")) {
        if (isWordAt(t, k + 1, "SELECT"))
            refuse(QStringLiteral("A derived table (SELECT ...) in FROM cannot be shown in the diagram: it holds tables, "
                                  "views and procedures."));
        refuse(QStringLiteral("Parentheses in FROM cannot be shown in the diagram: write the joins one after another."));
    }
    const SqlToken& name = t.at(k);
    if (isWord(name, "LATERAL"))
        refuse(QStringLiteral("LATERAL cannot be shown in the diagram."));
    if (!name.isName() || (name.kind == SqlToken::Word && isExpressionKeyword(name.text)))
        refuse(QStringLiteral("%1 in FROM is not the name of a table, view or procedure.").arg(name.text));
    if (isSymbolAt(t, k + 1, "."))
        refuse(QStringLiteral("%1: procedures of packages cannot be shown in the diagram.")
                   .arg(renderTokens(t, k, std::min(t.size(), k + 3))));
    TableRef ref;
    // The spelling in the text is kept beside the unquoted name, since messages quote the first
    // while objectName holds the name without its quotes.
    ref.written = name.text;
    ref.objectName = name.kind == SqlToken::QuotedName ? UnquoteName(name.text) : name.text;
    ++k;
    if (isSymbolAt(t, k, "(")) {
        const qsizetype close = closingParenthesis(t, k);
        ref.hasArguments = true;
        // P() gets hasArguments with an empty list, which keeps it distinct from a plain P.
        if (close > k + 1)
            ref.arguments = splitAtCommas(t, k + 1, close);
        k = close + 1;
    }
    if (isWordAt(t, k, "AS"))
        ++k;
    // An alias may come without AS, so the words that can follow a table have to be ruled out
    // first; otherwise B ON ... would take ON as the alias of B.
    if (k < t.size() && t.at(k).isName() && !startsJoin(t, k) && !isWord(t.at(k), "ON") && !isWord(t.at(k), "USING")
        && !(t.at(k).kind == SqlToken::Word && isExpressionKeyword(t.at(k).text))) {
        ref.alias = t.at(k).text;
        // The alias is stored as written, quotes included, unlike objectName.
        ++k;
    } else if (isWordAt(t, k - 1, "AS")) {
        refuse(QStringLiteral("AS after %1 in FROM gives no alias.").arg(ref.written));
    }
    return ref;
}

const QString NotSelect = QStringLiteral("Given statement is not SELECT clause");

} // namespace

// Callers rely on this not returning: they index tokens or use positions right after a failed
// check would have thrown.
[[noreturn]] void refuse(const QString& message)
{
    throw QueryBuilderError(message);
}

// The kind is tested as well as the text, so a quoted name such as "ON" is not taken for the
// keyword. The text comparison is case-sensitive, and the words passed in are upper case.
bool isWord(const SqlToken& token, const char* word)
{
    return token.kind == SqlToken::Word && token.text == QLatin1String(word);
}

bool isWordAt(const SqlTokens& tokens, qsizetype at, const char* word)
{
    // Positions before the start are allowed and give false: splitStatement looks two tokens back
    // from i = 1, which is -1.
    return at >= 0 && at < tokens.size() && isWord(tokens.at(at), word);
}

bool isSymbolAt(const SqlTokens& tokens, qsizetype at, const char* symbol)
{
    return at >= 0 && at < tokens.size() && tokens.at(at).kind == SqlToken::Symbol && tokens.at(at).is(symbol);
}

bool isComparison(const SqlToken& token)
{
    static const QStringList signs{QStringLiteral("="),  QStringLiteral("<>"), QStringLiteral("!="), QStringLiteral("^="),
                                   QStringLiteral("~="), QStringLiteral("<"),  QStringLiteral(">"),  QStringLiteral("<="),
                                   QStringLiteral(">="), QStringLiteral("!<"), QStringLiteral("!>"), QStringLiteral("^<"),
                                   QStringLiteral("^>"), QStringLiteral("~<"), QStringLiteral("~>")};
    return token.kind == SqlToken::Symbol && signs.contains(token.text);
}

QString standardSign(const QString& sign)
{
    if (sign == QLatin1String("!=") || sign == QLatin1String("^=") || sign == QLatin1String("~="))
        return QStringLiteral("<>");
    if (sign == QLatin1String("!<") || sign == QLatin1String("^<") || sign == QLatin1String("~<"))
        return QStringLiteral(">=");
    if (sign == QLatin1String("!>") || sign == QLatin1String("^>") || sign == QLatin1String("~>"))
        return QStringLiteral("<=");
    return sign;
}

// Walks the tokens once and notes where each clause starts. SELECT ID FROM T WHERE X = 1 has eight
// tokens and gives select [1, 2), from [3, 4) and where [5, 8); the clause keywords themselves lie
// in no range.
Statement splitStatement(const QString& text)
{
    Statement s;
    s.tokens = tokenizeSql(text);
    SqlTokens& t = s.tokens;
    // Semicolons at the end are dropped first, so that one met later in the walk does separate two
    // statements.
    while (!t.isEmpty() && t.back().is(";"))
        t.removeLast();
    if (t.isEmpty())
        refuse(NotSelect);
    if (isWord(t.front(), "WITH"))
        refuse(QStringLiteral("WITH ... SELECT (a common table expression) cannot be shown in the diagram: it holds "
                              "one SELECT on tables, views and procedures."));
    if (t.front().is("("))
        refuse(QStringLiteral("A SELECT in parentheses cannot be shown in the diagram: it holds one SELECT, "
                              "not a union of several."));
    if (!isWord(t.front(), "SELECT"))
        refuse(NotSelect);
    s.select.from = 1;
    Range* current = &s.select;
    int lastOrder = 0;
    int depth = 0;
    auto start = [&](Range& range, int order, qsizetype at, qsizetype skip, const QString& name) {
        // The order numbers must rise strictly, so a repeated clause is refused too: a second
        // WHERE has order 2 while lastOrder is already 2.
        if (order <= lastOrder)
            refuse(QStringLiteral("%1 stands after a clause that comes later in a SELECT; the diagram cannot read "
                                  "the clauses out of order.")
                       .arg(name));
        lastOrder = order;
        // Starting a clause also ends the one before it. skip is the length of the keyword, 2 for
        // GROUP BY and ORDER BY, so the range starts at the clause's content.
        current->to = at;
        range.from = at + skip;
        current = &range;
    };
    for (qsizetype i = 1; i < t.size(); ++i) {
        const SqlToken& token = t.at(i);
        if (token.is("(")) {
            ++depth;
            continue;
        }
        if (token.is(")")) {
            if (--depth < 0)
                refuse(QStringLiteral("A closing parenthesis has no opening one."));
            continue;
        }
        // Words inside parentheses belong to a subselect or a function call, so the FROM of
        // EXTRACT(YEAR FROM D) does not start a clause.
        if (depth != 0)
            continue;
        if (token.is(";"))
            refuse(QStringLiteral("The text holds more than one statement; the diagram reads one SELECT."));
        if (token.kind != SqlToken::Word)
            continue;
        const QString& word = token.text;
        if (word == QLatin1String("FROM")) {
            // IS [NOT] DISTINCT FROM is a comparison, not the clause.
            if (isWordAt(t, i - 1, "DISTINCT") && (isWordAt(t, i - 2, "IS") || isWordAt(t, i - 2, "NOT")))
                continue;
            start(s.from, 1, i, 1, word);
        } else if (word == QLatin1String("WHERE")) {
            start(s.where, 2, i, 1, word);
        } else if (word == QLatin1String("GROUP") && isWordAt(t, i + 1, "BY")) {
            start(s.groupBy, 3, i, 2, QStringLiteral("GROUP BY"));
        } else if (word == QLatin1String("HAVING")) {
            start(s.having, 4, i, 1, word);
        } else if (word == QLatin1String("ORDER") && isWordAt(t, i + 1, "BY")) {
            start(s.orderBy, 5, i, 2, QStringLiteral("ORDER BY"));
        } else if (word == QLatin1String("UNION")) {
            refuse(QStringLiteral("UNION cannot be shown in the diagram: it holds one SELECT, not the union of "
                                  "several."));
        } else if (word == QLatin1String("PLAN")) {
            // These words are refused only with what follows them in a row limit; a column named
            // ROWS can still be read.
            refuse(QStringLiteral("PLAN cannot be shown in the diagram: it has no place for a plan."));
        } else if ((word == QLatin1String("ROWS") || word == QLatin1String("OFFSET") || word == QLatin1String("FETCH"))
                   && (startsValue(t, i + 1) || isWordAt(t, i + 1, "FIRST") || isWordAt(t, i + 1, "NEXT"))) {
            refuse(QStringLiteral("%1 cannot be shown in the diagram: it has no place for a row limit.").arg(word));
        } else if (word == QLatin1String("FOR") && isWordAt(t, i + 1, "UPDATE")) {
            refuse(QStringLiteral("FOR UPDATE cannot be shown in the diagram."));
        } else if (word == QLatin1String("WITH") && isWordAt(t, i + 1, "LOCK")) {
            refuse(QStringLiteral("WITH LOCK cannot be shown in the diagram."));
        } else if (word == QLatin1String("INTO")) {
            refuse(QStringLiteral("SELECT ... INTO belongs in a procedure; the diagram reads a plain SELECT."));
        }
    }
    if (depth != 0)
        refuse(QStringLiteral("A parenthesis is not closed."));
    // No later keyword ends the last clause, so it is closed at the end of the tokens.
    current->to = t.size();
    qsizetype i = s.select.from;
    // Steps over DISTINCT and ALL so that the select range starts at the first column. FIRST and
    // SKIP count as a row limit only before a value; otherwise the loop stops and they remain part
    // of the list.
    for (; i < s.select.to; ++i) {
        if ((isWord(t.at(i), "FIRST") || isWord(t.at(i), "SKIP")) && startsValue(t, i + 1))
            refuse(QStringLiteral("%1 cannot be shown in the diagram: it has no place for a row limit.").arg(t.at(i).text));
        if (isWord(t.at(i), "DISTINCT"))
            s.distinct = true;
        else if (!isWord(t.at(i), "ALL"))
            break;
    }
    s.select.from = i;
    if (s.select.empty())
        refuse(QStringLiteral("The select list is empty."));
    // present and empty differ: a missing clause has from = -1, while a keyword with nothing after
    // it gives a range that is present but empty. Only the select list and FROM are tested for
    // emptiness here.
    if (!s.from.present())
        refuse(QStringLiteral("The statement has no FROM clause."));
    if (s.from.empty())
        refuse(QStringLiteral("The FROM clause names no table."));
    return s;
}

// Expects the range of a statement that splitStatement accepted. A JOIN B ON ... CROSS JOIN C
// gives two items, A with its join to B, and C alone, just as a comma before C would.
QList<FromItem> readFrom(const SqlTokens& tokens, const Range& range)
{
    QList<FromItem> items;
    for (const SqlTokens& part : splitAtCommas(tokens, range.from, range.to)) {
        if (part.isEmpty())
            refuse(QStringLiteral("The FROM clause holds an empty item between two commas."));
        qsizetype k = 0;
        FromItem item;
        item.root = readTableRef(part, k);
        while (k < part.size()) {
            // A condition runs up to the next join or the end of the item, so this can fail only
            // directly after a table without a condition, as for the second name in T X Y.
            if (!startsJoin(part, k))
                refuse(QStringLiteral("%1 in FROM cannot be read: a table is followed by a join or a comma.")
                           .arg(renderTokens(part, k, part.size())));
            // A plain JOIN keeps this value; otherwise the word before JOIN replaces it and OUTER
            // is dropped, so LEFT OUTER JOIN is stored as LEFT.
            QString word = QStringLiteral("INNER");
            if (isWord(part.at(k), "NATURAL"))
                refuse(QStringLiteral("NATURAL JOIN cannot be shown in the diagram: write the join with ON."));
            if (isWord(part.at(k), "CROSS")) {
                if (!isWordAt(part, k + 1, "JOIN"))
                    refuse(QStringLiteral("CROSS in FROM is not followed by JOIN."));
                k += 2;
                // The item so far is stored before it is replaced, and later joins attach to the
                // table after CROSS JOIN.
                items.append(item);
                item = FromItem{readTableRef(part, k), {}};
                continue;
            }
            if (!isWord(part.at(k), "JOIN")) {
                word = part.at(k).text;
                ++k;
                if (isWordAt(part, k, "OUTER"))
                    ++k;
                if (!isWordAt(part, k, "JOIN"))
                    refuse(QStringLiteral("%1 in FROM is not followed by JOIN.").arg(word));
            }
            ++k;
            JoinPart join;
            join.word = word;
            join.table = readTableRef(part, k);
            if (isWordAt(part, k, "USING"))
                refuse(QStringLiteral("JOIN ... USING cannot be shown in the diagram: write the join with ON."));
            // ON must follow its table at once, so nested joins such as A JOIN B JOIN C ON ... ON
            // ... are refused here.
            if (!isWordAt(part, k, "ON"))
                refuse(QStringLiteral("The join of %1 has no ON condition.").arg(join.table.written));
            const qsizetype conditionStart = ++k;
            int depth = 0;
            // A join inside a subselect of the condition does not end it, because join words count
            // only outside parentheses.
            while (k < part.size() && (depth > 0 || !startsJoin(part, k))) {
                if (part.at(k).is("("))
                    ++depth;
                else if (part.at(k).is(")"))
                    --depth;
                ++k;
            }
            join.condition = sliceTokens(part, conditionStart, k);
            if (join.condition.isEmpty())
                refuse(QStringLiteral("The join of %1 has an empty ON condition.").arg(join.table.written));
            item.joins.append(join);
        }
        items.append(item);
    }
    return items;
}

// Appends to out from left to right, going into parenthesised groups by recursion. If it refuses,
// out may already hold the comparisons read before.
void readJoinComparisons(const SqlTokens& condition, const QString& joined, QList<JoinComparison>& out)
{
    if (wrappedInParentheses(condition)) {
        readJoinComparisons(sliceTokens(condition, 1, condition.size() - 1), joined, out);
        return;
    }
    const QString whole = renderTokens(condition);
    auto notALink = [&](const QString& why) {
        refuse(QStringLiteral("The join condition of %1 cannot be shown as links: %2 (%3).").arg(joined, why, whole));
    };
    int depth = 0;
    qsizetype start = 0;
    qsizetype sign = -1;
    // Finishes the part from start up to end. For A.ID = B.ID AND A.K != B.K the AND is token 7,
    // so the first call takes left [0, 3) and right [4, 7); start becomes 8, and the last call, at
    // 15, stores the sign as <> while the text keeps !=.
    auto close = [&](qsizetype end) {
        SqlTokens part = sliceTokens(condition, start, end);
        if (part.isEmpty())
            notALink(QStringLiteral("a part of it is empty"));
        // This test must come before the one on sign: the comparison in a wrapped part lies inside
        // its parentheses, where the loop below does not record it.
        if (wrappedInParentheses(part)) {
            readJoinComparisons(sliceTokens(part, 1, part.size() - 1), joined, out);
        } else {
            if (sign < 0)
                notALink(QStringLiteral("%1 compares nothing").arg(renderTokens(part)));
            JoinComparison comparison{sliceTokens(condition, start, sign), standardSign(condition.at(sign).text),
                                      sliceTokens(condition, sign + 1, end), renderTokens(part)};
            out.append(comparison);
        }
        start = end + 1;
        sign = -1;
    };
    for (qsizetype i = 0; i < condition.size(); ++i) {
        const SqlToken& token = condition.at(i);
        if (token.is("("))
            ++depth;
        else if (token.is(")"))
            --depth;
        // Signs and words inside parentheses are passed over, so COALESCE(A.X, 0) = B.X has its
        // one sign at the outer level.
        if (depth != 0)
            continue;
        if (isWord(token, "AND")) {
            close(i);
        } else if (isWord(token, "OR") || isWord(token, "NOT")) {
            notALink(QStringLiteral("the links of a join all hold together (AND), %1 has no link").arg(token.text));
        } else if (isComparison(token)) {
            if (sign >= 0)
                notALink(QStringLiteral("two comparisons stand in one part"));
            sign = i;
        } else if (token.kind == SqlToken::Word && isExpressionKeyword(token.text)) {
            notALink(QStringLiteral("%1 is not a comparison of two columns").arg(token.text));
        }
    }
    // No AND follows the last part, so it is closed here; this also refuses a condition that ends
    // in AND, since that part is empty.
    close(condition.size());
}

} // namespace querybuilder

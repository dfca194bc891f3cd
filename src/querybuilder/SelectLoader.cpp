#include "SelectLoader.h"

#include "NameQuoting.h"
#include "ProcArguments.h"
#include "QueryBuilderError.h"
#include "QueryModel.h"
#include "SqlTokens.h"

#include <QSet>

#include <algorithm>

namespace querybuilder {

namespace {

[[noreturn]] void refuse(const QString& message)
{
    throw QueryBuilderError(message);
}

bool isWord(const SqlToken& token, const char* word)
{
    return token.kind == SqlToken::Word && token.text == QLatin1String(word);
}

bool isWordAt(const SqlTokens& tokens, qsizetype at, const char* word)
{
    return at >= 0 && at < tokens.size() && isWord(tokens.at(at), word);
}

bool isSymbolAt(const SqlTokens& tokens, qsizetype at, const char* symbol)
{
    return at >= 0 && at < tokens.size() && tokens.at(at).kind == SqlToken::Symbol && tokens.at(at).is(symbol);
}

// A value that may follow FIRST, SKIP, ROWS, OFFSET: the clause, not a column of that name.
bool startsValue(const SqlTokens& tokens, qsizetype at)
{
    if (at >= tokens.size())
        return false;
    const SqlToken& token = tokens.at(at);
    return token.kind == SqlToken::Number || token.kind == SqlToken::Parameter || token.is("(");
}

struct Range {
    qsizetype from = -1;
    qsizetype to = -1;
    bool present() const { return from >= 0; }
    bool empty() const { return to <= from; }
};

struct Statement {
    SqlTokens tokens;
    bool distinct = false;
    Range select;
    Range from;
    Range where;
    Range groupBy;
    Range having;
    Range orderBy;

    QString text(const Range& range) const { return renderTokens(tokens, range.from, range.to); }
};

const QString NotSelect = QStringLiteral("Given statement is not SELECT clause");

Statement splitStatement(const QString& text)
{
    Statement s;
    s.tokens = tokenizeSql(text);
    SqlTokens& t = s.tokens;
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
        if (order <= lastOrder)
            refuse(QStringLiteral("%1 stands after a clause that comes later in a SELECT; the diagram cannot read "
                                  "the clauses out of order.")
                       .arg(name));
        lastOrder = order;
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
    current->to = t.size();
    qsizetype i = s.select.from;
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
    if (!s.from.present())
        refuse(QStringLiteral("The statement has no FROM clause."));
    if (s.from.empty())
        refuse(QStringLiteral("The FROM clause names no table."));
    return s;
}

// FROM as written.

struct TableRef {
    QString written;    // the name as the text writes it
    QString objectName; // as the catalogue stores it
    QString alias;      // empty when none
    bool hasArguments = false;
    QList<SqlTokens> arguments;
};

struct JoinPart {
    QString word; // INNER, LEFT, RIGHT or FULL
    TableRef table;
    SqlTokens condition;
};

struct FromItem {
    TableRef root;
    QList<JoinPart> joins;
};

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
    if (!name.isName() || (name.kind == SqlToken::Word && isExpressionKeyword(name.text)))
        refuse(QStringLiteral("%1 in FROM is not the name of a table, view or procedure.").arg(name.text));
    if (isWord(name, "LATERAL"))
        refuse(QStringLiteral("LATERAL cannot be shown in the diagram."));
    if (isSymbolAt(t, k + 1, "."))
        refuse(QStringLiteral("%1: procedures of packages cannot be shown in the diagram.")
                   .arg(renderTokens(t, k, std::min(t.size(), k + 3))));
    TableRef ref;
    ref.written = name.text;
    ref.objectName = name.kind == SqlToken::QuotedName ? UnquoteName(name.text) : name.text;
    ++k;
    if (isSymbolAt(t, k, "(")) {
        const qsizetype close = closingParenthesis(t, k);
        ref.hasArguments = true;
        if (close > k + 1)
            ref.arguments = splitAtCommas(t, k + 1, close);
        k = close + 1;
    }
    if (isWordAt(t, k, "AS"))
        ++k;
    if (k < t.size() && t.at(k).isName() && !startsJoin(t, k) && !isWord(t.at(k), "ON") && !isWord(t.at(k), "USING")
        && !(t.at(k).kind == SqlToken::Word && isExpressionKeyword(t.at(k).text))) {
        ref.alias = t.at(k).text;
        ++k;
    } else if (isWordAt(t, k - 1, "AS")) {
        refuse(QStringLiteral("AS after %1 in FROM gives no alias.").arg(ref.written));
    }
    return ref;
}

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
            if (!startsJoin(part, k))
                refuse(QStringLiteral("%1 in FROM cannot be read: a table is followed by a join or a comma.")
                           .arg(renderTokens(part, k, part.size())));
            QString word = QStringLiteral("INNER");
            if (isWord(part.at(k), "NATURAL"))
                refuse(QStringLiteral("NATURAL JOIN cannot be shown in the diagram: write the join with ON."));
            if (isWord(part.at(k), "CROSS")) {
                if (!isWordAt(part, k + 1, "JOIN"))
                    refuse(QStringLiteral("CROSS in FROM is not followed by JOIN."));
                k += 2;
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
            if (!isWordAt(part, k, "ON"))
                refuse(QStringLiteral("The join of %1 has no ON condition.").arg(join.table.written));
            const qsizetype conditionStart = ++k;
            int depth = 0;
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

// One comparison of a join condition.
struct JoinComparison {
    SqlTokens left;
    QString sign;
    SqlTokens right;
    QString text;
};

bool isComparison(const SqlToken& token)
{
    static const QStringList signs{QStringLiteral("="),  QStringLiteral("<>"), QStringLiteral("!="), QStringLiteral("^="),
                                   QStringLiteral("~="), QStringLiteral("<"),  QStringLiteral(">"),  QStringLiteral("<="),
                                   QStringLiteral(">="), QStringLiteral("!<"), QStringLiteral("!>"), QStringLiteral("^<"),
                                   QStringLiteral("^>"), QStringLiteral("~<"), QStringLiteral("~>")};
    return token.kind == SqlToken::Symbol && signs.contains(token.text);
}

// The sign as the operator lists name it ("!=" is "<>", "!<" is ">=").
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

bool wrappedInParentheses(const SqlTokens& tokens)
{
    return tokens.size() >= 2 && tokens.front().is("(") && closingParenthesis(tokens, 0) == tokens.size() - 1;
}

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
    auto close = [&](qsizetype end) {
        SqlTokens part = sliceTokens(condition, start, end);
        if (part.isEmpty())
            notALink(QStringLiteral("a part of it is empty"));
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
    close(condition.size());
}

QString cannotShowOperator(const QString& name)
{
    return QStringLiteral("The operator %1 is not on the Criterions page's list of operators.").arg(name);
}

// A condition tree read from WHERE or HAVING text.
struct Parsed {
    std::unique_ptr<TnoxJXWhereRow> row;
    // A condition without parentheses, or a group made by AND or OR at this level.
    bool bare = true;
};

QString invertedCaption(const QString& caption)
{
    if (caption == QLatin1String("All"))
        return QStringLiteral("None");
    if (caption == QLatin1String("Any"))
        return QStringLiteral("Not all");
    if (caption == QLatin1String("None"))
        return QStringLiteral("All");
    return QStringLiteral("Any");
}

std::unique_ptr<TnoxJXWhereRow> groupOf(const QString& caption, std::vector<std::unique_ptr<TnoxJXWhereRow>> members)
{
    auto group = std::make_unique<TnoxJXWhereRow>();
    group->Caption = caption;
    group->Expanded = true;
    group->Operands.clear();
    for (auto& member : members) {
        member->Parent = group.get();
        group->Members.push_back(std::move(member));
    }
    return group;
}

class ConditionReader {
public:
    ConditionReader(const SqlTokens& tokens, qsizetype from, qsizetype to, const TOperatorList& operators, bool having)
        : m_t(tokens), m_at(from), m_end(to), m_operators(operators), m_having(having)
    {
    }

    Parsed readAll()
    {
        if (m_at >= m_end)
            refuse(QStringLiteral("%1 holds no condition.").arg(clauseName()));
        Parsed parsed = readOr();
        if (m_at < m_end)
            refuse(QStringLiteral("%1 in %2 cannot be read.").arg(renderTokens(m_t, m_at, m_end), clauseName()));
        return parsed;
    }

private:
    QString clauseName() const { return m_having ? QStringLiteral("HAVING") : QStringLiteral("WHERE"); }

    bool atWord(const char* word) const { return m_at < m_end && isWord(m_t.at(m_at), word); }

    Parsed readConnected(const char* word, const char* caption, Parsed (ConditionReader::*next)())
    {
        Parsed first = (this->*next)();
        if (!atWord(word))
            return first;
        std::vector<std::unique_ptr<TnoxJXWhereRow>> members;
        members.push_back(std::move(first.row));
        while (atWord(word)) {
            ++m_at;
            members.push_back((this->*next)().row);
        }
        return Parsed{groupOf(QString::fromLatin1(caption), std::move(members)), true};
    }

    Parsed readOr() { return readConnected("OR", "Any", &ConditionReader::readAnd); }
    Parsed readAnd() { return readConnected("AND", "All", &ConditionReader::readNot); }

    Parsed readNot()
    {
        if (!atWord("NOT"))
            return readPrimary();
        ++m_at;
        Parsed inner = readNot();
        if (inner.row->isGroup()) {
            inner.row->Caption = invertedCaption(inner.row->Caption);
        } else {
            std::vector<std::unique_ptr<TnoxJXWhereRow>> members;
            members.push_back(std::move(inner.row));
            inner.row = groupOf(QStringLiteral("None"), std::move(members));
        }
        inner.bare = false;
        return inner;
    }

    // Whether the token after a parenthesised part continues a value: then the part is an
    // operand, "(A + 1) = 2", not a group of conditions.
    bool continuesValue(qsizetype at) const
    {
        if (at >= m_end)
            return false;
        const SqlToken& token = m_t.at(at);
        if (isComparison(token) || token.is("+") || token.is("-") || token.is("*") || token.is("/") || token.is("||"))
            return true;
        return token.kind == SqlToken::Word && QStringList{"IS", "LIKE", "IN", "BETWEEN", "CONTAINING", "STARTING",
                                                           "SIMILAR", "NOT", "COLLATE"}.contains(token.text);
    }

    Parsed readPrimary()
    {
        if (m_at >= m_end)
            refuse(QStringLiteral("A condition is missing at the end of %1.").arg(clauseName()));
        if (m_t.at(m_at).is("(") && !isWordAt(m_t, m_at + 1, "SELECT")) {
            const qsizetype close = closingParenthesis(m_t, m_at);
            if (close > 0 && close < m_end && !continuesValue(close + 1)) {
                ConditionReader inner(m_t, m_at + 1, close, m_operators, m_having);
                Parsed content = inner.readAll();
                m_at = close + 1;
                if (content.bare)
                    return Parsed{std::move(content.row), false};
                std::vector<std::unique_ptr<TnoxJXWhereRow>> members;
                members.push_back(std::move(content.row));
                return Parsed{groupOf(QStringLiteral("All"), std::move(members)), false};
            }
        }
        return Parsed{readCondition(), true};
    }

    // Tokens from here to the first one that ends an operand at this level; CASE ... END and
    // parentheses are passed over.
    qsizetype operandEnd(qsizetype from, bool stopAtOperator, bool stopAtAnd = true) const
    {
        int depth = 0;
        for (qsizetype i = from; i < m_end; ++i) {
            const SqlToken& token = m_t.at(i);
            if (token.is("(") || isWord(token, "CASE")) {
                ++depth;
            } else if (token.is(")") || isWord(token, "END")) {
                --depth;
            } else if (depth == 0) {
                if ((stopAtAnd && isWord(token, "AND")) || isWord(token, "OR"))
                    return i;
                if (stopAtOperator && (isComparison(token) || isPredicateStart(i)))
                    return i;
            }
        }
        return m_end;
    }

    bool isPredicateStart(qsizetype i) const
    {
        const SqlToken& token = m_t.at(i);
        if (token.kind != SqlToken::Word)
            return false;
        static const QStringList words{QStringLiteral("IS"),         QStringLiteral("LIKE"),     QStringLiteral("IN"),
                                       QStringLiteral("BETWEEN"),    QStringLiteral("CONTAINING"),
                                       QStringLiteral("STARTING"),   QStringLiteral("SIMILAR")};
        if (words.contains(token.text))
            return true;
        return token.text == QLatin1String("NOT") && i + 1 < m_end && m_t.at(i + 1).kind == SqlToken::Word
               && words.contains(m_t.at(i + 1).text) && m_t.at(i + 1).text != QLatin1String("IS");
    }

    const TnoxJXOperator& operatorNamed(const QString& name) const
    {
        const TnoxJXOperator* op = m_operators.FindByName(name);
        if (!op)
            refuse(cannotShowOperator(name));
        return *op;
    }

    // An aggregate call of the whole run: its name, and its arguments through `arguments`.
    QString aggregateCall(const SqlTokens& run, QString& arguments) const
    {
        if (!m_having || run.size() < 3 || run.front().kind != SqlToken::Word || !aggregates().contains(run.front().text)
            || !run.at(1).is("(") || closingParenthesis(run, 1) != run.size() - 1)
            return {};
        arguments = renderTokens(run, 2, run.size() - 1);
        return run.front().text;
    }

    std::unique_ptr<TnoxJXWhereRow> readCondition()
    {
        const qsizetype start = m_at;
        const qsizetype leftEnd = operandEnd(start, true);
        if (leftEnd == start)
            refuse(QStringLiteral("A condition of %1 has no left side: %2.").arg(clauseName(), renderTokens(m_t, start, m_end)));
        auto row = std::make_unique<TnoxJXWhereRow>();
        const SqlTokens left = sliceTokens(m_t, start, leftEnd);
        QString arguments;
        const QString function = aggregateCall(left, arguments);
        if (function.isEmpty()) {
            row->FieldText = renderTokens(left);
        } else {
            row->FunctionName = function;
            row->FieldText = arguments;
        }
        if (leftEnd >= m_end || isWord(m_t.at(leftEnd), "AND") || isWord(m_t.at(leftEnd), "OR"))
            refuse(QStringLiteral("The condition %1 of %2 has no operator the Criterions page offers.")
                       .arg(renderTokens(left), clauseName()));
        m_at = leftEnd;
        readPredicate(*row, renderTokens(left));
        if (m_at < m_end && !atWord("AND") && !atWord("OR"))
            refuse(QStringLiteral("%1 in %2 cannot be read.").arg(renderTokens(m_t, start, m_end), clauseName()));
        return row;
    }

    void setOperator(TnoxJXWhereRow& row, const QString& name) const
    {
        row.Operator = operatorNamed(name);
        row.AdjustOperands();
    }

    // The rest of one operand; refused when empty.
    SqlTokens operand(const QString& condition, bool stopAtAnd = true)
    {
        const qsizetype end = operandEnd(m_at, false, stopAtAnd);
        if (end == m_at)
            refuse(QStringLiteral("The condition %1 of %2 has no operand.").arg(condition, clauseName()));
        SqlTokens run = sliceTokens(m_t, m_at, end);
        m_at = end;
        return run;
    }

    void readPredicate(TnoxJXWhereRow& row, const QString& left)
    {
        const SqlToken& token = m_t.at(m_at);
        if (isComparison(token)) {
            ++m_at;
            setOperator(row, standardSign(token.text));
            const SqlTokens right = operand(left + u' ' + token.text);
            QString arguments;
            const QString function = aggregateCall(right, arguments);
            if (!function.isEmpty() && row.Operands.size() == 1) {
                row.OperandFunction = function;
                row.Operands[0] = arguments;
            } else if (!row.Operands.isEmpty()) {
                row.Operands[0] = renderTokens(right);
            }
            return;
        }
        bool negated = false;
        if (isWord(token, "NOT")) {
            negated = true;
            ++m_at;
        }
        const QString word = m_t.at(m_at).text;
        const QString notWord = negated ? QStringLiteral("NOT ") : QString();
        ++m_at;
        if (word == QLatin1String("IS")) {
            const bool isNot = atWord("NOT");
            if (isNot)
                ++m_at;
            if (!atWord("NULL"))
                refuse(QStringLiteral("IS %1 in %2 cannot be shown on the Criterions page: it offers IS NULL and IS "
                                      "NOT NULL.")
                           .arg(renderTokens(m_t, m_at, std::min(m_end, m_at + 3)), clauseName()));
            ++m_at;
            setOperator(row, isNot ? QStringLiteral("IS NOT NULL") : QStringLiteral("IS NULL"));
            return;
        }
        if (word == QLatin1String("IN")) {
            if (m_at >= m_end || !m_t.at(m_at).is("("))
                refuse(QStringLiteral("IN in %1 is not followed by a list in parentheses.").arg(clauseName()));
            const qsizetype close = closingParenthesis(m_t, m_at);
            setOperator(row, notWord + QStringLiteral("IN"));
            QString list = renderTokens(m_t, m_at + 1, close);
            const QString prefix = row.Operator.Prefix.trimmed();
            const QString postfix = row.Operator.Postfix.trimmed();
            if (prefix.isEmpty() || postfix.isEmpty())
                list = renderTokens(m_t, m_at, close + 1);
            m_at = close + 1;
            if (!row.Operands.isEmpty())
                row.Operands[0] = list;
            return;
        }
        if (word == QLatin1String("BETWEEN")) {
            setOperator(row, notWord + QStringLiteral("BETWEEN"));
            const QString first = renderTokens(operand(left + QStringLiteral(" BETWEEN")));
            if (!atWord("AND"))
                refuse(QStringLiteral("BETWEEN in %1 has no AND.").arg(clauseName()));
            ++m_at;
            const QString second = renderTokens(operand(left + QStringLiteral(" BETWEEN")));
            if (row.Operands.size() == 2) {
                row.Operands[0] = first;
                row.Operands[1] = second;
            }
            return;
        }
        QString name = word;
        if (word == QLatin1String("STARTING")) {
            if (atWord("WITH"))
                ++m_at;
            name = QStringLiteral("STARTING WITH");
        } else if (word == QLatin1String("SIMILAR")) {
            refuse(QStringLiteral("SIMILAR TO in %1 cannot be shown on the Criterions page.").arg(clauseName()));
        }
        setOperator(row, notWord + name);
        const SqlTokens right = operand(left + u' ' + name);
        if (!row.Operands.isEmpty())
            row.Operands[0] = renderTokens(right);
    }

    const SqlTokens& m_t;
    qsizetype m_at;
    qsizetype m_end;
    const TOperatorList& m_operators;
    bool m_having;
};

// Fills the tree's root from the clause: a group becomes the root, a single condition its
// only member.
void loadTree(const SqlTokens& tokens, const Range& range, ConditionTree& tree, bool having)
{
    tree.ResetTree();
    if (!range.present())
        return;
    Parsed parsed = ConditionReader(tokens, range.from, range.to, tree.operators(), having).readAll();
    TnoxJXWhereRow& root = tree.root();
    if (parsed.row->isGroup()) {
        root.Caption = parsed.row->Caption;
        for (auto& member : parsed.row->Members) {
            member->Parent = &root;
            root.Members.push_back(std::move(member));
        }
    } else {
        parsed.row->Parent = &root;
        root.Members.push_back(std::move(parsed.row));
    }
    root.Expanded = true;
}

// Item and alias of one select-list entry.
struct SelectItem {
    SqlTokens expression;
    QString alias;
};

SelectItem splitAlias(const SqlTokens& item)
{
    const qsizetype n = item.size();
    if (n >= 3 && isWord(item.at(n - 2), "AS") && item.back().isName())
        return {sliceTokens(item, 0, n - 2), item.back().text};
    if (n >= 2 && item.back().isName() && !(item.back().kind == SqlToken::Word && isExpressionKeyword(item.back().text))) {
        const SqlToken& before = item.at(n - 2);
        const bool endsValue = before.kind == SqlToken::Number || before.kind == SqlToken::String
                               || before.kind == SqlToken::QuotedName || before.kind == SqlToken::Parameter
                               || before.is(")")
                               || (before.kind == SqlToken::Word
                                   && (!isExpressionKeyword(before.text) || before.text == QLatin1String("END")
                                       || before.text == QLatin1String("NULL") || before.text == QLatin1String("TRUE")
                                       || before.text == QLatin1String("FALSE")));
        if (endsValue)
            return {sliceTokens(item, 0, n - 1), item.back().text};
    }
    return {item, QString()};
}

class Loader {
public:
    Loader(const Statement& statement, QueryModel& model) : m_s(statement), m_model(model), m_diagram(model.diagram()) {}

    void run()
    {
        const QList<FromItem> items = readFrom(m_s.tokens, m_s.from);
        for (const FromItem& item : items)
            loadItem(item);
        m_model.refreshAvailableFields();
        const QStringList fromTyped = describeFrom(items);
        loadSelectList();
        loadTree(m_s.tokens, m_s.where, m_model.where(), false);
        loadTree(m_s.tokens, m_s.having, m_model.having(), true);
        loadOrder();
        verify(fromTyped);
    }

private:
    // Boxes.

    TnoxJXTable* addBox(const TableRef& ref)
    {
        std::optional<TableFields> fields;
        try {
            fields = m_model.provider ? m_model.provider(ref.objectName) : std::nullopt;
        } catch (const std::exception& error) {
            refuse(ref.written + QStringLiteral(": ") + QString::fromUtf8(error.what()));
        }
        if (!fields)
            refuse(QStringLiteral("Could not find table") + QStringLiteral(": ") + ref.written);
        TnoxJXTable* box = m_diagram.AddTable(ref.objectName, *fields);
        if (!box)
            refuse(QStringLiteral("The table %1 was not let into the diagram.").arg(ref.written));
        // The FROM order is kept: the new box goes behind those before it.
        m_diagram.sendToBack(box);
        const QString reference = ref.alias.isEmpty() ? box->TableName : ref.alias;
        const TnoxJXTable* other = m_diagram.FindTable(reference);
        if (other && other != box)
            refuse(QStringLiteral("%1 names two tables of the FROM clause; give each its own alias.").arg(reference));
        box->Alias = reference == box->TableName ? QString() : reference;
        loadArguments(ref, *box);
        return box;
    }

    void loadArguments(const TableRef& ref, TnoxJXTable& box)
    {
        std::vector<TnoxJXListItem*> parameters;
        for (const auto& row : box.Items)
            if (row->Kind == RowKind::Parameter)
                parameters.push_back(row.get());
        if (!box.IsProcedure) {
            if (ref.hasArguments)
                refuse(QStringLiteral("%1 is a table or view: it takes no arguments.").arg(ref.written));
            return;
        }
        if (qsizetype(parameters.size()) != ref.arguments.size())
            refuse(QStringLiteral("%1 takes %2 input parameters; the text gives %3.")
                       .arg(ref.written)
                       .arg(parameters.size())
                       .arg(ref.arguments.size()));
        for (std::size_t i = 0; i < parameters.size(); ++i) {
            const SqlTokens& argument = ref.arguments.at(qsizetype(i));
            const QString text = renderTokens(argument);
            // A box holds a value or its own placeholder: a literal, NULL, TRUE or FALSE, or
            // ":NAME" as the box writes it.
            const qsizetype first = argument.size() == 2 && (argument.front().is("-") || argument.front().is("+")) ? 1 : 0;
            const SqlToken* value = argument.size() == first + 1 ? &argument.at(first) : nullptr;
            const int index = box.indexOf(parameters[i]);
            const bool literal = value
                                 && (value->kind == SqlToken::Number
                                     || (first == 0
                                         && (value->kind == SqlToken::String || value->text == QLatin1String("?")
                                             || value->text == QLatin1Char(':') + ParamPlaceholderName(parameters[i]->FieldName, index)
                                             || (value->kind == SqlToken::Word
                                                 && QStringList{"NULL", "TRUE", "FALSE"}.contains(value->text)))));
            if (!literal || !assignProcArgument(*parameters[i], text))
                refuse(QStringLiteral("The argument %1 of %2 cannot be shown in the diagram: a procedure box takes "
                                      "values and its own placeholders (:%3).")
                           .arg(text, ref.written,
                                ParamPlaceholderName(parameters[i]->FieldName, box.indexOf(parameters[i]))));
        }
    }

    void loadItem(const FromItem& item)
    {
        std::vector<TnoxJXTable*> boxes{addBox(item.root)};
        for (const JoinPart& join : item.joins) {
            TnoxJXTable* joined = addBox(join.table);
            QList<JoinComparison> comparisons;
            readJoinComparisons(join.condition, join.table.written, comparisons);
            std::vector<TnoxJXTable*> candidates = boxes;
            candidates.push_back(joined);
            for (const JoinComparison& comparison : comparisons)
                addLink(comparison, joined, candidates, join.word);
            boxes.push_back(joined);
        }
    }

    void addLink(const JoinComparison& comparison, TnoxJXTable* joined, const std::vector<TnoxJXTable*>& candidates,
                 const QString& word)
    {
        const auto first = resolveField(comparison.left, candidates);
        const auto second = resolveField(comparison.right, candidates);
        auto notALink = [&](const QString& why) {
            refuse(QStringLiteral("The join condition %1 cannot be shown as a link: %2.").arg(comparison.text, why));
        };
        if (!first.second || !second.second)
            notALink(QStringLiteral("a link joins a column of one table to a column of another"));
        if (first.first == second.first)
            notALink(QStringLiteral("both columns belong to %1").arg(first.first->GetAliasOrName()));
        if (first.first != joined && second.first != joined)
            notALink(QStringLiteral("it does not name a column of %1, the table its JOIN brings in")
                         .arg(joined->GetAliasOrName()));
        const int index = operatorIndexOf(comparison.sign);
        if (index < 0)
            notALink(QStringLiteral("a link compares with =, <>, <, >, <= or >="));
        if (m_diagram.LinkExists(first.first, second.first, first.second, second.second))
            return;
        TnoxJXLink* link = m_diagram.AddLink(first.first, second.first, first.second, second.second);
        if (!link)
            notALink(QStringLiteral("the link was not let into the diagram"));
        link->OperatorIndex = link->LeftItem == first.second ? index : mirroredOperator(index);
        TnoxJXJoin& join = *link->Join;
        const TnoxJXTable* earlier = first.first == joined ? second.first : first.first;
        int kind = 0;
        if (word == QLatin1String("FULL"))
            kind = 3;
        else if (word == QLatin1String("LEFT"))
            kind = earlier == join.First ? 1 : 2;
        else if (word == QLatin1String("RIGHT"))
            kind = joined == join.First ? 1 : 2;
        join.JoinKind = kind;
    }

    // The box and the field row a column reference names, among the given boxes.
    std::pair<TnoxJXTable*, TnoxJXListItem*> resolveField(const SqlTokens& tokens,
                                                          const std::vector<TnoxJXTable*>& candidates) const
    {
        auto fieldOf = [](const TnoxJXTable* box, const QString& name) -> TnoxJXListItem* {
            TnoxJXListItem* row = box->FindItem(name);
            return row && row->Kind == RowKind::Field ? row : nullptr;
        };
        if (tokens.size() == 1 && tokens.front().isName()) {
            std::pair<TnoxJXTable*, TnoxJXListItem*> found{nullptr, nullptr};
            for (TnoxJXTable* box : candidates) {
                if (TnoxJXListItem* row = fieldOf(box, tokens.front().text)) {
                    if (found.second)
                        return {nullptr, nullptr}; // ambiguous
                    found = {box, row};
                }
            }
            return found;
        }
        if (tokens.size() == 3 && tokens.at(0).isName() && tokens.at(1).is(".") && tokens.at(2).isName()) {
            TnoxJXTable* box = m_diagram.FindTable(tokens.at(0).text);
            if (!box || std::find(candidates.begin(), candidates.end(), box) == candidates.end())
                return {nullptr, nullptr};
            TnoxJXListItem* row = fieldOf(box, tokens.at(2).text);
            return {row ? box : nullptr, row};
        }
        return {nullptr, nullptr};
    }

    std::vector<TnoxJXTable*> allBoxes() const
    {
        std::vector<TnoxJXTable*> boxes;
        for (const auto& box : m_diagram.boxes())
            boxes.push_back(box.get());
        return boxes;
    }

    // A column reference written the way the diagram names it; other text as read.
    QString canonical(const SqlTokens& tokens) const
    {
        const auto [box, row] = resolveField(tokens, allBoxes());
        return row ? box->GetAliasOrName() + QLatin1Char('.') + row->Name : renderTokens(tokens);
    }

    // The FROM clause as comparable lines: per item its tables in order, each join with its
    // word and its conditions (each written with the sides in a fixed order).
    QStringList describeFrom(const QList<FromItem>& items) const
    {
        QStringList lines;
        for (const FromItem& item : items) {
            bool outer = false;
            QStringList tables{referenceOf(item.root)};
            QStringList conditions;
            QStringList sequence;
            std::vector<TnoxJXTable*> boxes{m_diagram.FindTable(referenceOf(item.root))};
            for (const JoinPart& join : item.joins) {
                outer = outer || join.word != QLatin1String("INNER");
                TnoxJXTable* joined = m_diagram.FindTable(referenceOf(join.table));
                boxes.push_back(joined);
                QList<JoinComparison> comparisons;
                readJoinComparisons(join.condition, join.table.written, comparisons);
                QStringList texts;
                for (const JoinComparison& comparison : comparisons)
                    texts << describeComparison(comparison, boxes);
                texts.sort();
                texts.removeDuplicates();
                tables << referenceOf(join.table);
                conditions << texts;
                sequence << join.word + u' ' + referenceOf(join.table) + QStringLiteral(" ON ")
                                + texts.join(QLatin1String(" AND "));
            }
            if (outer) {
                lines << tables.front() + u' ' + sequence.join(u' ');
            } else {
                // Inner joins may be written in any order.
                tables.sort();
                conditions.sort();
                conditions.removeDuplicates();
                lines << tables.join(u',') + QStringLiteral(" ON ") + conditions.join(QLatin1String(" AND "));
            }
        }
        return lines;
    }

    QString referenceOf(const TableRef& ref) const
    {
        const TnoxJXTable* box = m_diagram.FindTable(ref.alias.isEmpty() ? ref.written : ref.alias);
        return box ? box->GetAliasOrName() : ref.alias.isEmpty() ? ref.written : ref.alias;
    }

    QString describeComparison(const JoinComparison& comparison, const std::vector<TnoxJXTable*>& boxes) const
    {
        auto side = [&](const SqlTokens& tokens) {
            const auto [box, row] = resolveField(tokens, boxes);
            return row ? box->GetAliasOrName() + QLatin1Char('.') + row->Name : renderTokens(tokens);
        };
        QString left = side(comparison.left);
        QString right = side(comparison.right);
        int index = operatorIndexOf(comparison.sign);
        if (right < left) {
            std::swap(left, right);
            index = mirroredOperator(index);
        }
        return left + u' ' + (index >= 0 ? linkOperators().at(index) : comparison.sign) + u' ' + right;
    }

    // Select list.

    QString outputNameFor(const SqlTokens& expression, const QString& text) const
    {
        if (expression.size() == 1)
            return SelectList::defaultOutputName(QString(), text);
        for (int n = 1;; ++n) {
            const QString name = QStringLiteral("FIELD_NAME%1").arg(n);
            const auto& rows = m_model.select().rows();
            if (std::none_of(rows.begin(), rows.end(), [&name](const SelectRow& row) {
                    return row.outputName.compare(name, Qt::CaseInsensitive) == 0;
                }))
                return name;
        }
    }

    void addAllFields(const TnoxJXTable& box)
    {
        for (const auto& row : box.Items) {
            if (row->Kind != RowKind::Field)
                continue;
            const QString expression = box.GetAliasOrName() + QLatin1Char('.') + row->Name;
            m_model.select().rows().push_back(
                SelectRow{SelectList::defaultOutputName(QString(), expression), QString(), expression});
        }
    }

    void loadSelectList()
    {
        SelectList& select = m_model.select();
        select.rows().clear();
        select.distinct = m_s.distinct;
        for (const SqlTokens& entry : splitAtCommas(m_s.tokens, m_s.select.from, m_s.select.to)) {
            if (entry.isEmpty())
                refuse(QStringLiteral("The select list holds an empty item between two commas."));
            const SelectItem item = splitAlias(entry);
            const SqlTokens& e = item.expression;
            if (e.size() == 1 && e.front().is("*")) {
                if (!item.alias.isEmpty())
                    refuse(QStringLiteral("* cannot have an alias."));
                for (const auto& box : m_diagram.boxes())
                    addAllFields(*box);
                continue;
            }
            if (e.size() == 3 && e.at(0).isName() && e.at(1).is(".") && e.at(2).is("*")) {
                const TnoxJXTable* box = m_diagram.FindTable(e.at(0).text);
                if (!box)
                    refuse(QStringLiteral("Could not find table") + QStringLiteral(": ") + e.at(0).text);
                addAllFields(*box);
                continue;
            }
            if (e.size() >= 3 && e.front().kind == SqlToken::Word && aggregates().contains(e.front().text)
                && e.at(1).is("(") && closingParenthesis(e, 1) == e.size() - 1) {
                const QString aggregate = e.front().text;
                const QString arguments = canonical(sliceTokens(e, 2, e.size() - 1));
                select.rows().push_back(SelectRow{item.alias.isEmpty() ? SelectList::defaultOutputName(aggregate, arguments)
                                                                       : item.alias,
                                                  aggregate, arguments});
                continue;
            }
            const auto [box, row] = resolveField(e, allBoxes());
            const QString expression = row ? box->GetAliasOrName() + QLatin1Char('.') + row->Name : renderTokens(e);
            QString name = item.alias;
            if (name.isEmpty())
                name = row ? SelectList::defaultOutputName(QString(), expression) : outputNameFor(e, expression);
            select.rows().push_back(SelectRow{name, QString(), expression});
        }
        for (const SelectRow& row : select.rows())
            if (row.aggregate.trimmed().isEmpty())
                m_model.selectFieldAdded(row.expression);
    }

    // ORDER BY.

    int rowOfOrderItem(const SqlTokens& expression) const
    {
        const auto& rows = m_model.select().rows();
        if (expression.size() == 1 && expression.front().kind == SqlToken::Number) {
            bool ok = false;
            const int n = expression.front().text.toInt(&ok);
            return ok && n >= 1 && n <= int(rows.size()) ? n - 1 : -1;
        }
        const QString text = canonical(expression);
        for (std::size_t i = 0; i < rows.size(); ++i)
            if (rows[i].aggregate.trimmed().isEmpty() && rows[i].expression.compare(text, Qt::CaseInsensitive) == 0)
                return int(i);
        if (expression.size() == 1 && expression.front().isName()) {
            for (std::size_t i = 0; i < rows.size(); ++i)
                if (rows[i].outputName == expression.front().text)
                    return int(i);
        }
        for (std::size_t i = 0; i < rows.size(); ++i) {
            const SelectRow& row = rows[i];
            if (!row.aggregate.trimmed().isEmpty()
                && (row.aggregate + QLatin1Char('(') + row.expression + QLatin1Char(')')).compare(text, Qt::CaseInsensitive) == 0)
                return int(i);
        }
        return -1;
    }

    int firstRowNamed(const QString& name) const
    {
        const auto& rows = m_model.select().rows();
        for (std::size_t i = 0; i < rows.size(); ++i)
            if (rows[i].outputName.compare(name, Qt::CaseInsensitive) == 0)
                return int(i);
        return -1;
    }

    void loadOrder()
    {
        SortList& sort = m_model.sort();
        sort.entries().clear();
        if (!m_s.orderBy.present())
            return;
        auto& rows = m_model.select().rows();
        for (SqlTokens entry : splitAtCommas(m_s.tokens, m_s.orderBy.from, m_s.orderBy.to)) {
            const QString written = renderTokens(entry);
            if (entry.size() >= 2 && isWord(entry.at(entry.size() - 2), "NULLS"))
                refuse(QStringLiteral("ORDER BY %1: the Sorting page has no place for NULLS FIRST or LAST.").arg(written));
            bool descending = false;
            if (!entry.isEmpty() && entry.back().kind == SqlToken::Word
                && QStringList{"ASC", "ASCENDING", "DESC", "DESCENDING"}.contains(entry.back().text)) {
                descending = entry.back().text.startsWith(QLatin1String("DESC"));
                entry.removeLast();
            }
            if (entry.isEmpty())
                refuse(QStringLiteral("ORDER BY holds an empty item."));
            const int row = rowOfOrderItem(entry);
            if (row < 0)
                refuse(QStringLiteral("ORDER BY %1: the Sorting page sorts by the columns of the select list, and this "
                                      "is not one of them.")
                           .arg(written));
            // The sort finds its row by name: a row named like one before it gets a name of its own.
            SelectRow& selected = rows[std::size_t(row)];
            if (firstRowNamed(selected.outputName) != row) {
                const QString base = selected.outputName.trimmed().isEmpty() ? QStringLiteral("FIELD_NAME")
                                                                             : selected.outputName;
                for (int n = 1;; ++n) {
                    const QString name = base + QString::number(n);
                    if (firstRowNamed(name) < 0) {
                        if (base.startsWith(u'"'))
                            refuse(QStringLiteral("ORDER BY %1: two columns of the select list are named %2.")
                                       .arg(written, base));
                        selected.outputName = name;
                        break;
                    }
                }
            }
            sort.entries().push_back(SortEntry{selected.outputName, descending});
        }
    }

    // What the pages write must be the statement that was read.

    QStringList typedGroupBy() const
    {
        QStringList groups;
        if (!m_s.groupBy.present())
            return groups;
        const auto& rows = m_model.select().rows();
        for (const SqlTokens& entry : splitAtCommas(m_s.tokens, m_s.groupBy.from, m_s.groupBy.to)) {
            if (entry.size() == 1 && entry.front().kind == SqlToken::Number) {
                const int n = entry.front().text.toInt();
                if (n < 1 || n > int(rows.size()))
                    refuse(QStringLiteral("GROUP BY %1: the select list has no column %1.").arg(entry.front().text));
                groups << rows[std::size_t(n - 1)].expression.toUpper();
            } else {
                groups << canonical(entry).toUpper();
            }
        }
        return groups;
    }

    void verify(const QStringList& fromTyped)
    {
        QString generated;
        try {
            generated = m_model.GenerateSQL();
        } catch (const QueryBuilderError& error) {
            refuse(error.message());
        }
        const QStringList selectTexts = m_model.select().GetSelectTexts(m_model.availableFields());
        QStringList written;
        if (selectTexts.size() > 1 && !selectTexts.at(1).trimmed().isEmpty())
            for (const QString& group : selectTexts.at(1).split(QStringLiteral(", ")))
                written << group.trimmed().toUpper();
        QStringList typed = typedGroupBy();
        typed.removeDuplicates();
        written.removeDuplicates();
        // Without a GROUP BY of its own the text gets the one its columns need; one it gives must
        // be that one.
        if ((m_s.groupBy.present() || written.isEmpty())
            && QSet<QString>(typed.begin(), typed.end()) != QSet<QString>(written.begin(), written.end())) {
            const auto& rows = m_model.select().rows();
            if (std::none_of(rows.begin(), rows.end(), [](const SelectRow& row) { return !row.aggregate.trimmed().isEmpty(); }))
                refuse(QStringLiteral("GROUP BY cannot be shown in the diagram: the select list has no column that is "
                                      "an aggregate (SUM, MIN, MAX, AVG or COUNT) of its own."));
            refuse(QStringLiteral("GROUP BY %1 cannot be shown in the diagram: it groups by the columns of the select "
                                  "list that are not aggregates, %2.")
                       .arg(m_s.text(m_s.groupBy), written.isEmpty() ? QStringLiteral("and this select list has none")
                                                                     : written.join(QLatin1String(", "))));
        }
        if (m_s.having.present() && written.isEmpty())
            refuse(QStringLiteral("HAVING cannot be shown in the diagram without a GROUP BY of the select list's "
                                  "columns."));
        // The joins written back are the joins read.
        const Statement again = splitStatement(generated);
        if (describeFrom(readFrom(again.tokens, again.from)) != fromTyped)
            refuse(QStringLiteral("The joins of this FROM clause cannot be written back in the same order: the "
                                  "diagram writes each table's joins after it."));
    }

    const Statement& m_s;
    QueryModel& m_model;
    Diagram& m_diagram;
};

} // namespace

QStringList SelectObjectNames(const QString& text)
{
    const Statement statement = splitStatement(text);
    QStringList names;
    for (const FromItem& item : readFrom(statement.tokens, statement.from)) {
        if (!names.contains(item.root.objectName))
            names << item.root.objectName;
        for (const JoinPart& join : item.joins)
            if (!names.contains(join.table.objectName))
                names << join.table.objectName;
    }
    return names;
}

void LoadSelect(const QString& text, QueryModel& model)
{
    const Statement statement = splitStatement(text);
    Loader(statement, model).run();
}

void LoadConditionText(const QString& text, ConditionTree& tree, bool having)
{
    try {
        const SqlTokens tokens = tokenizeSql(text);
        loadTree(tokens, Range{0, tokens.size()}, tree, having);
    } catch (...) {
        tree.ResetTree();
        throw;
    }
}

} // namespace querybuilder

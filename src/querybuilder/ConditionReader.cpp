/*
 * Turns the tokens of a WHERE or HAVING clause into rows of a ConditionTree by recursive descent.
 * loadConditionTree empties the tree, then readAll goes down through OR, AND and NOT to a
 * parenthesised group or a single condition, and the rows come back up to be joined into groups.
 * One cursor, m_at, links the methods: each starts where the one before it stopped and leaves the
 * cursor behind what it took. Text that does not fit ends in refuse, and as the rows move into the
 * tree only after the whole clause is read, a refused clause leaves it empty.
 */
#include "ConditionReader.h"

#include "ConditionTree.h"
#include "QueryBuilderError.h"
#include "SelectLoader.h"

namespace querybuilder {

namespace {

QString cannotShowOperator(const QString& name)
{
    return QStringLiteral("The operator %1 is not on the Criterions page's list of operators.").arg(name);
}

// A condition tree read from WHERE or HAVING text.
struct Parsed {
    // Stays detached, with no Parent, until groupOf or loadConditionTree takes it over.
    std::unique_ptr<TnoxJXWhereRow> row;
    // A condition without parentheses, or a group made by AND or OR at this level.
    bool bare = true;
};

// Pairs All with None and Any with Not all, so inverting twice gives the first caption back: NOT
// NOT (A = 1 OR B = 2) goes from Any to Not all to Any. The last return serves Not all, the one
// caption left among those the reader makes.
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

// Takes the members over and points each Parent at the new group. The group lives on the heap, so
// these pointers stay good while its unique_ptr is moved on; they must be set anew only when the
// members change to another group, as in loadConditionTree.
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
    // The range is half open: from is the first token read, to the first one left alone. Tokens
    // and operators are held by reference and must outlive the reader.
    ConditionReader(const SqlTokens& tokens, qsizetype from, qsizetype to, const TOperatorList& operators, bool having)
        : m_t(tokens), m_at(from), m_end(to), m_operators(operators), m_having(having)
    {
    }

    Parsed readAll()
    {
        if (m_at >= m_end)
            refuse(QStringLiteral("%1 holds no condition.").arg(clauseName()));
        Parsed parsed = readOr();
        // Without this check (A = 1) B = 2 would be cut to its first condition without a word,
        // because readOr simply returns when no connective follows.
        if (m_at < m_end)
            refuse(QStringLiteral("%1 in %2 cannot be read.").arg(renderTokens(m_t, m_at, m_end), clauseName()));
        return parsed;
    }

private:
    QString clauseName() const { return m_having ? QStringLiteral("HAVING") : QStringLiteral("WHERE"); }

    bool atWord(const char* word) const { return m_at < m_end && isWord(m_t.at(m_at), word); }

    // Reads parts joined by the same word into one flat group, so A = 1 AND B = 2 AND C = 3 gives
    // a single All group of three. With no such word the first part goes up as it came, its bare
    // flag included, and no group around a lone member is made.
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

    // The order of the calls is the precedence: readOr takes its parts from readAnd, so A = 1 OR B
    // = 2 AND C = 3 becomes an Any group holding A = 1 and an All group of the other two.
    Parsed readOr() { return readConnected("OR", "Any", &ConditionReader::readAnd); }
    Parsed readAnd() { return readConnected("AND", "All", &ConditionReader::readNot); }

    Parsed readNot()
    {
        if (!atWord("NOT"))
            return readPrimary();
        ++m_at;
        // Calls itself, so a run of NOTs is worked from the innermost outwards: NOT NOT A = 1
        // first wraps the condition in a None group, then turns that caption into All.
        Parsed inner = readNot();
        if (inner.row->isGroup()) {
            inner.row->Caption = invertedCaption(inner.row->Caption);
        } else {
            std::vector<std::unique_ptr<TnoxJXWhereRow>> members;
            members.push_back(std::move(inner.row));
            inner.row = groupOf(QStringLiteral("None"), std::move(members));
        }
        // A NOT counts as a closed group even without parentheses of its own, so a pair around it,
        // (NOT A = 1), is kept by readPrimary as an All group with this one as its member.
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
                // The inner reader has its own cursor over the same tokens and must use up
                // everything between the parentheses; this cursor then jumps behind the closing
                // one.
                ConditionReader inner(m_t, m_at + 1, close, m_operators, m_having);
                Parsed content = inner.readAll();
                m_at = close + 1;
                // One pair around bare content adds nothing, as GetConditionText writes a
                // condition or a filled group in parentheses anyway. A second pair does count: ((A
                // = 1)) comes back from the inner reader as not bare and gets an All group around
                // it.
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
            // CASE and END count like a pair of parentheses. In CASE WHEN A = 1 AND B = 2 THEN 1
            // ELSE 0 END = 1 the inner signs and the AND are passed over, and the left side ends
            // at the last equals sign.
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

    // NOT starts a predicate only with a word such as LIKE or IN behind it. IS is left out of that
    // pairing because its NOT comes after it, as in IS NOT NULL. A true answer for NOT also
    // promises a next token within the range, which readPredicate relies on when it steps over the
    // NOT.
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
        // refuse must not return here, since the next statement reads through op.
        if (!op)
            refuse(cannotShowOperator(name));
        return *op;
    }

    // An aggregate call of the whole run: its name, and its arguments through `arguments`.
    QString aggregateCall(const SqlTokens& run, QString& arguments) const
    {
        // The closing parenthesis has to be the last token: SUM(QTY) is split into SUM and QTY,
        // while SUM(QTY) + 1 closes too early and stays whole as field text. In a WHERE clause the
        // answer is empty, so a call there is plain text too.
        if (!m_having || run.size() < 3 || run.front().kind != SqlToken::Word || !aggregates().contains(run.front().text)
            || !run.at(1).is("(") || closingParenthesis(run, 1) != run.size() - 1)
            return {};
        arguments = renderTokens(run, 2, run.size() - 1);
        return run.front().text;
    }

    std::unique_ptr<TnoxJXWhereRow> readCondition()
    {
        const qsizetype start = m_at;
        // EXISTS (SELECT ...) has no operator outside its parentheses, so this run reaches the
        // next AND or OR, or the end, and the condition is refused below.
        const qsizetype leftEnd = operandEnd(start, true);
        if (leftEnd == start)
            refuse(QStringLiteral("A condition of %1 has no left side: %2.").arg(clauseName(), renderTokens(m_t, start, m_end)));
        refuseBareSelect(start, leftEnd);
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

    // A subquery is an operand only in parentheses; a bare one would be written back inside the
    // condition's own parentheses and then read as a subquery with no operator.
    void refuseBareSelect(qsizetype from, qsizetype end) const
    {
        if (isWordAt(m_t, from, "SELECT"))
            refuse(QStringLiteral("A SELECT in a condition of %1 must be in parentheses: %2.")
                       .arg(clauseName(), renderTokens(m_t, from, end)));
    }

    void setOperator(TnoxJXWhereRow& row, const QString& name) const
    {
        // The operator goes in before its operands: AdjustOperands sizes the list to it and the
        // callers then overwrite the entries. An operator that takes none leaves the list empty,
        // which is why they check its size before writing.
        row.Operator = operatorNamed(name);
        row.AdjustOperands();
    }

    // The rest of one operand; refused when empty.
    SqlTokens operand(const QString& condition, bool stopAtAnd = true)
    {
        // Ends at AND or OR but not at a further operator or word, so LIKE 'x!%' ESCAPE '!' keeps
        // its ESCAPE part in the operand.
        const qsizetype end = operandEnd(m_at, false, stopAtAnd);
        if (end == m_at)
            refuse(QStringLiteral("The condition %1 of %2 has no operand.").arg(condition, clauseName()));
        refuseBareSelect(m_at, end);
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
            // GetConditionText writes OperandFunction only for a single operand, hence the size
            // check. In HAVING, SUM(A) > AVG(B) stores AVG as the function and B as the operand.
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
            // An operator with both a prefix and a postfix is taken to bring the parentheses
            // itself, so the operand is the list without them; otherwise the list keeps its own
            // pair. The values stay together as one operand. setOperator has to come first, as
            // both texts are read from the row.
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
            // The first AND outside parentheses belongs to BETWEEN and is consumed here. In A
            // BETWEEN 1 AND 5 AND B = 2 the operands are 1 and 5, and the second AND is left for
            // readAnd.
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
            // WITH may be missing: STARTING 'A' and STARTING WITH 'A' are looked up under the same
            // name.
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

} // namespace

// A group becomes the root, a single condition its only member.
void loadConditionTree(const SqlTokens& tokens, const Range& range, ConditionTree& tree, bool having)
{
    // Destroys the old rows, so pointers to them held elsewhere are dead from here on.
    tree.ResetTree();
    if (!range.present())
        return;
    Parsed parsed = ConditionReader(tokens, range.from, range.to, tree.operators(), having).readAll();
    TnoxJXWhereRow& root = tree.root();
    if (parsed.row->isGroup()) {
        root.Caption = parsed.row->Caption;
        // The members still point at parsed.row, which is destroyed when this function ends, so
        // each Parent is turned to the root before the move.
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

void LoadConditionText(const QString& text, ConditionTree& tree, bool having)
{
    try {
        const SqlTokens tokens = tokenizeSql(text);
        loadConditionTree(tokens, Range{0, tokens.size()}, tree, having);
    } catch (...) {
        // tokenizeSql runs before loadConditionTree has emptied the tree, so if it throws, the old
        // conditions would still be there. This reset leaves the tree empty after either step
        // fails.
        tree.ResetTree();
        throw;
    }
}

} // namespace querybuilder

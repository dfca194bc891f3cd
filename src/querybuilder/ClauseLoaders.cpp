/*
 * Fills the builder's select rows, condition tree and sort entries from the parsed clauses of a
 * query. Each loader first checks that it was given the right clause and throws QueryBuilderError
 * before it changes its target. The select list has to be loaded before the order list, because
 * sort items are resolved to its output names. Conditions go through ConditionLoader, which cuts a
 * clause into terms at AND and OR and calls itself for parenthesised groups. Existing contents of
 * the target are replaced, not added to.
 */
#include "ClauseLoaders.h"

#include "QueryBuilderError.h"
#include "TnoxJXParser.h"

namespace querybuilder {

namespace {

// "FIELD_NAME" and the first number no other output name of the list uses.
QString expressionName(const SelectList& select)
{
    // Case is ignored, so an alias field_name1 already in the list makes the next name
    // FIELD_NAME2. Gaps are filled: with 1 and 3 taken, the result is FIELD_NAME2.
    for (int n = 1;; ++n) {
        const QString name = QStringLiteral("FIELD_NAME%1").arg(n);
        const bool used = std::any_of(select.rows().begin(), select.rows().end(), [&name](const SelectRow& row) {
            return row.outputName.compare(name, Qt::CaseInsensitive) == 0;
        });
        if (!used)
            return name;
    }
}

QString invertedCaption(const QString& caption)
{
    if (caption == QLatin1String("Any"))
        return QStringLiteral("Not all");
    if (caption == QLatin1String("Not all"))
        return QStringLiteral("Any");
    if (caption == QLatin1String("None"))
        return QStringLiteral("All");
    return QStringLiteral("None");
}

// One operand of a connective: NOTs in front of a group or of one condition's pieces.
struct Term {
    // Flipped by each leading NOT, so two of them cancel out.
    bool negated = false;
    // Borrowed from the parse tree, which must stay alive while the conditions are loaded.
    std::vector<const TnoxJXParser*> pieces;
};

bool isLogic(const TnoxJXParser& node, const char* word)
{
    return node.Kind == KindLogic && node.Text == QLatin1String(word);
}

class ConditionLoader {
public:
    explicit ConditionLoader(const TOperatorList& operators) : m_operators(operators) {}

    // Works in two passes: the children are first split into terms, then the terms become members
    // of the group. There is always one connective fewer than terms, so connectives[i - 1] is the
    // word between terms i - 1 and i.
    void loadGroup(const std::vector<std::unique_ptr<TnoxJXParser>>& children, TnoxJXWhereRow& group)
    {
        std::vector<Term> terms(1);
        QStringList connectives;
        for (const auto& child : children) {
            Term& term = terms.back();
            if ((isLogic(*child, "AND") || isLogic(*child, "OR")) && !term.pieces.empty()) {
                connectives << child->Text;
                terms.emplace_back();
            } else if (isLogic(*child, "NOT") && term.pieces.empty()) {
                // Only a NOT at the start of a term negates it. One that follows a piece, as in
                // NAME NOT LIKE 'A%', is kept as a piece and handled by condition().
                term.negated = !term.negated;
            } else {
                term.pieces.push_back(child.get());
            }
        }
        QString current;
        for (std::size_t i = 0; i < terms.size(); ++i) {
            // Only the last term can be empty, as a new one is opened only after a piece was read.
            // That happens for an empty clause or a trailing connective; skipping it here also
            // keeps that connective from changing the caption.
            if (terms[i].pieces.empty())
                continue;
            if (i > 0) {
                const QString& word = connectives.at(qsizetype(i - 1));
                // A group has one caption for all its members, so a change of connective closes
                // off what was read so far. For A AND B OR C, the members A and B move into a new
                // All group when OR arrives, then C is added, and the outer group ends up as Any
                // with two members.
                if (!current.isEmpty() && word != current)
                    nestMembers(group, current == QLatin1String("AND") ? QStringLiteral("All") : QStringLiteral("Any"));
                current = word;
            }
            addTerm(terms[i], group);
        }
        // With a single term there is no connective, and the group is All.
        group.Caption = current == QLatin1String("OR") ? QStringLiteral("Any") : QStringLiteral("All");
    }

private:
    // The members read so far move into one new member of the given kind.
    static void nestMembers(TnoxJXWhereRow& group, const QString& caption)
    {
        auto nested = std::make_unique<TnoxJXWhereRow>();
        nested->Caption = caption;
        nested->Expanded = true;
        nested->Parent = &group;
        // Rows are owned through their parent's Members, so each one's Parent pointer has to
        // follow the move.
        for (auto& member : group.Members) {
            member->Parent = nested.get();
            nested->Members.push_back(std::move(member));
        }
        group.Members.clear();
        group.Members.push_back(std::move(nested));
    }

    // A group with a single member stands for that member: it takes the member's place.
    static std::unique_ptr<TnoxJXWhereRow> collapsed(std::unique_ptr<TnoxJXWhereRow> row)
    {
        // Repeats because the member may itself be such a group: ((A = 1)) ends as the bare
        // condition A = 1. A None group is kept even with one member, since its caption carries
        // the negation.
        while (row->isGroup() && row->Members.size() == 1 && (row->Caption == QLatin1String("All")
                                                              || row->Caption == QLatin1String("Any"))) {
            // The member is taken out and given the outer parent first; assigning to row destroys
            // the old group with what it still holds.
            std::unique_ptr<TnoxJXWhereRow> member = std::move(row->Members.front());
            member->Parent = row->Parent;
            row = std::move(member);
        }
        return row;
    }

    void addTerm(const Term& term, TnoxJXWhereRow& group)
    {
        std::unique_ptr<TnoxJXWhereRow> row;
        // Parentheses form a nested group only when they are the whole term. In (A + B) > 5 the
        // group is one of several pieces and is read as the left side of a condition.
        if (term.pieces.size() == 1 && term.pieces.front()->Kind == KindGroup) {
            row = std::make_unique<TnoxJXWhereRow>();
            row->Expanded = true;
            loadGroup(term.pieces.front()->Children, *row);
            row = collapsed(std::move(row));
        } else {
            row = condition(term.pieces);
        }
        if (term.negated) {
            if (row->isGroup()) {
                row->Caption = invertedCaption(row->Caption);
            } else {
                // A condition has no place for a negation of its own, so NOT A = 1 becomes a None
                // group whose one member is A = 1.
                auto none = std::make_unique<TnoxJXWhereRow>();
                none->Caption = QStringLiteral("None");
                none->Expanded = true;
                row->Parent = none.get();
                none->Members.push_back(std::move(row));
                row = std::move(none);
            }
        }
        // Collapsing and wrapping move rows about, so the links of the whole subtree are set again
        // before the group takes ownership.
        setParents(*row, &group);
        group.Members.push_back(std::move(row));
    }

    static void setParents(TnoxJXWhereRow& row, TnoxJXWhereRow* parent)
    {
        row.Parent = parent;
        for (auto& member : row.Members)
            setParents(*member, &row);
    }

    // Reads the pieces in a fixed order: left side, operator, operand; a predicate supplies the
    // last two at once. UPPER(NAME) = 'X' gives the function name UPPER, the field text NAME, the
    // operator = and the first operand 'X'.
    std::unique_ptr<TnoxJXWhereRow> condition(const std::vector<const TnoxJXParser*>& pieces)
    {
        auto row = std::make_unique<TnoxJXWhereRow>();
        // The row starts with the first operator of the list, so a term made of a left side alone
        // still has one.
        if (const TnoxJXOperator* first = m_operators.Items(0))
            row->Operator = *first;
        // Operands depends on Operator, so this call follows each change of operator and comes
        // before an operand is written.
        row->AdjustOperands();
        enum { Left, Operator, Operand, Done } expect = Left;
        bool notPending = false;
        for (const TnoxJXParser* piece : pieces) {
            const bool isFunction = piece->Kind == KindFunction;
            const bool isValue = piece->Kind == KindLiteral || piece->Kind == KindIdentifier || piece->Kind == KindGroup
                                 || piece->Kind == KindClause;
            if (expect == Left && (isFunction || isValue)) {
                if (isFunction)
                    row->FunctionName = piece->Text;
                row->FieldText = TnoxJXParser::RenderNode(*piece, false);
                expect = Operator;
            } else if (expect == Operator && piece->Kind == KindOperator) {
                // The list is searched under one spelling of "not equal", so != is looked up as
                // <>.
                const int index = m_operators.indexOfName(piece->Text == QLatin1String("!=") ? QStringLiteral("<>") : piece->Text);
                if (index >= 0)
                    row->Operator = *m_operators.Items(index);
                row->AdjustOperands();
                expect = Operand;
            } else if (expect == Operator && isLogic(*piece, "NOT")) {
                // Remembered until the predicate arrives, where NOT and LIKE are looked up
                // together as the single operator NOT LIKE.
                notPending = !notPending;
            } else if (expect == Operator && piece->Kind == KindPredicate) {
                predicate(*piece, notPending, *row);
                expect = Done;
            } else if (expect == Operand && (isFunction || isValue) && !row->Operands.isEmpty()) {
                if (isFunction)
                    row->OperandFunction = piece->Text;
                row->Operands[0] = TnoxJXParser::RenderNode(*piece, false);
                expect = Done;
            }
        }
        return row;
    }

    // Looks up the operator by the predicate's name and fills its operands from the node's
    // children, in order. A name that is not in the list leaves the row as it was.
    void predicate(const TnoxJXParser& node, bool negated, TnoxJXWhereRow& row)
    {
        const int index = m_operators.indexOfName(negated ? QStringLiteral("NOT ") + node.Text : node.Text);
        if (index < 0)
            return;
        row.Operator = *m_operators.Items(index);
        row.AdjustOperands();
        const QString prefix = row.Operator.Prefix.trimmed();
        const QString postfix = row.Operator.Postfix.trimmed();
        int operand = 0;
        for (const auto& child : node.Children) {
            // A logic word among the children takes no operand slot, so 1 AND 5 fills operands 0
            // and 1.
            if (child->Kind == KindLogic)
                continue;
            // Ends at the number of operands the operator has, so that surplus children do not
            // write past the list.
            if (operand >= row.Operands.size())
                break;
            QString text = TnoxJXParser::RenderNode(*child, false);
            // The operator carries these signs itself, so they are taken off the operand. With the
            // prefix "(" and the postfix ")", the text (1, 2) is stored as 1, 2.
            if (!prefix.isEmpty() && text.startsWith(prefix))
                text.remove(0, prefix.size());
            if (!postfix.isEmpty() && text.endsWith(postfix))
                text.chop(postfix.size());
            // An empty operand ("IN ()") stays the blank that an operand not filled in is.
            if (!text.trimmed().isEmpty())
                row.Operands[operand] = text;
            // Counts blank operands as well, so the following ones keep their positions.
            ++operand;
        }
    }

    const TOperatorList& m_operators;
};

} // namespace

// Returns true when the list starts with a bare "*", leaving the rows empty; otherwise false with
// one row for each item read. Adjoining pieces are joined through joinNext: for A + B, the
// identifier A opens a row, the operator is appended to its expression, and B is appended too
// instead of opening a second row.
bool LoadSelectList(const TnoxJXParser& root, SelectList& select)
{
    if (root.Kind != KindClause || root.Section != SectionSelect)
        throw QueryBuilderError(QStringLiteral("There is not valid object for extract selection list"));
    select.rows().clear();
    select.distinct = false;
    bool joinNext = false;
    for (const auto& child : root.Children) {
        const TnoxJXParser& c = *child;
        const QString alias = TnoxJXParser::AliasOf(c);
        switch (c.Kind) {
        case KindModifier:
            select.distinct = c.Text == QLatin1String("DISTINCT");
            break;
        case KindOperator:
            if (!select.rows().empty()) {
                select.rows().back().expression += c.Text;
                joinNext = true;
            }
            break;
        case KindLiteral:
        case KindIdentifier:
            // Counts as "all columns" only while no row exists yet.
            if (c.Text == QLatin1String("*") && select.rows().empty())
                return true;
            if (joinNext) {
                select.rows().back().expression += c.Text;
                joinNext = false;
                break;
            }
            select.rows().push_back(
                SelectRow{alias.isEmpty() ? SelectList::defaultOutputName(QString(), c.Text) : alias, QString(), c.Text});
            break;
        case KindFunction: {
            // The rendered text is the arguments without the function's name. An aggregate keeps
            // the two apart, so SUM(PRICE) is stored as SUM and PRICE. Another function becomes
            // one expression, UPPER(NAME), and without an alias gets a generated name such as
            // FIELD_NAME1.
            const QString arguments = TnoxJXParser::RenderNode(c, false);
            if (aggregates().contains(c.Text))
                select.rows().push_back(SelectRow{alias.isEmpty() ? SelectList::defaultOutputName(c.Text, arguments) : alias,
                                                  c.Text, arguments});
            else
                select.rows().push_back(SelectRow{alias.isEmpty() ? expressionName(select) : alias, QString(),
                                                  c.Text + QLatin1Char('(') + arguments + QLatin1Char(')')});
            joinNext = false;
            break;
        }
        case KindGroup:
            select.rows().push_back(SelectRow{alias.isEmpty() ? expressionName(select) : alias, QString(),
                                              TnoxJXParser::RenderNode(c, false)});
            joinNext = false;
            break;
        default:
            break;
        }
    }
    return false;
}

void LoadConditions(const TnoxJXParser& clause, ConditionTree& tree)
{
    if (clause.Kind != KindClause || (clause.Section != SectionWhere && clause.Section != SectionHaving))
        throw QueryBuilderError(QStringLiteral("There is not valid object for extract conditions"));
    tree.ResetTree();
    TnoxJXWhereRow& root = tree.root();
    ConditionLoader(tree.operators()).loadGroup(clause.Children, root);
    // A root holding one group becomes that group; the root stays a group.
    if (root.Members.size() == 1 && root.Members.front()->isGroup()) {
        // Moved into a local before the clear, which would otherwise destroy the group along with
        // the members still to be moved. The root was All with a single member, so taking the
        // inner caption loses nothing: (A = 1 OR B = 2) makes the root Any with two members.
        std::unique_ptr<TnoxJXWhereRow> only = std::move(root.Members.front());
        root.Members.clear();
        root.Caption = only->Caption;
        for (auto& member : only->Members) {
            member->Parent = &root;
            root.Members.push_back(std::move(member));
        }
    }
    root.Expanded = true;
}

// Turns each sort item into the output name of a select row and a direction. An item that leads to
// no name adds no entry.
void LoadOrder(const TnoxJXParser& clause, const SelectList& select, SortList& sort)
{
    if (clause.Kind != KindClause || clause.Section != SectionOrderBy)
        throw QueryBuilderError(QStringLiteral("There is not valid object for extract order list"));
    sort.entries().clear();
    for (const auto& child : clause.Children) {
        // The direction hangs below the item as its first child; without one the order is
        // ascending.
        const bool descending = !child->Children.empty() && child->Children.front()->Text.contains(QLatin1String("DESC"));
        QString name;
        if (child->Kind == KindIdentifier) {
            name = select.OutputNameOf(child->Text);
        } else if (child->Kind == KindLiteral) {
            bool ok = false;
            const int n = child->Text.toInt(&ok);
            // A number is a position in the select list counted from 1. With the rows A and B,
            // ORDER BY 2 DESC gives B descending, while 0 or 3 is out of range and gives no name.
            if (ok && n > 0 && n <= int(select.rows().size()))
                name = select.rows()[std::size_t(n - 1)].outputName;
        }
        if (!name.isEmpty())
            sort.entries().push_back(SortEntry{name, descending});
    }
    sort.RefreshNames(select);
}

} // namespace querybuilder

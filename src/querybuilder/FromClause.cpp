// The FROM clause of the diagram written out and read back (Diagram::GetFromText and
// Diagram::LoadFromClause).
#include "Diagram.h"
#include "ProcArguments.h"
#include "QueryBuilderError.h"
#include "TnoxJXParser.h"

#include <map>

namespace querybuilder {

namespace {

const QString Crlf = QStringLiteral("\r\n");

struct JoinClause {
    const TnoxJXTable* box = nullptr;
    QString word;
    QStringList conditions;
};

struct FromItem {
    const TnoxJXTable* root = nullptr;
    std::vector<JoinClause> clauses;
};

QString tableText(const TnoxJXTable& box)
{
    QString text = box.TableName;
    if (box.IsProcedure)
        text += QLatin1Char('(') + GetProcArguments(box) + QLatin1Char(')');
    if (box.GetAliasOrName() != box.TableName)
        text += QLatin1Char(' ') + box.Alias;
    return text;
}

// The join word when the walk reaches the join from the given box.
QString joinWord(const TnoxJXJoin& join, const TnoxJXTable* from)
{
    const bool fromFirst = join.First == from;
    switch (join.JoinKind) {
    case 1:
        return fromFirst ? QStringLiteral("   LEFT OUTER JOIN ") : QStringLiteral("   RIGHT OUTER JOIN ");
    case 2:
        return fromFirst ? QStringLiteral("   RIGHT OUTER JOIN ") : QStringLiteral("   LEFT OUTER JOIN ");
    case 3:
        return QStringLiteral("   FULL OUTER JOIN ");
    default:
        return QStringLiteral("   INNER JOIN ");
    }
}

// One condition of a link, written from the given box's side: the operator is mirrored when
// that box is the join's second box, so the comparison keeps its direction.
QString conditionText(const TnoxJXLink& link, const TnoxJXTable* from)
{
    const bool fromFirst = link.Join->First == from;
    const TnoxJXListItem* mine = fromFirst ? link.LeftItem : link.RightItem;
    const TnoxJXListItem* other = fromFirst ? link.RightItem : link.LeftItem;
    const int index = fromFirst ? link.OperatorIndex : mirroredOperator(link.OperatorIndex);
    if (index < 0 || index >= linkOperators().size())
        throw QueryBuilderError(QStringLiteral("Invalid operator in link %1").arg(link.GetHint()));
    return QLatin1Char('(') + mine->Box->GetAliasOrName() + QLatin1Char('.') + mine->Name + QLatin1Char(' ')
           + linkOperators().at(index) + QLatin1Char(' ') + other->Box->GetAliasOrName() + QLatin1Char('.')
           + other->Name + QLatin1Char(')');
}

class FromWriter {
public:
    FromWriter(const std::vector<std::unique_ptr<TnoxJXJoin>>& joins,
               const std::vector<std::unique_ptr<TnoxJXLink>>& links)
        : m_joins(joins), m_links(links)
    {
    }

    bool written(const TnoxJXTable* box) const { return m_order.count(box) != 0; }

    void addRoot(const TnoxJXTable* box)
    {
        m_items.push_back(FromItem{box, {}});
        m_order[box] = int(m_order.size());
        walk(box);
    }

    QString text() const
    {
        QStringList items;
        for (const FromItem& item : m_items) {
            QString text = tableText(*item.root);
            for (const JoinClause& clause : item.clauses)
                text += Crlf + clause.word + tableText(*clause.box) + QStringLiteral(" ON ")
                        + clause.conditions.join(QLatin1String(" AND "));
            items << text;
        }
        return items.join(QLatin1Char(',') + Crlf);
    }

private:
    QStringList conditions(const TnoxJXJoin* join, const TnoxJXTable* from) const
    {
        QStringList result;
        for (const auto& link : m_links)
            if (link->Join == join)
                result << conditionText(*link, from);
        return result;
    }

    void walk(const TnoxJXTable* a)
    {
        for (const auto& join : m_joins) {
            if (!join->involves(a) || m_writtenJoins.count(join.get()))
                continue;
            m_writtenJoins.insert({join.get(), true});
            const TnoxJXTable* b = join->First == a ? join->Second : join->First;
            if (written(b)) {
                // The boxes were joined through others already: the condition goes into the ON
                // clause that brought in the later of the two, where both are known.
                const TnoxJXTable* later = m_order.at(b) > m_order.at(a) ? b : a;
                const auto [item, clause] = m_clauseOf.at(later);
                m_items[item].clauses[clause].conditions << conditions(join.get(), a);
                continue;
            }
            m_order[b] = int(m_order.size());
            FromItem& item = m_items.back();
            item.clauses.push_back(JoinClause{b, joinWord(*join, a), conditions(join.get(), a)});
            m_clauseOf[b] = {m_items.size() - 1, item.clauses.size() - 1};
            walk(b);
        }
    }

    const std::vector<std::unique_ptr<TnoxJXJoin>>& m_joins;
    const std::vector<std::unique_ptr<TnoxJXLink>>& m_links;
    std::vector<FromItem> m_items;
    std::map<const TnoxJXTable*, int> m_order;
    std::map<const TnoxJXJoin*, bool> m_writtenJoins;
    std::map<const TnoxJXTable*, std::pair<std::size_t, std::size_t>> m_clauseOf;
};

// The kind of a join between two boxes, given the join word of the FROM text and the table
// that word brought in: LEFT keeps every row of the tables before it, RIGHT those of the
// joined table.
int joinKindFor(const TnoxJXJoin& join, const TnoxJXTable* joined, int textKind, int current)
{
    if (textKind == 0 || textKind == 3)
        return textKind;
    if (!join.involves(joined))
        return current;
    const bool keepJoined = textKind == 2;
    const TnoxJXTable* kept = keepJoined ? joined : (join.First == joined ? join.Second : join.First);
    return kept == join.First ? 1 : 2;
}

// The argument texts of a procedure in FROM; a sign before a number belongs to it.
QStringList argumentTexts(const TnoxJXParser& node)
{
    QStringList arguments;
    QString sign;
    for (const auto& child : node.Children) {
        if (child->Kind == KindAlias)
            continue;
        if (child->Kind == KindOperator && (child->Text == QLatin1String("-") || child->Text == QLatin1String("+"))) {
            sign = child->Text;
            continue;
        }
        arguments << sign + TnoxJXParser::RenderNode(*child, true);
        sign.clear();
    }
    return arguments;
}

} // namespace

QString Diagram::GetFromText() const
{
    FromWriter writer(m_joins, m_links);
    for (const auto& box : m_boxes)
        if (!writer.written(box.get()))
            writer.addRoot(box.get());
    return writer.text();
}

QStringList Diagram::LoadFromClause(const TnoxJXParser& node, const TableFieldsProvider& provider)
{
    if (node.Section != SectionFrom)
        throw QueryBuilderError(QStringLiteral("There is not valid object for extract tables"));
    if (!provider)
        throw QueryBuilderError(QStringLiteral("Event OnGetTableFields of TnoxQueryBuilder class must be assigned for "
                                               "getting proper information about fields of tables"));
    Clear();
    QStringList warnings;
    for (const auto& child : node.Children) {
        if (child->Kind == KindTable)
            loadTableNode(*child, provider, warnings);
        else if (child->Kind == KindJoin)
            loadJoinNode(*child, provider, warnings);
    }
    return warnings;
}

TnoxJXTable* Diagram::loadTableNode(const TnoxJXParser& node, const TableFieldsProvider& provider,
                                    QStringList& warnings)
{
    const TnoxJXParser* aliasNode = node.childOfKind(KindAlias);
    const QString alias = aliasNode ? aliasNode->Text : node.Text;
    if (TnoxJXTable* existing = FindTable(alias))
        return existing;
    const QString name = UnquoteName(node.Text);
    TnoxJXTable* box = nullptr;
    try {
        const std::optional<TableFields> fields = provider(name);
        if (!fields) {
            warnings << QStringLiteral("Could not find table") + QStringLiteral(": ") + node.Text;
            return nullptr;
        }
        box = AddTable(name, *fields);
    } catch (const std::exception& error) {
        warnings << node.Text + QStringLiteral(": ") + QString::fromUtf8(error.what());
        return nullptr;
    }
    if (!box)
        return nullptr;
    if (node.Section == SectionArguments) {
        const QStringList arguments = argumentTexts(node);
        int argument = 0;
        for (const auto& row : box->Items) {
            if (row->Kind != RowKind::Parameter)
                continue;
            if (argument >= arguments.size())
                break;
            const QString text = arguments.at(argument++);
            if (!assignProcArgument(*row, text)) {
                warnings << QStringLiteral("Could not convert %1 for parameter %2 of %3").arg(text, row->Name, box->TableName);
                break;
            }
        }
    }
    // An alias the builder could not write back as it stands (a dotted or reserved word) is left out.
    if (aliasNode && aliasNode->Text != node.Text) {
        if (IsValidAlias(aliasNode->Text, quoting))
            box->Alias = aliasNode->Text;
        else
            warnings << QStringLiteral("%1 is not a valid alias!").arg(aliasNode->Text);
    }
    // The FROM order is kept: the loaded box goes behind those loaded before it.
    std::rotate(m_boxes.begin(), m_boxes.begin() + 1, m_boxes.end());
    return box;
}

void Diagram::loadJoinNode(const TnoxJXParser& node, const TableFieldsProvider& provider, QStringList& warnings)
{
    int kind = 0;
    if (node.Text.contains(QLatin1String("LEFT")))
        kind = 1;
    else if (node.Text.contains(QLatin1String("RIGHT")))
        kind = 2;
    else if (node.Text.contains(QLatin1String("FULL")))
        kind = 3;
    if (node.Children.empty() || node.Children.front()->Kind != KindTable)
        throw QueryBuilderError(QStringLiteral("There is no Table for join"));
    const TnoxJXTable* joined = loadTableNode(*node.Children.front(), provider, warnings);
    for (std::size_t i = 1; i < node.Children.size(); ++i) {
        const TnoxJXParser& child = *node.Children[i];
        if (child.Kind == KindClause && child.Section == SectionWhere)
            loadJoinConditions(child, joined, kind, warnings);
    }
}

void Diagram::loadJoinConditions(const TnoxJXParser& group, const TnoxJXTable* joined, int kind,
                                 QStringList& warnings)
{
    struct Reference {
        TnoxJXTable* box = nullptr;
        TnoxJXListItem* row = nullptr;
        QString text;
    };
    int counter = 0;
    Reference first;
    QString sign;
    for (const auto& child : group.Children) {
        if (child->Kind == KindIdentifier || child->Kind == KindLiteral) {
            const QString text = child->Text.trimmed();
            const int point = TnoxJXParser::PosOutsideQuotes(QStringLiteral("."), text);
            const QString table = point > 0 ? text.left(point - 1) : QString();
            const QString field = point > 0 ? text.mid(point) : text;
            Reference reference{FindTable(table), nullptr, text};
            if (!reference.box) {
                warnings << QStringLiteral("Could not find table") + QStringLiteral(": ") + table;
                counter = 0;
                continue;
            }
            reference.row = reference.box->FindItem(field);
            if (!reference.row) {
                warnings << QStringLiteral("Could not find field") + QStringLiteral(": ") + field + QStringLiteral(" in ") + table;
                counter = 0;
                continue;
            }
            if (counter == 0) {
                first = reference;
                sign.clear();
                counter = 1;
                continue;
            }
            counter = 0;
            const int index = operatorIndexOf(sign);
            const QString condition = first.text + QLatin1Char(' ') + sign + QLatin1Char(' ') + reference.text;
            if (index < 0) {
                warnings << QStringLiteral("The operator \"%1\" of the join condition %2 is not supported").arg(sign, condition);
                continue;
            }
            if (first.box == reference.box) {
                warnings << QStringLiteral("The join condition %1 compares two fields of one table").arg(condition);
                continue;
            }
            if (LinkExists(first.box, reference.box, first.row, reference.row))
                continue;
            TnoxJXLink* link = AddLink(first.box, reference.box, first.row, reference.row);
            if (!link)
                continue;
            // The link keeps its row order (the first reference on the left), so the operator
            // reads as written once the join's orientation is taken into account.
            link->OperatorIndex = link->LeftItem == first.row ? index : mirroredOperator(index);
            link->Join->JoinKind = joinKindFor(*link->Join, joined, kind, link->Join->JoinKind);
        } else if (child->Kind == KindOperator && counter == 1) {
            sign = child->Text;
        } else {
            counter = 0;
            loadJoinConditions(*child, joined, kind, warnings);
        }
    }
}

} // namespace querybuilder

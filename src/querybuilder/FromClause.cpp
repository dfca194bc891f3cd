// The FROM clause of the diagram written out (Diagram::GetFromText); SelectLoader reads it back.
#include "Diagram.h"
#include "ProcArguments.h"
#include "QueryBuilderError.h"

#include <map>

namespace querybuilder {

namespace {

const QString Crlf = QStringLiteral("\r\n");

struct JoinClause {
    const TnoxJXTable* box = nullptr;
    QString word;
    QStringList conditions;
};

struct FromTree {
    const TnoxJXTable* root = nullptr;
    std::vector<JoinClause> clauses;
};

QString tableText(const TnoxJXTable& box)
{
    QString text = box.TableName;
    // A procedure without input parameters takes no parentheses: Firebird refuses "P()".
    if (box.IsProcedure && std::any_of(box.Items.begin(), box.Items.end(),
                                       [](const auto& row) { return row->Kind == RowKind::Parameter; }))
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

// One condition of a link, written in the link's own order (its left row first): the text
// reads back to the same link, whichever box the walk reached the join from.
QString conditionText(const TnoxJXLink& link)
{
    const int index = link.OperatorIndex;
    if (index < 0 || index >= linkOperators().size())
        throw QueryBuilderError(QStringLiteral("Invalid operator in link %1").arg(link.GetHint()));
    return QLatin1Char('(') + link.LeftItem->Box->GetAliasOrName() + QLatin1Char('.') + link.LeftItem->Name
           + QLatin1Char(' ') + linkOperators().at(index) + QLatin1Char(' ') + link.RightItem->Box->GetAliasOrName()
           + QLatin1Char('.') + link.RightItem->Name + QLatin1Char(')');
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
        m_items.push_back(FromTree{box, {}});
        m_order[box] = int(m_order.size());
        walk(box);
    }

    QString text() const
    {
        QStringList items;
        for (const FromTree& item : m_items) {
            QString text = tableText(*item.root);
            for (const JoinClause& clause : item.clauses)
                text += Crlf + clause.word + tableText(*clause.box) + QStringLiteral(" ON ")
                        + clause.conditions.join(QLatin1String(" AND "));
            items << text;
        }
        return items.join(QLatin1Char(',') + Crlf);
    }

private:
    QStringList conditions(const TnoxJXJoin* join) const
    {
        QStringList result;
        for (const auto& link : m_links)
            if (link->Join == join)
                result << conditionText(*link);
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
                m_items[item].clauses[clause].conditions << conditions(join.get());
                continue;
            }
            m_order[b] = int(m_order.size());
            FromTree& item = m_items.back();
            item.clauses.push_back(JoinClause{b, joinWord(*join, a), conditions(join.get())});
            m_clauseOf[b] = {m_items.size() - 1, item.clauses.size() - 1};
            walk(b);
        }
    }

    const std::vector<std::unique_ptr<TnoxJXJoin>>& m_joins;
    const std::vector<std::unique_ptr<TnoxJXLink>>& m_links;
    std::vector<FromTree> m_items;
    std::map<const TnoxJXTable*, int> m_order;
    std::map<const TnoxJXJoin*, bool> m_writtenJoins;
    std::map<const TnoxJXTable*, std::pair<std::size_t, std::size_t>> m_clauseOf;
};

} // namespace

QString Diagram::GetFromText() const
{
    FromWriter writer(m_joins, m_links);
    for (const auto& box : m_boxes)
        if (!writer.written(box.get()))
            writer.addRoot(box.get());
    return writer.text();
}

} // namespace querybuilder

/*
 * Turns the rows of the select grid and the sort entries into the clauses of a SELECT statement.
 * GenerateSQL asks the select list for its column text and the GROUP BY list that aggregates
 * imply, then sets the ready-made FROM, WHERE, HAVING and ORDER BY texts around them. Sort entries
 * hold no row index: they refer to a select row by output name, compared without regard to case,
 * so renaming or removing a row can orphan an entry. Row numbers passed between the two lists are
 * 1-based, with 0 for no such row.
 */
#include "SelectList.h"

#include "ConditionTree.h"
#include "NameQuoting.h"
#include "QueryBuilderError.h"
#include "QueryOperators.h"
#include "SqlTokens.h"

#include "model/Quoting.h"

#include <QRegularExpression>

namespace querybuilder {

namespace {

const QString Crlf = QStringLiteral("\r\n");

// Answers the 1-based row, or 0 for none. When several rows share a name the first one wins, so a
// sort entry cannot reach the later ones.
int rowOfName(const SelectList& select, const QString& name)
{
    const auto& rows = select.rows();
    for (std::size_t i = 0; i < rows.size(); ++i)
        if (rows[i].outputName.compare(name, Qt::CaseInsensitive) == 0)
            return int(i) + 1;
    return 0;
}

} // namespace

QString SelectList::defaultOutputName(const QString& aggregate, const QString& expression)
{
    // The position counts from 1, so mid(point) starts just behind the point: in CUSTOMER.NAME it
    // is 9, and the rest is NAME.
    const int point = PosOutsideQuotes(QStringLiteral("."), expression);
    const QString rest = point > 0 ? expression.mid(point) : expression;
    if (aggregate.trimmed().isEmpty())
        return rest;
    // The name must stay a name: SUM_OF_QTY, "SUM_OF_order qty"; over anything else (COUNT(*),
    // SUM(A.X * 2)) the column keeps the function's name, as the server gives it.
    static const QRegularExpression bare(QStringLiteral("^[A-Za-z][A-Za-z0-9_$]*$"));
    if (bare.match(rest).hasMatch())
        return aggregate.trimmed() + QStringLiteral("_OF_") + rest;
    // A quoted name is unquoted, extended and quoted again, so that the prefix lands inside the
    // quotes.
    if (rest.startsWith(u'"') && IsValidAlias(rest, QuotingOptions()))
        return model::DoubleQuoteName(aggregate.trimmed() + QStringLiteral("_OF_") + UnquoteName(rest));
    return aggregate.trimmed();
}

bool SelectList::writesAlias(const SelectRow& row)
{
    const QString name = row.outputName.trimmed();
    // An output name cleared by the user drops the alias rather than writing " AS " alone.
    if (name.isEmpty())
        return false;
    // An aggregate column is named after its function by the server.
    if (!row.aggregate.trimmed().isEmpty())
        return name != row.aggregate.trimmed();
    // The comparison is exact: for C.NAME the output name NAME writes no alias, while Name is
    // written as an alias.
    return row.outputName != defaultOutputName(QString(), row.expression);
}

bool SelectList::isPlain(const SelectRow& row, const QStringList& fields) const
{
    return row.aggregate.trimmed().isEmpty() && fields.contains(row.expression, Qt::CaseInsensitive);
}

QStringList SelectList::GetSelectTexts(const QStringList& fields) const
{
    // One aggregate anywhere makes the whole query grouped. This must be known before the loop,
    // because a plain row ahead of the first aggregate already belongs in GROUP BY.
    const bool aggregated = std::any_of(m_rows.begin(), m_rows.end(),
                                        [](const SelectRow& row) { return !row.aggregate.trimmed().isEmpty(); });
    QString list;
    QString groupBy;
    for (std::size_t i = 0; i < m_rows.size(); ++i) {
        const SelectRow& row = m_rows[i];
        const QString expression = row.expression.trimmed();
        if (expression.isEmpty())
            continue;
        const bool hasAggregate = !row.aggregate.trimmed().isEmpty();
        if (hasAggregate) {
            list += row.aggregate.trimmed() + QStringLiteral("( ");
        } else if (aggregated) {
            // The row's text goes into GROUP BY as it stands, so it has to be a known field. The
            // number in the message counts the blank rows too and so matches the grid.
            if (!fields.contains(row.expression, Qt::CaseInsensitive))
                throw QueryBuilderError(
                    QStringLiteral("There is no agregate function on page \"Selection\" in %1 row").arg(i + 1));
            groupBy += expression + QStringLiteral(", ");
        }
        list += expression;
        if (hasAggregate)
            list += QStringLiteral(" )");
        if (writesAlias(row))
            list += QStringLiteral(" AS ") + row.outputName.trimmed();
        list += QLatin1Char(',') + Crlf;
    }
    // The last row leaves a comma, a carriage return and a line feed behind, three characters in
    // all.
    if (list.size() > 1)
        list.chop(3);
    QStringList texts{list};
    if (aggregated) {
        if (groupBy.size() > 1)
            groupBy.chop(2);
        texts << groupBy;
    }
    return texts;
}

void SelectList::AddFieldRow(const QString& expression)
{
    m_rows.push_back(SelectRow{defaultOutputName(QString(), expression), QString(), expression});
}

void SelectList::RemoveFieldRows(const QString& expression)
{
    // Rows are matched by expression alone and with regard to case; an aggregate row over the same
    // field goes as well.
    std::erase_if(m_rows, [&expression](const SelectRow& row) { return row.expression == expression; });
}

bool SelectList::RenameReference(const QString& oldReference, const QString& newReference)
{
    if (oldReference == newReference)
        return false;
    bool changed = false;
    for (SelectRow& row : m_rows) {
        // The loop runs on after the first change, since several rows can refer to the same box.
        const QString renamed = renameReferenceIn(row.expression, oldReference, newReference);
        changed = changed || renamed != row.expression;
        row.expression = renamed;
    }
    return changed;
}

QString SelectList::OrderTerm(int row, const QStringList& fields) const
{
    if (row < 1 || row > int(m_rows.size()))
        return {};
    const SelectRow& selected = m_rows[std::size_t(row - 1)];
    if (isPlain(selected, fields))
        return selected.expression;
    // Without an output name the expression itself is the sort term.
    if (selected.outputName.trimmed().isEmpty())
        return selected.expression;
    // The position in the written select list: rows without expression are not written.
    int position = 0;
    // With three rows of which the second has no expression, row 3 is written as position 2.
    for (int i = 0; i < row; ++i)
        if (!m_rows[std::size_t(i)].expression.trimmed().isEmpty())
            ++position;
    return QString::number(position);
}

QString SelectList::OutputNameOf(const QString& expression) const
{
    for (const SelectRow& row : m_rows)
        if (row.expression == expression)
            return row.outputName;
    return {};
}

void SelectList::setOutputName(int index, const QString& name)
{
    // A copy is needed because replace works in place. An index outside the rows makes at() throw
    // std::out_of_range.
    QString text = name;
    m_rows.at(std::size_t(index)).outputName = text.replace(QLatin1Char(' '), QLatin1Char('_'));
}

void SortList::add(const QString& name)
{
    m_entries.push_back(SortEntry{name, false});
}

void SortList::remove(int index)
{
    if (index >= 0 && index < int(m_entries.size()))
        m_entries.erase(m_entries.begin() + index);
}

void SortList::toggleOrder(int index)
{
    if (index >= 0 && index < int(m_entries.size()))
        m_entries[std::size_t(index)].descending = !m_entries[std::size_t(index)].descending;
}

void SortList::move(int index, int to)
{
    const int count = int(m_entries.size());
    if (index < 0 || to < 0 || index >= count || to >= count || index == to)
        return;
    // The two entries trade places, which equals a move when they are neighbours.
    std::swap(m_entries[std::size_t(index)], m_entries[std::size_t(to)]);
}

QStringList SortList::RefreshNames(const SelectList& select)
{
    // Orphaned entries go first, so that the names offered below are checked against entries that
    // still have a row.
    std::erase_if(m_entries, [&select](const SortEntry& entry) { return rowOfName(select, entry.name) == 0; });
    QStringList names;
    for (const SelectRow& row : select.rows()) {
        if (row.outputName.trimmed().isEmpty())
            continue;
        const bool sorted = std::any_of(m_entries.begin(), m_entries.end(), [&row](const SortEntry& entry) {
            return entry.name.compare(row.outputName, Qt::CaseInsensitive) == 0;
        });
        // A name shared by several rows is offered once, as a sort entry could not tell them apart
        // anyway.
        if (!sorted && !names.contains(row.outputName, Qt::CaseInsensitive))
            names << row.outputName;
    }
    return names;
}

QString SortList::GetOrderText(const SelectList& select, const QStringList& fields) const
{
    QString text;
    for (const SortEntry& entry : m_entries) {
        // The row is looked up anew on each call, so entries orphaned since the last RefreshNames
        // are skipped rather than written.
        const int row = rowOfName(select, entry.name);
        if (row == 0)
            continue;
        text += select.OrderTerm(row, fields) + (entry.descending ? QStringLiteral(" DESC") : QString()) + QStringLiteral(", ");
    }
    if (text.size() > 1)
        text.chop(2);
    return text;
}

QString GenerateSQL(const SelectList& select, const QStringList& fields, const QString& fromText,
                    const QString& whereText, const QString& havingText, const QString& orderText)
{
    const QStringList texts = select.GetSelectTexts(fields);
    // The indents 16 and 7 are the lengths of "SELECT DISTINCT " and "SELECT ", which puts later
    // columns right under the first.
    QString text = select.distinct ? QStringLiteral("SELECT DISTINCT ") + IndentContinuationLines(texts.at(0), 16)
                                   : QStringLiteral("SELECT ") + IndentContinuationLines(texts.at(0), 7);
    text += Crlf + QStringLiteral("FROM ") + fromText;
    if (!whereText.trimmed().isEmpty())
        text += Crlf + QStringLiteral("WHERE ") + whereText;
    // A query of aggregates alone has a second text that is empty; then neither GROUP BY nor
    // HAVING is written, whatever the HAVING tree holds.
    if (texts.size() > 1 && !texts.at(1).trimmed().isEmpty()) {
        text += Crlf + QStringLiteral("GROUP BY ") + texts.at(1);
        if (!havingText.trimmed().isEmpty())
            text += Crlf + QStringLiteral("HAVING ") + havingText;
    }
    if (!orderText.trimmed().isEmpty())
        text += Crlf + QStringLiteral("ORDER BY ") + orderText;
    return text;
}

} // namespace querybuilder

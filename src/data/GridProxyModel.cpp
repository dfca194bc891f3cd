/*
 * Sorts and filters the rows of a source model for a grid. The methods that change a filter edit
 * m_filters and end in refilter, which resolves the columns, builds a new chain and makes the base
 * class ask filterAcceptsRow again. While a First-10 filter exists, the answers are kept in
 * m_decided by source row, because deciding a row also advances a counter; the handlers on the
 * source keep that vector in step with its rows.
 */
#include "GridProxyModel.h"

#include "ResultModel.h"

#include "CompactRow.h"
#include "DataRoles.h"

#include <algorithm>

namespace data {

GridProxyModel::GridProxyModel(QObject* parent)
    : QSortFilterProxyModel(parent)
{
    setDynamicSortFilter(true);
    setSortRole(SortKeyRole);
}

void GridProxyModel::setSourceModel(QAbstractItemModel* source)
{
    if (sourceModel())
        disconnect(sourceModel(), nullptr, this, nullptr);
    m_decided.clear();
    // Connected before the base class connects its own handlers, so that the decisions move
    // with the rows before the proxy asks for them.
    if (source) {
        // New rows come in undecided and push the later decisions back: {1, 0, 1} with rows 1 to 2
        // inserted becomes {1, -1, -1, 0, 1}. Rows beyond the vector's end need nothing here, as
        // filterAcceptsRow grows it.
        connect(source, &QAbstractItemModel::rowsAboutToBeInserted, this, [this](const QModelIndex&, int first, int last) {
            if (size_t(first) <= m_decided.size())
                m_decided.insert(m_decided.begin() + first, size_t(last - first + 1), -1);
        });
        // The vector may be shorter than the source, so the end of the removed range is cut to its
        // size.
        connect(source, &QAbstractItemModel::rowsAboutToBeRemoved, this, [this](const QModelIndex&, int first, int last) {
            if (size_t(first) < m_decided.size())
                m_decided.erase(m_decided.begin() + first,
                                m_decided.begin() + std::min<size_t>(size_t(last + 1), m_decided.size()));
        });
        connect(source, &QAbstractItemModel::modelAboutToBeReset, this, [this] { m_decided.clear(); });
    }
    QSortFilterProxyModel::setSourceModel(source);
}

int GridProxyModel::columnOf(const QString& fieldName) const
{
    if (!sourceModel())
        return -1;
    for (int column = 0; column < sourceModel()->columnCount(); ++column) {
        if (sourceModel()->headerData(column, Qt::Horizontal, FieldNameRole).toString() == fieldName)
            return column;
    }
    return -1;
}

bool GridProxyModel::sortByField(const QString& fieldName, bool ascending)
{
    const int column = columnOf(fieldName);
    if (column < 0)
        return false;
    m_sortField = fieldName;
    m_sortAscending = ascending;
    sort(column, ascending ? Qt::AscendingOrder : Qt::DescendingOrder);
    return true;
}

void GridProxyModel::rememberSort(const QString& fieldName, bool ascending)
{
    m_sortField = fieldName;
    m_sortAscending = ascending;
    // Column -1 puts the proxy back in the source's order while the field name stays, which is how
    // sortedBySource tells this state from no sort.
    sort(-1);
}

void GridProxyModel::clearSort()
{
    m_sortField.clear();
    m_sortAscending = true;
    sort(-1);
}

// The pointer goes into m_filters and holds only until that list is next changed.
const FilterData* GridProxyModel::filterFor(const QString& fieldName) const
{
    for (const FilterData& filter : m_filters) {
        if (filter.fieldName == fieldName)
            return &filter;
    }
    return nullptr;
}

void GridProxyModel::setConditionFilter(const FilterData& filter)
{
    FilterData stored = filter;
    // The kind is set here whatever the caller passed. An existing filter is overwritten in place,
    // so the order of evaluation stays.
    stored.kind = FilterKind::Condition;
    for (FilterData& existing : m_filters) {
        if (existing.fieldName == stored.fieldName) {
            existing = stored;
            refilter();
            return;
        }
    }
    m_filters.append(stored);
    refilter();
}

void GridProxyModel::setFirstTen(const QString& fieldName)
{
    FilterData* found = nullptr;
    for (FilterData& existing : m_filters) {
        if (existing.fieldName == fieldName)
            found = &existing;
    }
    if (!found) {
        m_filters.append(FilterData{});
        // Taken after the append, which may move the list's elements.
        found = &m_filters.back();
        found->fieldName = fieldName;
    }
    found->kind = FilterKind::FirstTen;
    found->counter = 0;
    refilter();
}

void GridProxyModel::removeFilter(const QString& fieldName)
{
    m_filters.removeIf([&fieldName](const FilterData& filter) { return filter.fieldName == fieldName; });
    refilter();
}

void GridProxyModel::clearFilters()
{
    m_filters.clear();
    refilter();
}

bool GridProxyModel::hasFirstTen() const
{
    return std::any_of(m_filters.begin(), m_filters.end(),
                       [](const FilterData& filter) { return filter.kind == FilterKind::FirstTen; });
}

bool GridProxyModel::inEdit(int sourceRow) const
{
    return sourceModel()->headerData(sourceRow, Qt::Vertical, RowEditStateRole).toInt() != 0;
}

void GridProxyModel::refilter()
{
    QList<int> columns;
    for (const FilterData& filter : m_filters)
        columns << columnOf(filter.fieldName);
    // Dates are read by the masks the grid shows them with.
    const auto* result = qobject_cast<const ResultModel*>(sourceModel());
    m_chain = FilterChain(m_filters, columns, kito::NumberForm::current(),
                          result ? result->dateTimeForm() : model::DateTimeForm::current());
    m_decided.clear();
    if (sourceModel() && hasFirstTen()) {
        // The First-10 counts follow the order the user sees.
        const int rows = sourceModel()->rowCount();
        std::vector<int> order(static_cast<size_t>(rows));
        for (int row = 0; row < rows; ++row)
            order[size_t(row)] = row;
        // The column is -1 when the source orders the rows; the plain row order is then the order
        // shown.
        const int column = sortColumn();
        if (column >= 0 && !m_sortField.isEmpty()) {
            std::stable_sort(order.begin(), order.end(), [this, column](int left, int right) {
                const QModelIndex a = sourceModel()->index(left, column);
                const QModelIndex b = sourceModel()->index(right, column);
                // Descending swaps the arguments instead of negating the result: equal rows must
                // compare false both ways, and so they keep their source order.
                return m_sortAscending ? lessThan(a, b) : lessThan(b, a);
            });
        }
        // Decisions are made in display order but stored by source row: with the order {2, 0, 1},
        // row 2 is counted first and its answer goes to m_decided[2].
        m_decided.assign(size_t(rows), -1);
        for (const int row : order)
            m_decided[size_t(row)] = evaluate(row) ? 1 : 0;
    }
    // The counts reached go back into m_filters, where callers of filters() read them.
    for (int i = 0; i < m_filters.size(); ++i)
        m_filters[i].counter = m_chain.counters().value(i);
    // Comes last, since the base class then calls filterAcceptsRow, which needs the new chain and
    // decisions.
    invalidateFilter();
}

FilterValue GridProxyModel::valueAt(int sourceRow, int column) const
{
    const QModelIndex index = sourceModel()->index(sourceRow, column);
    FilterValue value;
    value.text = index.data(FilterTextRole).toString();
    const QVariant typed = index.data(FilterValueRole);
    value.value = fb::ParameterValue::fromVariant(typed);
    value.single = typed.typeId() == QMetaType::Float;
    value.kind = CompareKind(index.data(CompareKindRole).toInt());
    return value;
}

// Const, yet it moves the counters of the mutable chain. With a First-10 filter a second call for
// the same row would count it twice.
bool GridProxyModel::evaluate(int sourceRow) const
{
    // The chain counts First-10 records as they are decided; the decisions are kept.
    return m_chain.accepts([this, sourceRow](int column) { return valueAt(sourceRow, column); });
}

bool GridProxyModel::filterAcceptsRow(int sourceRow, const QModelIndex& sourceParent) const
{
    if (m_filters.isEmpty() || sourceParent.isValid())
        return true;
    // Asked before the stored decision, so a row in edit shows even when its decision is 0.
    if (inEdit(sourceRow))
        return true;
    if (!hasFirstTen())
        return evaluate(sourceRow);
    // A row that was not there at the last refilter is added as undecided and counts on from the
    // chain's present counters.
    if (size_t(sourceRow) >= m_decided.size())
        m_decided.resize(size_t(sourceRow) + 1, -1);
    signed char& decided = m_decided[size_t(sourceRow)];
    if (decided < 0)
        decided = evaluate(sourceRow) ? 1 : 0;
    return decided == 1;
}

// Knows nothing of the direction: the base class applies it for the display, and refilter for its
// own order.
bool GridProxyModel::lessThan(const QModelIndex& left, const QModelIndex& right) const
{
    // NULL sorts first.
    return SortKeyLess(left.data(SortKeyRole), right.data(SortKeyRole));
}

} // namespace data

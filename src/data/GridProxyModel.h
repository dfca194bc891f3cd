#pragma once
// The grid's view of a result: sorted by one column (the rows fetched so far; later rows take
// their sorted place) and filtered by per-column filters evaluated in the order they were set.
// "First 10..." counts the records in the current order afresh at every refilter; records that
// arrive later count on. A row being edited or inserted always shows. Reads the source through
// the roles of DataRoles.h, so any table model with them can be filtered.
#include "GridFilter.h"

#include <QSortFilterProxyModel>
#include <vector>

namespace data {

class GridProxyModel : public QSortFilterProxyModel {
    Q_OBJECT
public:
    explicit GridProxyModel(QObject* parent = nullptr);

    void setSourceModel(QAbstractItemModel* source) override;

    // Sorting by field name; an unknown field changes nothing and answers false.
    bool sortByField(const QString& fieldName, bool ascending);
    // Remembers the sort without ordering the rows here: they come in that order (the server
    // orders them), or a later sortByField orders them.
    void rememberSort(const QString& fieldName, bool ascending);
    // The rows keep the source's order: the sort is the server's.
    bool sortedBySource() const { return !m_sortField.isEmpty() && sortColumn() < 0; }
    void clearSort();
    QString sortFieldName() const { return m_sortField; }
    bool sortAscending() const { return m_sortAscending; }
    // 0 none, 1 ascending, 2 descending.
    int sortMarker() const { return m_sortField.isEmpty() ? 0 : (m_sortAscending ? 1 : 2); }

    const QList<FilterData>& filters() const { return m_filters; }
    const FilterData* filterFor(const QString& fieldName) const;
    bool hasFilter(const QString& fieldName) const { return filterFor(fieldName) != nullptr; }
    // Sets the column's condition filter (kind 2), keeping its place when it had one.
    void setConditionFilter(const FilterData& filter);
    void setFirstTen(const QString& fieldName);
    void removeFilter(const QString& fieldName);
    void clearFilters();
    // Evaluates every record anew: First-10 counters start from zero.
    void refilter();
    // The column of a field name, -1 when none.
    int columnOf(const QString& fieldName) const;

protected:
    bool filterAcceptsRow(int sourceRow, const QModelIndex& sourceParent) const override;
    bool lessThan(const QModelIndex& left, const QModelIndex& right) const override;

private:
    bool evaluate(int sourceRow) const;
    FilterValue valueAt(int sourceRow, int column) const;
    bool hasFirstTen() const;
    bool inEdit(int sourceRow) const;

    QString m_sortField;
    bool m_sortAscending = true;
    QList<FilterData> m_filters;
    mutable FilterChain m_chain; // the filters with their columns, resolved at refilter
    // While First-10 filters exist, each record is decided once: -1 undecided, 0 or 1.
    mutable std::vector<signed char> m_decided;
};

} // namespace data

#pragma once
// The grant grid's view parts: the proxy that applies the row filter (kind, "Granted only",
// name prefix) and sorts by name, and the delegate that draws a cell's 0, 1 or 2 and greys
// the cells that do not apply to the row.
#include "editors/GrantRules.h"

#include <QSortFilterProxyModel>
#include <QStyledItemDelegate>

namespace editors {

class GrantFilterProxy : public QSortFilterProxyModel {
    Q_OBJECT
public:
    using QSortFilterProxyModel::QSortFilterProxyModel;
    void setRowFilter(const GrantRowFilter& filter);
    const GrantRowFilter& rowFilter() const { return m_filter; }

protected:
    bool filterAcceptsRow(int sourceRow, const QModelIndex& sourceParent) const override;

private:
    GrantRowFilter m_filter;
};

class GrantCellDelegate : public QStyledItemDelegate {
    Q_OBJECT
public:
    using QStyledItemDelegate::QStyledItemDelegate;
    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
};

} // namespace editors

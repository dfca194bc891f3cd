/*
 * Filters and paints the grid of grants held by a GrantGridModel. The proxy keeps the current
 * filter and tests each source row's kind, name, cells and column grants against it. The delegate
 * leaves the leading columns to the standard painting and draws the grant cells itself from the
 * model's roles: whether a grant applies, its value and the columns it is limited to.
 */
#include "GrantGridParts.h"

#include "editors/GrantGridModel.h"

#include <QApplication>
#include <QPainter>

namespace editors {

void GrantFilterProxy::setRowFilter(const GrantRowFilter& filter)
{
    m_filter = filter;
    // Without this the view would keep the rows chosen by the previous filter.
    invalidateFilter();
}

bool GrantFilterProxy::filterAcceptsRow(int sourceRow, const QModelIndex&) const
{
    const auto* grid = qobject_cast<const GrantGridModel*>(sourceModel());
    // The row number is that of the source model, not of the filtered view; a source of another
    // type shows no rows.
    if (!grid || sourceRow >= grid->count())
        return false;
    const GrantGridModel::Row& row = grid->row(sourceRow);
    return m_filter.accepts(row.kind, row.name, row.cells, row.hasColumnGrants());
}

void GrantCellDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const
{
    if (index.column() < GrantGridModel::FirstCellColumn) {
        QStyledItemDelegate::paint(painter, option, index);
        return;
    }
    const bool applies = index.data(GrantGridModel::AppliesRole).toBool();
    const int value = index.data(Qt::DisplayRole).toInt();
    const QStringList columns = index.data(GrantGridModel::ColumnsRole).toStringList();
    painter->save();
    const QPalette& palette = option.palette;
    const bool selected = option.state & QStyle::State_Selected;
    // A cell where the grant does not apply keeps the button colour even when selected, and gets
    // no box.
    painter->fillRect(option.rect, !applies ? palette.button()
                                            : (selected ? palette.highlight() : palette.base()));
    if (applies) {
        // An empty box, a tick, or a tick with a bar beneath for the grant option.
        const int side = qMin(14, qMin(option.rect.width(), option.rect.height()) - 4);
        // The box is at most 14 pixels and leaves 4 spare: a 60 by 20 cell gets 14, a 60 by 16
        // cell gets 12.
        QRect box(0, 0, side, side);
        box.moveCenter(option.rect.center());
        painter->setPen(selected ? palette.highlightedText().color() : palette.text().color());
        painter->drawRect(box);
        if (value > 0) {
            QPen pen(value == 2 ? QColor(0, 110, 0) : painter->pen().color(), 2);
            painter->setPen(pen);
            const QPoint a(box.left() + 3, box.center().y()), b(box.center().x() - 1, box.bottom() - 3),
                c(box.right() - 2, box.top() + 3);
            painter->drawPolyline(QList<QPoint>{a, b, c});
            if (value == 2)
                painter->drawLine(box.left(), box.bottom() + 2, box.right(), box.bottom() + 2);
        } else if (!columns.isEmpty()) {
            // Granted on some columns only: a filled square, the columns named beside it where
            // the cell has room (and in its tooltip).
            painter->fillRect(box.adjusted(3, 3, -2, -2), painter->pen().color());
        }
        // Column names are drawn beside a tick as well as beside the filled square. They start 4
        // pixels right of the box and are left out when 12 pixels or less remain.
        if (!columns.isEmpty()) {
            const QRect text = option.rect.adjusted(box.right() - option.rect.left() + 4, 0, -2, 0);
            if (text.width() > 12)
                painter->drawText(text, Qt::AlignVCenter | Qt::AlignLeft,
                                  option.fontMetrics.elidedText(columns.join(QStringLiteral(", ")), Qt::ElideRight,
                                                                text.width()));
        }
    }
    painter->restore();
}

} // namespace editors

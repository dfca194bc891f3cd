#include "DataGridDelegate.h"

#include "data/DataRoles.h"

#include <QAbstractItemView>
#include <QLineEdit>
#include <QPainter>

namespace data {

DataGridDelegate::DataGridDelegate(QObject* parent)
    : QStyledItemDelegate(parent)
{
}

void DataGridDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const
{
    QStyleOptionViewItem cell(option);
    initStyleOption(&cell, index);
    const auto* view = qobject_cast<const QAbstractItemView*>(option.widget);
    const bool currentRow = view && view->currentIndex().isValid() && view->currentIndex().row() == index.row();
    const bool focusedCell = view && view->hasFocus() && view->currentIndex() == index;
    const bool selected = option.state & QStyle::State_Selected;
    QColor text = cell.palette.color(QPalette::Text);
    if (currentRow && !focusedCell) {
        cell.backgroundBrush = m_colors.row;
        text = Qt::white;
        cell.palette.setColor(QPalette::Text, Qt::white);
        cell.state &= ~QStyle::State_Selected;
    } else if (m_colors.stripes && index.row() % 2 == 1 && !selected) {
        cell.backgroundBrush = m_colors.stripe;
    }
    const bool null = index.data(IsNullRole).toBool();
    if (!null) {
        QStyledItemDelegate::paint(painter, cell, QModelIndex());
        // The empty index above paints only the background; the text goes on top.
        cell.backgroundBrush = Qt::NoBrush;
        QStyledItemDelegate::paint(painter, cell, index);
        return;
    }
    QStyledItemDelegate::paint(painter, cell, QModelIndex());
    painter->save();
    if (selected && !(currentRow && !focusedCell))
        painter->setPen(option.palette.color(QPalette::HighlightedText));
    else if (currentRow && !focusedCell)
        painter->setPen(Qt::white);
    else
        painter->setPen(m_colors.null);
    const QRect area = option.rect.adjusted(2, 0, -2, 0);
    const auto alignment = Qt::Alignment(index.data(Qt::TextAlignmentRole).toInt());
    const QString shown = option.fontMetrics.elidedText(m_colors.nullText, Qt::ElideRight, area.width());
    painter->drawText(area, int((alignment ? alignment : Qt::AlignLeft | Qt::AlignVCenter) | Qt::AlignVCenter), shown);
    painter->restore();
}

void DataGridDelegate::setModelData(QWidget* editor, QAbstractItemModel* model, const QModelIndex& index) const
{
    // An emptied text stays an empty string; NULL comes only from "Set To &NULL".
    if (auto* line = qobject_cast<QLineEdit*>(editor)) {
        model->setData(index, line->text(), Qt::EditRole);
        return;
    }
    QStyledItemDelegate::setModelData(editor, model, index);
}

} // namespace data

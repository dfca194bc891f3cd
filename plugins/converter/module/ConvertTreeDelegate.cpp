/*
 * Builds the nodes of the trees and paints their marks. AddNode stores a kind and a model pointer
 * in item data, which KindOf and ObjectOf read back. For painting, initStyleOption turns the bold
 * and changed roles into font and palette, then paint lets the style draw the item and adds the
 * count where CountLeft puts it. The delegate keeps no state, so setting an item's roles is enough
 * to change its look.
 */
#include "ConvertTreeDelegate.h"

#include <QApplication>
#include <QPainter>
#include <QStyle>

namespace converter {

namespace {

constexpr int CountGap = 3;

} // namespace

void ConvertTreeDelegate::initStyleOption(QStyleOptionViewItem* option, const QModelIndex& index) const
{
    // The base call comes first because it fills the option from the model, font included, and
    // would undo marks set before it.
    QStyledItemDelegate::initStyleOption(option, index);
    option->font.setBold(index.data(BoldRole).toBool());
    if (index.data(ChangedRole).toBool()) {
        option->palette.setColor(QPalette::Text, Qt::red);
        option->palette.setColor(QPalette::HighlightedText, Qt::red);
    }
}

// Expects an option that has been through initStyleOption, since its text and font set the width.
// With the text area starting at 20, a focus margin of 2 and a text 40 wide, the count starts at
// 20 + 3 + 40 + 3 = 66.
int ConvertTreeDelegate::CountLeft(const QStyleOptionViewItem& option, const QWidget* widget)
{
    const QStyle* style = widget ? widget->style() : QApplication::style();
    const QRect text = style->subElementRect(QStyle::SE_ItemViewItemText, &option, widget);
    const int margin = style->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, widget) + 1;
    return text.left() + margin + QFontMetrics(option.font).horizontalAdvance(option.text) + CountGap;
}

void ConvertTreeDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const
{
    QStyleOptionViewItem shown = option;
    initStyleOption(&shown, index);
    const QWidget* widget = option.widget;
    const QStyle* style = widget ? widget->style() : QApplication::style();
    style->drawControl(QStyle::CE_ItemViewItem, &shown, painter, widget);
    const int count = index.data(CountRole).toInt();
    // An item without a CountRole reads as 0 and ends here.
    if (count <= 0)
        return;
    const QString text = u'(' + QString::number(count) + u')';
    // The count stays regular after a bold text, while CountLeft measures with the font the text
    // was drawn in.
    QFont plain = shown.font;
    plain.setBold(false);
    const QFontMetrics metrics(plain);
    const QRect area(CountLeft(shown, widget), option.rect.top(), metrics.horizontalAdvance(text) + 2, option.rect.height());
    painter->save();
    painter->fillRect(area, option.palette.color(QPalette::Window));
    painter->setFont(plain);
    painter->setPen(Qt::blue);
    painter->drawText(area, Qt::AlignLeft | Qt::AlignVCenter, text);
    painter->restore();
}

} // namespace converter

namespace converter {

namespace {

// Tables, fields, and indexes and relations each have their picture.
QIcon IconFor(NodeKind kind)
{
    const QStyle* style = QApplication::style();
    switch (kind) {
    case NodeKind::TablesRoot:
    case NodeKind::Table: return style->standardIcon(QStyle::SP_FileDialogDetailedView);
    case NodeKind::FieldsGroup:
    case NodeKind::Field: return style->standardIcon(QStyle::SP_FileDialogListView);
    default: return style->standardIcon(QStyle::SP_FileDialogContentsView);
    }
}

} // namespace

QTreeWidgetItem* AddNode(QTreeWidgetItem* parent, const QString& text, NodeKind kind, void* object)
{
    auto* item = new QTreeWidgetItem(parent, {text});
    item->setIcon(0, IconFor(kind));
    item->setData(0, KindRole, int(kind));
    // The pointer travels as a plain integer, without type or ownership: check KindOf before using
    // ObjectOf's result, and keep the object alive as long as the node.
    item->setData(0, ObjectRole, QVariant::fromValue(reinterpret_cast<quintptr>(object)));
    return item;
}

NodeKind KindOf(const QTreeWidgetItem* item) { return NodeKind(item->data(0, KindRole).toInt()); }

} // namespace converter

/*
 * Draws an item as usual and then, where the index has text under SuffixRole, adds that text in
 * blue just behind the item's own, with sizeHint reserving the width that paint fills.
 */
#include "ExplorerTabDelegate.h"

#include <QApplication>
#include <QPainter>

namespace shell {

namespace {
constexpr int NoteGap = 3;
constexpr int NoteDrop = 1;
} // namespace

void ExplorerTabDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const
{
    QStyledItemDelegate::paint(painter, option, index);
    const QString note = index.data(SuffixRole).toString();
    if (note.isEmpty())
        return;
    // The passed option is const and need not carry this index's text and font; initStyleOption
    // fills them into the copy, which the measuring below relies on.
    QStyleOptionViewItem item = option;
    initStyleOption(&item, index);
    const QWidget* widget = option.widget;
    QStyle* style = widget ? widget->style() : QApplication::style();
    const QRect textRect = style->subElementRect(QStyle::SE_ItemViewItemText, &item, widget);
    // The style draws the text inside a focus-frame margin; the note starts after the drawn text.
    const int textMargin = style->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, widget) + 1;
    // With a focus margin of 2 and a text 40 pixels wide this gives 43, so the note starts 46
    // pixels right of textRect's left edge.
    const int textWidth = textMargin + QFontMetrics(item.font).horizontalAdvance(item.text);
    QFont noteFont = item.font;
    noteFont.setBold(false);
    const QFontMetrics metrics(noteFont);
    const QRect noteRect(textRect.left() + textWidth + NoteGap, textRect.top() + NoteDrop,
                         metrics.horizontalAdvance(note) + 2, textRect.height());
    // The view goes on using this painter, so the font and pen set here must not outlast the note.
    painter->save();
    painter->fillRect(noteRect, option.palette.color(QPalette::Base));
    painter->setFont(noteFont);
    painter->setPen(Qt::blue);
    painter->drawText(noteRect, Qt::AlignLeft | Qt::AlignVCenter, note);
    painter->restore();
}

QSize ExplorerTabDelegate::sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const
{
    QSize size = QStyledItemDelegate::sizeHint(option, index);
    const QString note = index.data(SuffixRole).toString();
    // A note 30 pixels wide adds 35; the gap and the 2 spare pixels must match those in paint.
    if (!note.isEmpty())
        size.rwidth() += NoteGap + QFontMetrics(option.font).horizontalAdvance(note) + 2;
    return size;
}

} // namespace shell

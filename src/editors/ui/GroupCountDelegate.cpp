/*
 * Extends the standard item drawing with a note in column 0. The same note function feeds both the
 * size hint and the painting, so the width reserved for a node matches the text drawn after it.
 * Bold for nodes with children is set in the style option, which the base painting also goes
 * through, and the note is then painted over the finished item.
 */
#include "GroupCountDelegate.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QPainter>

namespace editors {

// An empty function is replaced by the child count here, so m_note can be called everywhere else
// without a test.
GroupCountDelegate::GroupCountDelegate(QObject* parent, Note note)
    : QStyledItemDelegate(parent), m_note(note ? std::move(note) : Note(&GroupCountDelegate::childCountNote))
{
}

QString GroupCountDelegate::childCountNote(const QModelIndex& index)
{
    const int count = index.model() ? index.model()->rowCount(index) : 0;
    return count > 0 ? QStringLiteral("(%1)").arg(count) : QString();
}

// The bold flag is set both ways: a leaf loses a bold font the model may have given it.
void GroupCountDelegate::initStyleOption(QStyleOptionViewItem* option, const QModelIndex& index) const
{
    QStyledItemDelegate::initStyleOption(option, index);
    option->font.setBold(index.model() && index.model()->rowCount(index) > 0);
}

QSize GroupCountDelegate::sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const
{
    QSize size = QStyledItemDelegate::sizeHint(option, index);
    if (index.column() == 0) {
        const QString note = m_note(index);
        if (!note.isEmpty())
            size.rwidth() += option.fontMetrics.horizontalAdvance(note) + 6;
    }
    return size;
}

void GroupCountDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const
{
    QStyledItemDelegate::paint(painter, option, index);
    if (index.column() != 0)
        return;
    const QString note = m_note(index);
    if (note.isEmpty())
        return;
    // The option is initialised again because the base class worked on its own copy; this one
    // supplies the text and the possibly bold font needed to find where the text ends.
    QStyleOptionViewItem item = option;
    initStyleOption(&item, index);
    const QWidget* widget = option.widget;
    QStyle* style = widget ? widget->style() : QApplication::style();
    const QRect textRect = style->subElementRect(QStyle::SE_ItemViewItemText, &item, widget);
    const int textWidth = QFontMetrics(item.font).horizontalAdvance(item.text);
    QFont font = option.font;
    font.setBold(false);
    const QFontMetrics metrics(font);
    // With the text starting at x 20 and 50 pixels wide, the note starts at 76. The gap of 6 is
    // the one sizeHint adds.
    const QRect noteRect(textRect.left() + textWidth + 6, textRect.top() + 1, metrics.horizontalAdvance(note) + 2,
                         textRect.height());
    painter->save();
    painter->setFont(font);
    painter->setPen(Qt::blue);
    painter->drawText(noteRect, Qt::AlignLeft | Qt::AlignVCenter, note);
    painter->restore();
}

} // namespace editors

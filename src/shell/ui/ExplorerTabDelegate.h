#pragma once
// Draws an explorer list node and, after its text, a short note in blue and not bold (the
// window count of a database node, the alias of a recent object), 3 pixels right of the text
// and 1 pixel lower. The note is the item's SuffixRole text; nodes without one draw as usual.
#include <QStyledItemDelegate>

namespace shell {

class ExplorerTabDelegate : public QStyledItemDelegate {
    Q_OBJECT
public:
    static constexpr int SuffixRole = Qt::UserRole + 40;

    using QStyledItemDelegate::QStyledItemDelegate;
    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;
};

} // namespace shell

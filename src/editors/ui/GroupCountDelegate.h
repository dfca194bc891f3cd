#pragma once
// Draws the nodes of the editors' grouped trees: a node with children in bold, and a blue note
// after a node's text (its number of children, "(3)", or a short text, "[INTEGER]") as the
// tree's owner decides. UI thread only.
#include <QStyledItemDelegate>

#include <functional>

namespace editors {

class GroupCountDelegate : public QStyledItemDelegate {
    Q_OBJECT
public:
    using Note = std::function<QString(const QModelIndex& index)>;
    // Without a note function, a node with children gets "(" + their number + ")".
    explicit GroupCountDelegate(QObject* parent, Note note = {});

    static QString childCountNote(const QModelIndex& index);
    // The note drawn after the node's text.
    QString noteOf(const QModelIndex& index) const { return m_note(index); }

    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;

protected:
    void initStyleOption(QStyleOptionViewItem* option, const QModelIndex& index) const override;

private:
    Note m_note;
};

} // namespace editors

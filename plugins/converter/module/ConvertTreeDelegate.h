#pragma once
// Draws the wizard's two trees: a selected table or relation (and the groups of a selected
// table) in bold, changed items in red, and after a table's "Fields" or "Indexes" group its count
// as a blue "(n)" 3 pixels right of the text (nothing for 0). The wizard puts the three facts
// into each item's data roles; the delegate only paints them.
#include <QStyledItemDelegate>

namespace converter {

enum ConvertTreeRole { BoldRole = Qt::UserRole + 1, CountRole, ChangedRole, ObjectRole, KindRole };

class ConvertTreeDelegate : public QStyledItemDelegate {
    Q_OBJECT
public:
    using QStyledItemDelegate::QStyledItemDelegate;

    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    // Where the count starts, for the item's text in the given option.
    static int CountLeft(const QStyleOptionViewItem& option, const QWidget* widget);

protected:
    void initStyleOption(QStyleOptionViewItem* option, const QModelIndex& index) const override;
};

} // namespace converter

class QTreeWidgetItem;

namespace converter {

// What a node of the wizard's trees stands for.
enum class NodeKind { TablesRoot, RelationsRoot, Table, Relation, FieldsGroup, IndexesGroup, Field, Index };

// A new node under parent (a tree or an item) with its kind and model object.
QTreeWidgetItem* AddNode(QTreeWidgetItem* parent, const QString& text, NodeKind kind, void* object = nullptr);
NodeKind KindOf(const QTreeWidgetItem* item);
template <class Object>
Object* ObjectOf(const QTreeWidgetItem* item);

} // namespace converter

#include <QTreeWidgetItem>

template <class Object>
Object* converter::ObjectOf(const QTreeWidgetItem* item)
{
    return item ? reinterpret_cast<Object*>(item->data(0, ObjectRole).value<quintptr>()) : nullptr;
}

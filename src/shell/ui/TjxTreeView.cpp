/*
 * Turns raw mouse and key input into nodeSelect and nodeClick. Selections go through the virtual
 * NodeSelect, where a subclass can step in, while nodeClick is emitted directly. Except for a
 * right press, the base class handles the event first, so the current item is already up to date
 * when a release is judged.
 */
#include "TjxTreeView.h"

#include "kito/ui/TkitoEnhTreeView.h"

#include <QKeyEvent>
#include <QMouseEvent>

namespace shell {

TjxTreeView::TjxTreeView(QWidget* parent) : QTreeWidget(parent)
{
    // Editing starts only from F2 (keyReleaseEvent), never from a click.
    setEditTriggers(QAbstractItemView::NoEditTriggers);
}

void TjxTreeView::NodeSelect(QTreeWidgetItem* node)
{
    if (node)
        emit nodeSelect(node);
}

void TjxTreeView::mousePressEvent(QMouseEvent* event)
{
    // Looked up before the base class handles the press, which may scroll or expand the tree and
    // bring another node under the same point.
    QTreeWidgetItem* node = itemAt(event->position().toPoint());
    if (event->button() == Qt::RightButton) {
        // The control's own right-button handling is left out on purpose.
        if (node && node != currentItem()) {
            setCurrentItem(node);
            NodeSelect(node);
        }
        return;
    }
    QTreeWidget::mousePressEvent(event);
    if (event->button() == Qt::LeftButton)
        NodeSelect(node);
}

void TjxTreeView::mouseReleaseEvent(QMouseEvent* event)
{
    QTreeWidget::mouseReleaseEvent(event);
    QTreeWidgetItem* node = currentItem();
    if (event->button() == Qt::LeftButton && node
        && visualItemRect(node).contains(event->position().toPoint()))
        emit nodeClick(node, event->modifiers());
}

void TjxTreeView::keyReleaseEvent(QKeyEvent* event)
{
    QTreeWidget::keyReleaseEvent(event);
    if (kito::TkitoEnhTreeView::IsNodeSelectKey(event->key()))
        NodeSelect(currentItem());
    else if (event->key() == Qt::Key_F2 && !m_readOnly && currentItem())
        editItem(currentItem());
}

} // namespace shell

/*
 * Keeps a check state per node as a number in StateIndexRole and mirrors it into Qt's own check
 * role purely for display. Mouse and Space both end in CheckNode, which announces the toggle and
 * then lets ToggleNodeCheck spread it through the tree by way of ItemTree. Each write goes through
 * SetStateIndex, which refreshes the drawn box, so code that writes either role directly would
 * make the two disagree. Handlers for the node notices run inside RunGuarded.
 */
#include "TkitoEnhTreeView.h"

#include "GuardedCall.h"
#include "kito/CheckPropagation.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QStyle>
#include <QStyledItemDelegate>

namespace kito {

namespace {

// Gives ToggleNodeCheck the few tree operations it works with, so the propagation rules need not
// know QTreeWidgetItem. Writing through SetStateIndex redraws the box of every node that the
// propagation changes.
struct ItemTree {
    QTreeWidgetItem* parent(QTreeWidgetItem* n) const { return n->parent(); }
    int childCount(QTreeWidgetItem* n) const { return n->childCount(); }
    QTreeWidgetItem* child(QTreeWidgetItem* n, int i) const { return n->child(i); }
    int stateIndex(QTreeWidgetItem* n) const { return TkitoEnhTreeView::StateIndex(n); }
    void setStateIndex(QTreeWidgetItem* n, int s) const { TkitoEnhTreeView::SetStateIndex(n, s); }
};

Qt::CheckState checkStateOfImage(int state)
{
    switch (state) {
    case CheckStateImage::Unchecked: return Qt::Unchecked;
    case CheckStateImage::Grayed: return Qt::PartiallyChecked;
    // A node without a box also lands here and reads as checked. Code that must tell the two apart
    // has to look at the state index, as refreshCheckDisplay does.
    default: return Qt::Checked;
    }
}

// Draws the check boxes but leaves their toggling to the tree's own rules.
class CheckDrawingDelegate : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;
    // The base delegate would answer a click by writing Qt::CheckStateRole alone, leaving
    // StateIndexRole, which the rules read, at its old value.
    bool editorEvent(QEvent*, QAbstractItemModel*, const QStyleOptionViewItem&, const QModelIndex&) override
    {
        return false;
    }
};

} // namespace

TkitoEnhTreeView::TkitoEnhTreeView(QWidget* parent) : QTreeWidget(parent)
{
    setCursor(Qt::PointingHandCursor);
    setMouseTracking(true);
    setEditTriggers(QAbstractItemView::EditKeyPressed);
    setItemDelegate(new CheckDrawingDelegate(this));
    // Nodes given a state before they joined the tree show it once they are in.
    connect(model(), &QAbstractItemModel::rowsInserted, this, [this](const QModelIndex& parent, int first, int last) {
        // A node outside a tree has no view to refresh when its state is set, so that is made up
        // for here. Adding a node that already has children reports only its own row, so the
        // subtree is walked as well. The iterator goes parent first: for A with child B and next
        // sibling C it visits A and B, then stops at C.
        for (int row = first; row <= last; ++row) {
            QTreeWidgetItem* inserted = itemFromIndex(model()->index(row, 0, parent));
            refreshCheckDisplay(inserted);
            for (QTreeWidgetItemIterator it(inserted); *it && (*it == inserted || isDescendant(*it, inserted)); ++it)
                refreshCheckDisplay(*it);
        }
    });
}

bool TkitoEnhTreeView::isDescendant(const QTreeWidgetItem* node, const QTreeWidgetItem* ancestor)
{
    // The search starts at the parent, so a node is not its own descendant, and a null node gives
    // false.
    for (const QTreeWidgetItem* up = node ? node->parent() : nullptr; up; up = up->parent()) {
        if (up == ancestor)
            return true;
    }
    return false;
}

void TkitoEnhTreeView::SetShowChecks(bool show)
{
    if (show == m_showChecks)
        return;
    // Must be set before the loop, because refreshCheckDisplay reads it to decide whether a box is
    // shown.
    m_showChecks = show;
    for (QTreeWidgetItemIterator it(this); *it; ++it)
        refreshCheckDisplay(*it);
}

void TkitoEnhTreeView::SetReadOnly(bool readOnly)
{
    m_readOnly = readOnly;
    setEditTriggers(readOnly ? QAbstractItemView::NoEditTriggers : QAbstractItemView::EditKeyPressed);
}

void TkitoEnhTreeView::SetTrackSelect(bool track)
{
    m_trackSelect = track;
    setMouseTracking(track);
}

int TkitoEnhTreeView::StateIndex(const QTreeWidgetItem* node)
{
    // A node that was never given a state has no data in the role, which converts to 0, the same
    // as None.
    return node ? node->data(0, StateIndexRole).toInt() : CheckStateImage::None;
}

void TkitoEnhTreeView::SetStateIndex(QTreeWidgetItem* node, int state)
{
    if (!node)
        return;
    // The number is stored first because refreshCheckDisplay reads it back. Only this node
    // changes; parents and children are left to CheckNode.
    node->setData(0, StateIndexRole, state);
    if (auto* tree = qobject_cast<TkitoEnhTreeView*>(node->treeWidget()))
        tree->refreshCheckDisplay(node);
}

Qt::CheckState TkitoEnhTreeView::GetCheckState(const QTreeWidgetItem* node)
{
    return checkStateOfImage(StateIndex(node));
}

void TkitoEnhTreeView::SetCheckState(QTreeWidgetItem* node, Qt::CheckState state)
{
    SetStateIndex(node, state == Qt::Unchecked ? CheckStateImage::Unchecked
                        : state == Qt::Checked ? CheckStateImage::Checked
                                               : CheckStateImage::Grayed);
}

void TkitoEnhTreeView::refreshCheckDisplay(QTreeWidgetItem* node)
{
    if (!node)
        return;
    const int state = StateIndex(node);
    const bool shown = m_showChecks && state != CheckStateImage::None;
    // An empty value removes the box, while Unchecked would draw an empty one. The state index
    // stays, so turning ShowChecks on again restores the boxes.
    node->setData(0, Qt::CheckStateRole, shown ? QVariant(checkStateOfImage(state)) : QVariant());
}

void TkitoEnhTreeView::CheckNode(QTreeWidgetItem* node)
{
    if (!m_showChecks || !node)
        return;
    // Listeners still see the old state here. With AutoChecks off nothing below changes it, so the
    // toggle is then up to them.
    emit checkNode(node);
    if (m_autoChecks) {
        ItemTree tree;
        ToggleNodeCheck(tree, node);
    }
    viewport()->update();
}

QRect TkitoEnhTreeView::CheckArea(const QTreeWidgetItem* node) const
{
    // A null node or one from another tree has no valid index and gets an empty rectangle, which
    // contains no point.
    const QModelIndex index = indexFromItem(node, 0);
    if (!index.isValid())
        return {};
    QStyleOptionViewItem option;
    initViewItemOption(&option);
    option.rect = visualRect(index);
    // The style reserves room for a check box only when this feature is set. The result is in
    // viewport coordinates, the same as the mouse position it is compared with.
    option.features |= QStyleOptionViewItem::HasCheckIndicator;
    option.checkState = GetCheckState(node);
    return style()->subElementRect(QStyle::SE_ItemViewItemCheckIndicator, &option, this);
}

void TkitoEnhTreeView::DoNodeSelect(QTreeWidgetItem* node)
{
    if (node)
        emit nodeSelect(node);
}

void TkitoEnhTreeView::AlphaSort()
{
    sortItems(0, Qt::AscendingOrder);
}

void TkitoEnhTreeView::mousePressEvent(QMouseEvent* event)
{
    RunGuarded([this, event] {
        const QPoint point = event->position().toPoint();
        QTreeWidgetItem* node = itemAt(point);
        if (event->button() == Qt::RightButton) {
            // The notice goes out only when the right click moves the selection, unlike the left
            // button, which repeats it for the current node.
            if (m_rightClickSelect && node && node != currentItem()) {
                setCurrentItem(node);
                DoNodeSelect(node);
            }
            QTreeWidget::mousePressEvent(event);
            return;
        }
        if (event->button() != Qt::LeftButton) {
            QTreeWidget::mousePressEvent(event);
            return;
        }
        // This must be worked out before the base class handles the press, since that makes the
        // clicked node current. With A current, a click on B's box only selects B; the next click
        // on that box finds B current and toggles it.
        const bool checkClick = m_showChecks && node && (node == currentItem() || m_checksOnFirstClick)
                             && StateIndex(node) != CheckStateImage::None && CheckArea(node).contains(point);
        if (checkClick) {
            // A check click bypasses the base class, so the node is made current by hand; this
            // matters when ChecksOnFirstClick lets another node's box react.
            setCurrentItem(node);
            emit nodeCheckClick(node);
            CheckNode(node);
        } else {
            QTreeWidget::mousePressEvent(event);
        }
        // Looks the node up again, because listeners called above may have changed the tree. Over
        // empty space it finds none and nothing is emitted.
        DoNodeSelect(itemAt(point));
    });
}

void TkitoEnhTreeView::mouseReleaseEvent(QMouseEvent* event)
{
    QTreeWidget::mouseReleaseEvent(event);
    RunGuarded([this, event] {
        QTreeWidgetItem* node = currentItem();
        // What counts is that the release falls on the current node; letting go elsewhere gives no
        // click notice.
        if (event->button() == Qt::LeftButton && node && visualItemRect(node).contains(event->position().toPoint()))
            emit nodeClick(node, event->modifiers());
    });
}

void TkitoEnhTreeView::keyPressEvent(QKeyEvent* event)
{
    // In an editable tree Space keeps its usual handling by the base class.
    if (event->key() == Qt::Key_Space && m_readOnly && m_showChecks) {
        RunGuarded([this] { CheckNode(currentItem()); });
        event->accept();
        return;
    }
    QTreeWidget::keyPressEvent(event);
}

bool TkitoEnhTreeView::IsNodeSelectKey(int key)
{
    switch (key) {
    case Qt::Key_PageUp:
    case Qt::Key_PageDown:
    case Qt::Key_End:
    case Qt::Key_Home:
    case Qt::Key_Up:
    case Qt::Key_Down:
        return true;
    default:
        return false;
    }
}

void TkitoEnhTreeView::keyReleaseEvent(QKeyEvent* event)
{
    QTreeWidget::keyReleaseEvent(event);
    // By the release the base class has already moved the current node. The notice also comes when
    // the key could not move it, such as Up on the first node.
    if (IsNodeSelectKey(event->key()))
        RunGuarded([this] { DoNodeSelect(currentItem()); });
}

void TkitoEnhTreeView::focusInEvent(QFocusEvent* event)
{
    QTreeWidget::focusInEvent(event);
    // Reports the current node again each time the focus arrives, so listeners must accept the
    // same node several times in a row.
    RunGuarded([this] { DoNodeSelect(currentItem()); });
}

} // namespace kito

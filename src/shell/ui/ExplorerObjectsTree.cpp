/*
 * Maps between the explorer's nodes and the indexes of the tree widget, which sees the node model
 * through a filtering view. Each crossing goes through nodeAt or viewIndexOf, so callers can hold
 * nodes without caring which rows the view hides. To save and restore a state, the model is lent
 * callbacks, because what is expanded and current is known to the widget and not to the model.
 */
#include "ExplorerObjectsTree.h"

#include "ExplorerViewModel.h"

#include "shell/ExplorerNode.h"
#include "shell/ExplorerTreeModel.h"

#include <QTabWidget>
#include <QTreeView>

namespace shell {

ExplorerObjectsTree::ExplorerObjectsTree(ExplorerTreeModel& model, ExplorerViewModel& view, QTreeView& tree,
                                         QTabWidget& pages)
    : m_model(model), m_view(view), m_tree(tree), m_pages(pages)
{
}

ExplorerNode* ExplorerObjectsTree::selectedNode() const
{
    return nodeAt(m_tree.currentIndex());
}

model::TjxDatabase* ExplorerObjectsTree::selectedDatabase() const
{
    const ExplorerNode* node = selectedNode();
    return node ? node->database() : nullptr;
}

ExplorerNode* ExplorerObjectsTree::nodeAt(const QModelIndex& viewIndex) const
{
    return m_model.nodeOf(m_view.mapToSource(viewIndex));
}

QModelIndex ExplorerObjectsTree::viewIndexOf(const ExplorerNode* node) const
{
    return m_view.mapFromSource(m_model.indexOf(node));
}

void ExplorerObjectsTree::expand(const ExplorerNode& node)
{
    m_tree.expand(viewIndexOf(&node));
}

void ExplorerObjectsTree::selectNode(ExplorerNode* node)
{
    const QModelIndex index = viewIndexOf(node);
    // A node the view hides has no index here, and the selection then stays as it was.
    if (!index.isValid())
        return;
    // Qt shows a node only when every ancestor is open, not only its parent.
    for (QModelIndex above = index.parent(); above.isValid(); above = above.parent())
        m_tree.expand(above);
    m_tree.setCurrentIndex(index);
    m_tree.scrollTo(index);
}

bool ExplorerObjectsTree::pageActive() const
{
    const QWidget* page = m_pages.currentWidget();
    // The tree may be the page itself or lie deeper inside it; no current page counts as not
    // active.
    return page && (page == &m_tree || page->isAncestorOf(&m_tree));
}

void ExplorerObjectsTree::showPage()
{
    // The tree's page is addressed by position, so it has to stay the first tab.
    m_pages.setCurrentIndex(0);
}

void ExplorerObjectsTree::focus()
{
    QWidget* window = m_tree.window();
    if (!window->isVisible())
        return;
    window->activateWindow();
    m_tree.setFocus(Qt::OtherFocusReason);
}

QByteArray ExplorerObjectsTree::saveState(const model::TjxDatabase& database) const
{
    return m_model.SaveExplorerState(
        &database, [this](const ExplorerNode& node) { return m_tree.isExpanded(viewIndexOf(&node)); },
        selectedNode());
}

void ExplorerObjectsTree::restoreState(const model::TjxDatabase& database, const QByteArray& state)
{
    m_model.RestoreExplorerState(
        &database, state, [this](ExplorerNode& node) { expand(node); },
        [this](ExplorerNode& node) { m_tree.setCurrentIndex(viewIndexOf(&node)); });
}

} // namespace shell

#pragma once
// The Databases tree as the explorer's controllers share it: the node model, the filtered view
// over it, the tree widget and the pages that hold it, spoken to in nodes rather than indexes.
// It owns none of them and lives no longer than the explorer window; UI thread only.
#include <QByteArray>
#include <QModelIndex>

class QTabWidget;
class QTreeView;

namespace model {
class TjxDatabase;
}

namespace shell {

class ExplorerTreeModel;
class ExplorerViewModel;
struct ExplorerNode;

class ExplorerObjectsTree {
public:
    ExplorerObjectsTree(ExplorerTreeModel& model, ExplorerViewModel& view, QTreeView& tree, QTabWidget& pages);

    ExplorerTreeModel& model() const { return m_model; }
    QTreeView& widget() const { return m_tree; }
    QTabWidget& pages() const { return m_pages; }

    ExplorerNode* selectedNode() const;
    model::TjxDatabase* selectedDatabase() const;
    // The node at an index of the tree widget, or null.
    ExplorerNode* nodeAt(const QModelIndex& viewIndex) const;
    // The node's index in the tree widget; invalid while the view hides it.
    QModelIndex viewIndexOf(const ExplorerNode* node) const;
    void expand(const ExplorerNode& node);
    // Makes the node current, with its ancestors expanded and scrolled into view.
    void selectNode(ExplorerNode* node);
    // Whether the page that holds the tree is the current one.
    bool pageActive() const;
    void showPage();
    // After a dialog of the explorer closed: the window and its tree take the keyboard (only
    // while the window is shown).
    void focus();

    // The database's expanded nodes and the selection, as its registration keeps them.
    QByteArray saveState(const model::TjxDatabase& database) const;
    void restoreState(const model::TjxDatabase& database, const QByteArray& state);

private:
    ExplorerTreeModel& m_model;
    ExplorerViewModel& m_view;
    QTreeView& m_tree;
    QTabWidget& m_pages;
};

} // namespace shell

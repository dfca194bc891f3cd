#pragma once
// The explorer's view commands: the toolbar, sort by alias, table sub-objects, the Snippets
// item, page mode (the Project tree beside the Databases tree), the active page, and placing
// the window beside the others (F7, F11). Keeps its part of the window's layout record; UI
// thread only.
#include <QObject>
#include <QString>

class QAction;
class QSplitter;
class QTabWidget;
class QToolBar;
class QTreeView;
class QWidget;

namespace shell {

class ExplorerObjectsTree;
class ExplorerProgressPanel;
struct ExplorerLayout;

class ExplorerViewController : public QObject {
    Q_OBJECT
public:
    // The widgets belong to the window; `databasesPage` is the splitter that holds the
    // Databases tree and, in page mode 1, the Project tree.
    struct Parts {
        QWidget& window;
        QToolBar& toolbar;
        QTabWidget& pages;
        QSplitter& databasesPage;
        QTreeView& projectTree;
    };
    ExplorerViewController(const Parts& parts, ExplorerLayout& layout, ExplorerObjectsTree& tree,
                           ExplorerProgressPanel& progress);

    void SortByAliasMClick();
    void setToolbarVisible(bool visible);
    // "&View Table Subobjects": toggles the setting of the selection's connected database.
    void ViewTableSubobjectsClick();
    // F7: fills the gap left of the first other window below the main window.
    void aResizeExecute();
    // F11: the first other window comes to front.
    void aBackExecute();
    // Page mode 1 puts the Project tree beside the Databases tree on the first page and hides
    // the Project tab; mode 0 gives the tree its tab back.
    void SetPageMode(int mode);
    void SetActivePage(int index);
    int GetActivePage() const;
    // The Project tab's caption, kept while page mode hides the tab.
    void setProjectCaption(const QString& caption) { m_projectCaption = caption; }
    void updateViewActions();

    QAction* sortByAliasAction() const { return m_sortByAlias; }
    QAction* toggleToolbarAction() const { return m_toggleToolbar; }
    QAction* viewSnippetsAction() const { return m_viewSnippets; }
    QAction* viewSubobjectsAction() const { return m_viewSubobjects; }
    QAction* pageModeAction() const { return m_pageMode; }

private:
    QWidget* firstOtherWindow() const;

    Parts m_parts;
    ExplorerLayout& m_layout;
    ExplorerObjectsTree& m_tree;
    ExplorerProgressPanel& m_progress;
    QAction* m_sortByAlias = nullptr;
    QAction* m_toggleToolbar = nullptr;
    QAction* m_viewSnippets = nullptr;
    QAction* m_viewSubobjects = nullptr;
    QAction* m_pageMode = nullptr;
    QString m_projectCaption;
};

} // namespace shell

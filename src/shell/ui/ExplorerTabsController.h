#pragma once
// The explorer's list tabs: Windows (the open windows, by database), Recent (the objects last
// opened) and the hidden Snippets tab, with the Windows tab's close commands, and the change
// notices carried to the windows of a database. UI thread only.
#include <QObject>
#include <memory>

class QAction;
class QMenu;
class QTabWidget;
class QTreeWidget;
class QTreeWidgetItem;
class QWidget;

namespace model {
class TjxDatabase;
class TjxRegisteredDatabases;
} // namespace model

namespace shell {

class ChangeNotices;
class ExplorerConnector;
class RecentObjects;
struct ExplorerLayout;

class ExplorerTabsController : public QObject {
    Q_OBJECT
public:
    // The tabs are added to `pages`; actions are parented to the window.
    ExplorerTabsController(QWidget& window, QTabWidget& pages, model::TjxRegisteredDatabases& databases,
                           ExplorerLayout& layout, ExplorerConnector& connector);
    ~ExplorerTabsController() override;

    // Rebuilds the Windows tab while it is the active page and selects the window's node.
    void RefreshWindowsTab(QObject* window);
    void ShowWindowsTab();
    // Hidden by the stored layout; the window list command shows it again.
    void setWindowsTabVisible(bool visible);
    // Puts an opened object window's object first in the Recent tab (kinds 0-7 only).
    void AddRecent(model::TjxDatabase* database, const QString& objectName, int windowKind);
    int FindRecent(const model::TjxDatabase* database, const QString& objectName, int windowKind) const;
    // Queues a change notice for the windows of the current database.
    void NotifyObjectChanged(const QString& objectName, int objectType, int partCode);
    // The registration goes: its Recent entries and waiting notices go with it.
    void databaseUnregistered(model::TjxDatabase* database);
    void RecentTVDblClick();
    void tvWindowsDblClick();
    void aCloseWindowExecute();
    void aCloseAllDBWindowsExecute();
    void aCloseAllExecute();
    QTreeWidget& windowsTree() { return *m_windowsTree; }
    QTreeWidget& recentTree() { return *m_recentTree; }
    ChangeNotices& changeNotices() { return *m_notices; }

private:
    void createTabs();
    void createWindowsActions();
    void rebuildWindowsTree();
    void rebuildRecentTree();
    void updateWindowsActions();
    void tvWindowsChange(QTreeWidgetItem* item);
    QWidget* windowOfItem(const QTreeWidgetItem* item) const;
    model::TjxDatabase* databaseOfItem(const QTreeWidgetItem* item) const;

    QWidget& m_window;
    QTabWidget& m_pages;
    model::TjxRegisteredDatabases& m_databases;
    ExplorerLayout& m_layout;
    ExplorerConnector& m_connector;
    QTreeWidget* m_windowsTree = nullptr;
    QTreeWidget* m_recentTree = nullptr;
    QTreeWidget* m_snippetsTree = nullptr;
    QMenu* m_windowsMenu = nullptr;
    QAction* m_closeWindow = nullptr;
    QAction* m_closeDatabaseWindows = nullptr;
    QAction* m_closeAll = nullptr;
    std::unique_ptr<RecentObjects> m_recent;
    ChangeNotices* m_notices = nullptr;
};

} // namespace shell

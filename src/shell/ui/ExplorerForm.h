#pragma once
// The "DB Explorer" tool window: the registered databases grouped (optionally) by server, and
// their objects, loaded when a database connects. The window only builds its widgets and
// wires its controllers together: registrations and connections, object actions, the SQL
// Assistant, the list tabs, find and the view commands; the tree itself is
// ExplorerTreeModel. One per program, UI thread only.
#include "ExplorerRegistrationController.h"

#include "shell/ExplorerLayout.h"

#include <QWidget>
#include <functional>
#include <memory>

class QMenu;
class QTimer;
class QToolBar;
class QTabWidget;
class QTreeView;
class QTreeWidget;
class QSplitter;

namespace shell {

class ChangeNotices;
class ExplorerAssistantController;
class ExplorerAssistantPane;
class ExplorerFindController;
class ExplorerFindDialog;
class ExplorerObjectActionController;
class ExplorerObjectChanges;
class ExplorerObjectsTree;
class ExplorerProgressPanel;
class ExplorerTabsController;
class ExplorerTreeModel;
class ExplorerViewController;
class ExplorerViewModel;
class ProjectTreeController;
struct ExplorerNode;

class TInspectorForm : public QWidget {
    Q_OBJECT
public:
    using RegisterDialog = ExplorerRegistrationController::RegisterDialog;
    using RegisterOnServerDialog = ExplorerRegistrationController::RegisterOnServerDialog;
    using PropertiesDialog = ExplorerRegistrationController::PropertiesDialog;

    TInspectorForm(model::TjxRegisteredDatabases& databases, QWidget* parent = nullptr);
    ~TInspectorForm() override;

    ExplorerTreeModel& treeModel() { return *m_model; }
    QTreeView& objectsTree() { return *m_objectsTree; }
    QTreeView& projectTree() { return *m_projectTree; }
    ProjectTreeController& project() { return *m_project; }
    void LoadProjectTree(const QByteArray& section);
    QByteArray SaveProjectTree();
    // Stores the user item edited in the SQL Assistant, if its text changed.
    void SaveEditedUserItem();
    QTabWidget& pages() { return *m_pages; }
    // After a registration, an unregistration or changed properties, so that the environment
    // is saved at once.
    std::function<void()> onRegistrationsChanged;
    // Before a database connects: where its SQL errors and a lost connection are reported.
    std::function<void(model::TjxDatabase& database)> onConnecting;
    // A change of the Project tree that the data file must keep.
    std::function<void()> onProjectChanged;

    void InitExplorer();
    void LoadLayout(const QByteArray& section);
    QByteArray SaveLayout() const;
    // Texts of the window from the message file; built-in texts where it has none.
    void LocalizeExplorer();
    // An editor saved an object's description (object type 0-7 as its window kind).
    void SetObjectDescription(model::TjxDatabase* database, const QString& name, const QStringList& lines,
                              int windowKind);
    // With servers shown, the server of the selection; else empty.
    QString GetServerOfSelection() const;
    model::TjxDatabase* selectedDatabase() const;
    ExplorerNode* selectedNode() const;
    // Makes the node current, with its ancestors expanded and scrolled into view.
    void selectNode(ExplorerNode* node);

    // Registrations and connections
    void setRegisterDialog(RegisterDialog dialog) { m_registrations->setRegisterDialog(std::move(dialog)); }
    void setRegisterOnServerDialog(RegisterOnServerDialog dialog)
    {
        m_registrations->setRegisterOnServerDialog(std::move(dialog));
    }
    void setPropertiesDialog(PropertiesDialog dialog) { m_registrations->setPropertiesDialog(std::move(dialog)); }
    // Where the connect path asks for a missing user name or password; the login dialog unless
    // set (tests set a fake). Not owned.
    void setLoginPrompt(model::LoginPrompt* prompt) { m_registrations->setLoginPrompt(prompt); }
    model::LoginPrompt* loginPrompt() { return m_registrations->loginPrompt(); }
    // Connects at once when the login is complete and answers whether it connected. Otherwise
    // the remembered password is read and, when still missing, the login dialog asked, without
    // waiting: the answer is false and `then` gets the outcome later. `then` runs once in
    // either case (not when the database or the explorer is gone by then).
    bool ConnectDatabase(model::TjxDatabase* database, std::function<void(bool connected)> then = {})
    {
        return m_registrations->ConnectDatabase(database, std::move(then));
    }
    bool DisconnectDatabase(model::TjxDatabase* database, bool closeConnection)
    {
        return m_registrations->DisconnectDatabase(database, closeConnection);
    }
    // values: none, (file), or (file, user, password, character set). Without values and with
    // servers shown, the dialog starts on the selection's server.
    model::TjxDatabase* RegisterDatabase(const QStringList& values = {})
    {
        return m_registrations->RegisterDatabase(values);
    }
    // Asks first when `ask`; disconnects, removes the nodes and the registration and purges
    // the database's records from the window-state and saved-query files.
    bool UnregisterDatabase(model::TjxDatabase* database, bool ask = true)
    {
        return m_registrations->UnregisterDatabase(database, ask);
    }
    void HideDisconnected(bool hide) { m_registrations->HideDisconnected(hide); }
    bool disconnectedHidden() const { return m_registrations->disconnectedHidden(); }
    void setShowServers(bool show) { m_registrations->setShowServers(show); }
    // The expanded nodes of every connected database into its registration.
    void SaveExplorerStates() { m_registrations->SaveExplorerStates(); }
    // Connects the registered database of that file, or registers it.
    void OpenDatabaseFile(const QString& file) { m_registrations->OpenDatabaseFile(file); }
    // A database file dropped onto the explorer: connects its registration, or registers it.
    // False for a file that is not a database file by its extension.
    bool DropDatabaseFile(const QString& file) { return m_registrations->DropDatabaseFile(file); }
    // Reloads one object group of the database (after a change elsewhere, a commit in an SQL
    // editor): the progress panel goes again when it is done, and the SQL Assistant shows what
    // the selection is now.
    void ReloadGroup(model::ObjectKind kind, model::TjxDatabase* database);
    // After the SeparateSystemObjects option changed.
    void RebuildSystemNodes() { m_registrations->RebuildSystemNodes(); }
    // The quick-jump menu: one item per registration, alias and connection string.
    QMenu* databasesMenu() const { return m_registrations->databasesMenu(); }
    void fillDatabasesMenu() { m_registrations->fillDatabasesMenu(); }

    // Object actions
    QMenu* operMenu() const;
    void OperMenuPopup();
    void AutograntsMClick();
    // The group of that object type (0-8) of the selection's database becomes the top item.
    void JumpToGroup(int objectType);

    // Windows, Recent and Snippets tabs; change notices
    // Rebuilds the Windows tab while it is the active page and selects the window's node.
    void RefreshWindowsTab(QObject* window);
    void ShowWindowsTab();
    bool windowsTabVisible() const { return m_layout.windowsTabVisible != 0; }
    // Puts an opened object window's object first in the Recent tab (kinds 0-7 only).
    void AddRecent(model::TjxDatabase* database, const QString& objectName, int windowKind);
    int FindRecent(const model::TjxDatabase* database, const QString& objectName, int windowKind) const;
    // Queues a change notice for the windows of the current database.
    void NotifyObjectChanged(const QString& objectName, int objectType, int partCode);
    void RecentTVDblClick();
    void aCloseWindowExecute();
    void aCloseAllDBWindowsExecute();
    void aCloseAllExecute();
    QTreeWidget& windowsTree();
    QTreeWidget& recentTree();
    ChangeNotices& changeNotices();

    // SQL Assistant
    ExplorerAssistantPane& assistantPane() { return *m_assistantPane; }
    QAction& toggleAssistantAction();
    QTimer& changeTimer();
    // Refreshes the pane for the selection of the Databases tree (the change timer's work).
    void ChangeTimerTimer();
    // The selected list item: connects or disconnects a database, opens an object's editor.
    void ColumnsLDblClick();
    void DropSelectedObjects1Click();
    // aToggleSQLA; showing the pane refreshes it at once.
    void setAssistantVisible(bool visible);

    // Find
    // One find-next from the find dialog; false when nothing (more) matches.
    bool FindNext(const QString& text);
    ExplorerFindDialog* findDialog() const;
    // Selects the first node whose object name equals the name (case ignored) and brings the
    // explorer to front; false when there is none.
    bool LocateObject(const QString& name);

    // View commands and placement
    bool sortByAlias() const { return m_layout.sortByAlias; }
    void setToolbarVisible(bool visible);
    // F7: fills the gap left of the first other window below the main window.
    void aResizeExecute();
    // Page mode 1 puts the Project tree beside the Databases tree on the first page.
    void SetPageMode(int mode);
    int pageMode() const { return m_layout.pageMode; }
    void SetActivePage(int index);
    int GetActivePage() const;

protected:
    // Without a stored position the window goes under the main window, at its left edge.
    void showEvent(QShowEvent* event) override;
    // The child windows are placed again beside the explorer.
    void resizeEvent(QResizeEvent* event) override;
    // Activated, the explorer is where the user works: its selection's database becomes current.
    void changeEvent(QEvent* event) override;

private:
    void createWidgets();
    void createControllers(model::TjxRegisteredDatabases& databases);
    void wireControllers();
    void buildToolbar();
    void buildOperMenu();

    ExplorerLayout m_layout;
    ExplorerTreeModel* m_model = nullptr;
    ExplorerViewModel* m_view = nullptr;
    QToolBar* m_toolbar = nullptr;
    ExplorerProgressPanel* m_progress = nullptr;
    QSplitter* m_assistantSplitter = nullptr;
    QTabWidget* m_pages = nullptr;
    QSplitter* m_databasesPage = nullptr;
    QTreeView* m_objectsTree = nullptr;
    QTreeView* m_projectTree = nullptr;
    ProjectTreeController* m_project = nullptr; // owned by the Project tree
    ExplorerAssistantPane* m_assistantPane = nullptr;

    // Declared last, so that they go first: nothing they hear of reaches a freed part.
    std::unique_ptr<ExplorerObjectsTree> m_tree;
    std::unique_ptr<ExplorerRegistrationController> m_registrations;
    std::unique_ptr<ExplorerTabsController> m_tabs;
    std::unique_ptr<ExplorerObjectChanges> m_changes;
    std::unique_ptr<ExplorerObjectActionController> m_objectActions;
    std::unique_ptr<ExplorerAssistantController> m_assistant;
    std::unique_ptr<ExplorerViewController> m_viewCommands;
    std::unique_ptr<ExplorerFindController> m_find;
};

} // namespace shell

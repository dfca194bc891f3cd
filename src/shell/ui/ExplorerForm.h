#pragma once
// The "DB Explorer" tool window: the registered databases grouped (optionally) by server, and
// their objects, loaded when a database connects. It drives connection, registration and
// unregistration; the tree itself is ExplorerTreeModel. One per program, UI thread only.
#include "shell/ExplorerActionRules.h"
#include "shell/AssistantColumns.h"
#include "shell/ExplorerLayout.h"

#include <QPersistentModelIndex>
#include <QPointer>
#include <QStringList>
#include <QWidget>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

class QAction;
class QLabel;
class QMenu;
class QTreeWidget;
class QTreeWidgetItem;
class QSplitter;
class QTabWidget;
class QTimer;
class QToolBar;
class QTreeView;

namespace model {
class LoginPrompt;
class TCompileSequence;
class TjxDatabase;
class TjxRegisteredDatabases;
enum class ConstraintKind : quint8;
} // namespace model

namespace shell {

class ChangeNotices;
class ExplorerAssistantPane;
class ExplorerFindDialog;
class ExplorerTreeModel;
class ExplorerViewModel;
class RecentObjects;
struct ExplorerNode;

class TInspectorForm : public QWidget {
    Q_OBJECT
public:
    // The dialog that registers a database from (file, user, password, character set).
    using RegisterDialog = std::function<std::unique_ptr<model::TjxDatabase>(const QStringList& values)>;

    TInspectorForm(model::TjxRegisteredDatabases& databases, QWidget* parent = nullptr);
    ~TInspectorForm() override;

    ExplorerTreeModel& treeModel() { return *m_model; }
    QTreeView& objectsTree() { return *m_objectsTree; }
    void setRegisterDialog(RegisterDialog dialog) { m_registerDialog = std::move(dialog); }
    // The dialog that registers a database on that server ("(Local)" for the local engine).
    using RegisterOnServerDialog = std::function<std::unique_ptr<model::TjxDatabase>(const QString& serverName)>;
    void setRegisterOnServerDialog(RegisterOnServerDialog dialog) { m_registerOnServerDialog = std::move(dialog); }
    // After a registration or an unregistration, so that the environment is saved at once.
    std::function<void()> onRegistrationsChanged;
    // Before a database connects: where its SQL errors and a lost connection are reported.
    std::function<void(model::TjxDatabase& database)> onConnecting;

    void InitExplorer();
    void LoadLayout(const QByteArray& section);
    QByteArray SaveLayout() const;

    // Connects at once when the login is complete and answers whether it connected. Otherwise
    // the remembered password is read and, when still missing, the login dialog asked, without
    // waiting: the answer is false and `then` gets the outcome later. `then` runs once in
    // either case (not when the database or the explorer is gone by then).
    bool ConnectDatabase(model::TjxDatabase* database, std::function<void(bool connected)> then = {});
    // Where the connect path asks for a missing user name or password; the login dialog unless
    // set (tests set a fake). Not owned.
    void setLoginPrompt(model::LoginPrompt* prompt) { m_loginPrompt = prompt; }
    bool DisconnectDatabase(model::TjxDatabase* database, bool closeConnection);
    // values: none, (file), or (file, user, password, character set). Without values and with
    // servers shown, the dialog starts on the selection's server.
    model::TjxDatabase* RegisterDatabase(const QStringList& values = {});
    // Asks first when `ask`; disconnects, removes the nodes and the registration and purges
    // the database's records from the window-state and saved-query files.
    bool UnregisterDatabase(model::TjxDatabase* database, bool ask = true);
    void HideDisconnected(bool hide);
    bool disconnectedHidden() const { return m_disconnectedHidden; }
    void setShowServers(bool show);
    // The expanded nodes of every connected database into its registration.
    void SaveExplorerStates();
    // Connects the registered database of that file, or registers it.
    void OpenDatabaseFile(const QString& file);

    model::TjxDatabase* selectedDatabase() const;
    // The object selectors of the database's open windows of that kind list its names again.
    static void UpdateObjectCombos(model::TjxDatabase* database, int windowKind);
    // Hidden by the stored layout; the window list command shows it again.
    void setWindowsTabVisible(bool visible);
    bool windowsTabVisible() const { return m_layout.windowsTabVisible != 0; }

    // Object actions
    ExplorerNode* selectedNode() const;
    QMenu* operMenu() const { return m_operMenu; }
    // Opens the editor or dialog of the node's object.
    void EditNode(const ExplorerNode* node);
    void NewObject(const ExplorerNode* node);
    void DropObject(ExplorerNode* node);
    // Grants for the tables and procedures the text uses, given to the grantee (2 view,
    // 3 procedure, 4 trigger), by the current database's cached names.
    void ExplorerAutoGrants(model::TCompileSequence& sequence, const QString& grantee, int granteeKind,
                            const QString& sqlText);
    void OperMenuPopup();
    void ActTriggerMClick();
    void AutograntsMClick();
    void Duplicate1Click();
    void DomainUsedByMClick();
    // The group of that object type (0-8) of the selection's database becomes the top item.
    void JumpToGroup(int objectType);

    // Database nodes: system objects, re-ordering, dropped files, localised texts
    // Texts of the window from the message file; built-in texts where it has none.
    void LocalizeExplorer();
    // After the SeparateSystemObjects option changed.
    void RebuildSystemNodes();
    // A database file dropped onto the explorer: connects its registration, or registers it.
    // False for a file that is not a database file by its extension.
    bool DropDatabaseFile(const QString& file);

protected:
    // Without a stored position the window goes under the main window, at its left edge.
    void showEvent(QShowEvent* event) override;
    // The child windows are placed again beside the explorer.
    void resizeEvent(QResizeEvent* event) override;

private:
    void createDatabaseNodes();
    void moveRegistration(model::TjxDatabase* moved, model::TjxDatabase* before);

    void createActions();
    void updateActions();
    void selectionChanged();
    // The connection string of the selection's database, with its dialect while connected.
    void updateCaption();
    void showProgress(const QString& text);
    void hideProgress();
    void restoreState(model::TjxDatabase* database);
    void addDatabaseNodeAtPosition(model::TjxDatabase* database);

    model::TjxRegisteredDatabases& m_databases;
    ExplorerTreeModel* m_model = nullptr;
    ExplorerViewModel* m_view = nullptr;
    QTabWidget* m_pages = nullptr;
    QTreeView* m_objectsTree = nullptr;
    QToolBar* m_toolbar = nullptr;
    QLabel* m_processPanel = nullptr;
    QAction* m_refresh = nullptr;
    QAction* m_register = nullptr;
    QAction* m_unregister = nullptr;
    QAction* m_connect = nullptr;
    QAction* m_disconnect = nullptr;
    QAction* m_showServers = nullptr;
    QAction* m_hideDisconnected = nullptr;
    RegisterDialog m_registerDialog;
    RegisterOnServerDialog m_registerOnServerDialog;
    model::LoginPrompt* m_loginPrompt = nullptr;
    std::shared_ptr<model::LoginPrompt> m_ownLoginPrompt;
    // Connects waiting for the store or the login prompt; a second request joins the first.
    struct PendingConnect {
        QPointer<QObject> alive; // the database's context: null once it is gone
        model::TjxDatabase* database = nullptr;
        std::vector<std::function<void(bool)>> then;
    };
    std::vector<PendingConnect> m_pendingConnects;
    void finishPendingConnect(model::TjxDatabase* database, bool ready);
    bool attachDatabase(model::TjxDatabase* database);
    model::LoginPrompt* loginPrompt();
    ExplorerLayout m_layout;
    bool m_disconnectedHidden = false;

    // Windows, Recent and Snippets tabs; change notices
public:
    // Rebuilds the Windows tab while it is the active page and selects the window's node.
    void RefreshWindowsTab(QObject* window);
    void ShowWindowsTab();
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
    QTabWidget& pages() { return *m_pages; }

private:
    void createListTabs();
    void createWindowsActions();
    void rebuildWindowsTree();
    void rebuildRecentTree();
    void updateWindowsActions();
    void tvWindowsChange(QTreeWidgetItem* item);
    QWidget* windowOfItem(const QTreeWidgetItem* item) const;
    model::TjxDatabase* databaseOfItem(const QTreeWidgetItem* item) const;

    QTreeWidget* m_windowsTree = nullptr;
    QTreeWidget* m_recentTree = nullptr;
    QTreeWidget* m_snippetsTree = nullptr;
    QMenu* m_windowsMenu = nullptr;
    QAction* m_closeWindow = nullptr;
    QAction* m_closeDatabaseWindows = nullptr;
    QAction* m_closeAll = nullptr;
    std::unique_ptr<RecentObjects> m_recent;
    ChangeNotices* m_notices = nullptr;

    // Object actions
    void createObjectActions();
    void updateObjectActions();
    void objectsTreeActivated(bool fromKey);
    ExplorerActionRules actionRules() const;
    std::optional<model::ConstraintKind> constraintKindOf(const ExplorerNode& node) const;
    bool runCompile(model::TjxDatabase& database, model::TCompileSequence& sequence, const QString& caption);
    QAction* m_editObject = nullptr;
    QAction* m_newObject = nullptr;
    QAction* m_dropObject = nullptr;
    QAction* m_grants = nullptr;
    QAction* m_createProcedures = nullptr;
    QMenu* m_operMenu = nullptr;
    QAction* m_activateTrigger = nullptr;
    QAction* m_duplicate = nullptr;
    QAction* m_autogrants = nullptr;
    QAction* m_updatableView = nullptr;
    QAction* m_domainUsedBy = nullptr;

    // SQL Assistant
public:
    ExplorerAssistantPane& assistantPane() { return *m_assistant; }
    QAction& toggleAssistantAction() { return *m_toggleAssistant; }
    QTimer& changeTimer() { return *m_changeTimer; }
    // Refreshes the pane for the selection of the Databases tree (the change timer's work).
    void ChangeTimerTimer();
    void ShowDatabasesList(const ExplorerNode& node);
    void FillSQLAssistant(const ExplorerNode& node);
    void SetAssistantColumns(int key);
    // The selected list item: connects or disconnects a database, opens an object's editor.
    void ColumnsLDblClick();
    void DropSelectedObjects1Click();
    // aToggleSQLA; showing the pane refreshes it at once.
    void setAssistantVisible(bool visible);

private:
    void createAssistant();
    void applyAssistantLayout();
    void assistantPageChanged(int page);
    void showObjectText(const ExplorerNode& node, AssistantColumns::View view);
    ExplorerNode* assistantSelection() const;

    ExplorerAssistantPane* m_assistant = nullptr;
    QSplitter* m_assistantSplitter = nullptr;
    QTimer* m_changeTimer = nullptr;
    QAction* m_toggleAssistant = nullptr;

    // Find, locating objects, descriptions
public:
    // aFind: opens the find dialog with the last text; the search starts at the selection.
    void aFindExecute();
    // One find-next: selects the next hit at object level; closes the dialog, says that nothing
    // (more) matches and answers false when the walk comes back to its start without one.
    bool FindNext(const QString& text);
    ExplorerFindDialog* findDialog() const { return m_findDialog; }
    // Selects the first node whose object name equals the name (case ignored) and brings the
    // explorer to front; false when there is none.
    bool LocateObject(const QString& name);
    // An editor saved an object's description (object type 0-7 as its window kind).
    void SetObjectDescription(model::TjxDatabase* database, const QString& name, const QStringList& lines,
                              int windowKind);
    // With servers shown, the server of the selection; else empty.
    QString GetServerOfSelection() const;
    // Makes the node current, with its ancestors expanded and scrolled into view.
    void selectNode(ExplorerNode* node);
    // After a dialog of the explorer closed: the explorer and its Databases tree take the keyboard.
    void focusObjectsTree();

private:
    QAction* createFindAction();
    QAction* m_find = nullptr;
    ExplorerFindDialog* m_findDialog = nullptr;
    // Kept until the program ends, offered again by the next search.
    QString m_findText;
    QPersistentModelIndex m_findStart;
    QPersistentModelIndex m_findLast;

    // Registration info, database operations, view toggles, quick jump and placement
public:
    // The properties dialog of a registration; true on OK.
    using PropertiesDialog = std::function<bool(model::TjxDatabase& database)>;
    void setPropertiesDialog(PropertiesDialog dialog) { m_propertiesDialog = std::move(dialog); }
    // The selection's registration in the properties dialog; on OK its nodes take the alias.
    void miDBRegistrationInfoClick();
    bool sortByAlias() const { return m_layout.sortByAlias; }
    void SortByAliasMClick();
    void setToolbarVisible(bool visible);
    // "&View Table Subobjects": toggles the setting of the selection's connected database.
    void ViewTableSubobjectsClick();
    // The quick-jump menu: one item per registration, alias and connection string.
    QMenu* databasesMenu() const { return m_databasesMenu; }
    void fillDatabasesMenu();
    // Selects the registration's node, first showing hidden disconnected databases again.
    void JumpToDatabase(int index);
    // F7: fills the gap left of the first other window below the main window.
    void aResizeExecute();
    // F11: the first other window comes to front.
    void aBackExecute();
    // Page mode 1 puts the Project tree beside the Databases tree on the first page and hides
    // the Project tab; mode 0 gives the tree its tab back.
    void SetPageMode(int mode);
    int pageMode() const { return m_layout.pageMode; }
    void SetActivePage(int index);
    int GetActivePage() const;

private:
    void createViewActions();
    void buildOperMenuTail();
    void createToolbarMenus();
    void updateViewActions();
    QWidget* firstOtherWindow() const;
    bool databasesPageActive() const;
    PropertiesDialog m_propertiesDialog;
    QAction* m_registrationInfo = nullptr;
    QAction* m_sortByAlias = nullptr;
    QAction* m_toggleToolbar = nullptr;
    QAction* m_viewSnippets = nullptr;
    QAction* m_viewSubobjects = nullptr;
    QAction* m_quickJump = nullptr;
    QAction* m_pageMode = nullptr;
    QMenu* m_databasesMenu = nullptr;
    QSplitter* m_databasesPage = nullptr;
    QTreeView* m_projectTree = nullptr;
    QString m_projectCaption;
};

} // namespace shell

/*
 * Keeps the registered databases, their nodes in the tree and the program's current database in
 * step while the user registers, connects, disconnects, hides and removes them. A connect starts
 * in ConnectDatabase, may wait there for a login that ends in finishPendingConnect, and is carried
 * out by attachDatabase, which fills the node and reopens windows. A disconnect asks the windows
 * first, then closes the connection, then clears the node. The constructor creates the actions,
 * but the tree's selection is followed only once followSelection has been called.
 */
#include "ExplorerRegistrationController.h"

#include "CommandActions.h"
#include "ExplorerFileDrop.h"
#include "ExplorerObjectsTree.h"
#include "ExplorerProgressPanel.h"
#include "ExplorerViewModel.h"
#include "LoginDialog.h"
#include "ShellWindowServices.h"
#include "TRegisterDBForm.h"
#include "TjxChildForm.h"
#include "WaitCursor.h"
#include "WindowAction.h"

#include "kito/ui/MessageBoxes.h"
#include "model/DatabaseLogin.h"
#include "model/ObjectCodes.h"
#include "model/Options.h"
#include "model/SavedQueryFile.h"
#include "model/TjxRegisteredDatabases.h"
#include "shell/CommandNames.h"
#include "shell/ExplorerFind.h"
#include "shell/ExplorerTreeModel.h"
#include "shell/ObjectEditorRegistry.h"
#include "shell/ShellServices.h"
#include "shell/SqlService.h"
#include "shell/TjxWindowsManager.h"
#include "shell/WindowStateFile.h"

#include <QAction>
#include <QFileInfo>
#include <QMenu>
#include <QStyle>
#include <QTreeView>

namespace shell {

using model::TjxDatabase;

namespace {

// The main window's service commands offered under "Database operations", in menu order.
struct MainCommand {
    QLatin1String name;
    // A plain UTF-8 pointer, so that the table below can be constexpr; it becomes a QString when
    // the menu is built.
    const char* caption;
};
constexpr MainCommand DatabaseOperations[] = {
    {command::Backup, "Backup Database..."},
    {command::Restore, "Restore Database..."},
    {command::DatabaseProperties, "Database Properties..."},
    {command::Statistics, "Database Statistics..."},
    {command::Validation, "Database Validation..."},
    {command::BringOnline, "Bring Database Online..."},
    {command::Shutdown, "Shutdown database..."},
};

// Extensions of the files a drop may register; the second is Firebird's usual one.
bool isDatabaseFileName(const QString& file)
{
    // Only the text after the last dot counts, in any case: "sales.Fdb" gives "FDB" and passes,
    // "sales.fdb.bak" gives "BAK" and does not.
    const QString extension = QFileInfo(file).suffix().toUpper();
    return extension == QLatin1String("GDB") || extension == QLatin1String("FDB");
}

// Every window of the program hears that the database is closing; those bound to it close.
void tellWindowsDatabaseClosing(TjxDatabase* database)
{
    TjxWindowsManager& windows = WindowsManager();
    // A window that closes in answer may leave the manager's list and shift the indexes, so the
    // loop runs over a copy.
    std::vector<ManagedWindow*> snapshot;
    for (int i = 0; i < windows.Count(); ++i)
        snapshot.push_back(windows.GetWindow(i));
    for (ManagedWindow* window : snapshot) {
        // A window closed by an earlier one is no longer listed, and is not touched.
        if (windows.IndexOf(window) < 0)
            continue;
        if (auto* child = dynamic_cast<TjxChildForm*>(window))
            child->DatabaseClosing(database);
    }
}

} // namespace

ExplorerRegistrationController::ExplorerRegistrationController(model::TjxRegisteredDatabases& databases,
                                                               QWidget& window, ExplorerObjectsTree& tree,
                                                               ExplorerProgressPanel& progress)
    : m_databases(databases), m_window(window), m_tree(tree), m_progress(progress)
{
    // A replaceable function: miDBRegistrationInfoClick calls whatever is set here and takes true
    // as "the properties were changed".
    m_propertiesDialog = [this](TjxDatabase& database) {
        return TRegisterDBForm::EditDatabaseProperties(m_databases, database);
    };
    // The actions and the quick jump button must exist before updateActions, which sets the state
    // of both without checking for null.
    createActions();
    createQuickJump();
    enableDatabaseNodes();
    updateActions();
}

ExplorerRegistrationController::~ExplorerRegistrationController() = default;

void ExplorerRegistrationController::createActions()
{
    // The slots look up the selected database when the action fires, not when it is made. The
    // controller is the connection's context object, so an action that outlives it no longer calls
    // into it.
    const auto make = [this](const QString& name, const QString& text, const QKeySequence& key, auto slot) {
        QAction* action = addWindowAction(m_window, name, text, key);
        connect(action, &QAction::triggered, this, slot);
        return action;
    };
    m_refresh = make(QStringLiteral("aRefresh"), QStringLiteral("Refresh"), QKeySequence(Qt::Key_F5),
                     [this] { refreshSelection(); });
    m_register = make(QStringLiteral("aRegisterDB"), QStringLiteral("Register Database..."),
                      QKeySequence(Qt::ALT | Qt::SHIFT | Qt::Key_R), [this] { RegisterDatabase({}); });
    m_unregister = make(QStringLiteral("aUnregisterDb"), QStringLiteral("Unregister Database"),
                        QKeySequence(Qt::ALT | Qt::SHIFT | Qt::Key_U),
                        [this] { UnregisterDatabase(m_tree.selectedDatabase(), true); });
    m_connect = make(QStringLiteral("aConnectToDb"), QStringLiteral("Connect to Database"),
                     QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_C),
                     [this] { ConnectDatabase(m_tree.selectedDatabase(), {}); });
    m_disconnect = make(QStringLiteral("aDisconnectFromDB"), QStringLiteral("Disconnect from Database"),
                        QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_D),
                        [this] { DisconnectDatabase(m_tree.selectedDatabase(), true); });
    m_showServers = make(QStringLiteral("aShowServers"), QStringLiteral("&Show Servers"), {},
                         [this] { setShowServers(!m_tree.model().serversShown()); });
    // Qt flips the check mark on a click by itself. The slot therefore derives the new value from
    // the real state, and updateActions writes that state back to the mark.
    m_showServers->setCheckable(true);
    m_hideDisconnected = make(QStringLiteral("aHideDisconnected"), QStringLiteral("Hide Disconnected Databases"), {},
                              [this] { HideDisconnected(!m_disconnectedHidden); });
    m_hideDisconnected->setCheckable(true);
    m_registrationInfo = make(QStringLiteral("miDBRegistrationInfo"), QStringLiteral("Database Registration Info..."),
                              {}, [this] { miDBRegistrationInfoClick(); });
    // Icons keep the toolbar within the window's width, so no button hides in its overflow.
    QStyle* style = m_window.style();
    m_refresh->setIcon(style->standardIcon(QStyle::SP_BrowserReload));
    m_register->setIcon(style->standardIcon(QStyle::SP_FileDialogNewFolder));
    m_unregister->setIcon(style->standardIcon(QStyle::SP_DialogDiscardButton));
    m_connect->setIcon(ExplorerViewModel::iconOfImage(ExplorerImage::ConnectedDatabase));
    m_disconnect->setIcon(ExplorerViewModel::iconOfImage(ExplorerImage::DisconnectedDatabase));
}

// The toolbar's drop-down with one item per registration.
void ExplorerRegistrationController::createQuickJump()
{
    m_databasesMenu = new QMenu(&m_window);
    m_databasesMenu->setObjectName(QStringLiteral("DBMenu"));
    // Filled anew each time it opens, so its items match the registrations of that moment.
    connect(m_databasesMenu, &QMenu::aboutToShow, this, [this] { fillDatabasesMenu(); });
    m_quickJump = addWindowAction(m_window, QStringLiteral("DBsB"), QStringLiteral("Quick Jump to Database"));
    m_quickJump->setIcon(m_window.style()->standardIcon(QStyle::SP_ArrowDown));
    m_quickJump->setMenu(m_databasesMenu);
}

// Databases are re-ordered by dragging their nodes, and registered by dropping their files.
void ExplorerRegistrationController::enableDatabaseNodes()
{
    QTreeView& tree = m_tree.widget();
    tree.setDragEnabled(true);
    tree.setAcceptDrops(true);
    tree.setDropIndicatorShown(true);
    tree.setDragDropMode(QAbstractItemView::DragDrop);
    // After a move action Qt's view would remove the dragged rows itself; with a copy the nodes
    // are left to the model, which reports the new order through onDatabaseMoved.
    tree.setDefaultDropAction(Qt::CopyAction);
    // Carries a drag over to the registrations. addDatabaseNodeAtPosition computes a node's place
    // from their order, so the two must agree.
    m_tree.model().onDatabaseMoved = [this](TjxDatabase* moved, TjxDatabase* before) {
        m_databases.MoveBefore(moved, before);
    };
    new ExplorerFileDrop(tree.viewport(), [this](const QString& file) {
        // The drop arrives in a Qt event handler, and exceptions must not pass through Qt's event
        // loop.
        try {
            DropDatabaseFile(file);
        } catch (const std::exception& error) {
            kito::ShowErrorMsg(QString::fromUtf8(error.what()));
        }
    });
}

void ExplorerRegistrationController::followSelection()
{
    QTreeView& tree = m_tree.widget();
    // Qt creates the selection model when a model is set on the view. This must therefore run
    // after the tree has its model, and setting another one later would leave the connection on
    // the old selection model.
    connect(tree.selectionModel(), &QItemSelectionModel::currentChanged, this, [this] { selectionChanged(); });
    connect(&tree, &QTreeView::doubleClicked, this, [this](const QModelIndex& index) {
        const ExplorerNode* node = m_tree.nodeAt(index);
        // Only a database node drawn as disconnected reacts; on others a double click keeps the
        // tree's own meaning.
        if (node && node->image == ExplorerImage::DisconnectedDatabase && node->database())
            ConnectDatabase(node->database(), {});
    });
}

void ExplorerRegistrationController::showRegistrations()
{
    ExplorerTreeModel& model = m_tree.model();
    // The display options are set before the nodes are built, so that the build already follows
    // them.
    model.setShowSystemNodes(model::GlobalOptions().SeparateSystemObjects);
    model.setShowObjectDescriptions(model::GlobalOptions().ShowObjectDescriptions);
    m_databases.UpdateServerList(&ExplorerTreeModel::serverNameOf);
    if (model::GlobalOptions().ShowServers)
        model.ShowServerNodes(m_databases);
    else
        model.HideServerNodes(m_databases);
    updateActions();
}

void ExplorerRegistrationController::refreshSelection()
{
    TjxDatabase* database = m_tree.selectedDatabase();
    if (!database || !database->IsConnected())
        return;
    ExplorerTreeModel& model = m_tree.model();
    const ExplorerNode* node = m_tree.selectedNode();
    // Climbs from the selection to the nearest group or database node. From a column of a table,
    // for example, it passes the table and stops at the group of tables, and only that group is
    // reloaded. A node without a record ends the climb too, and then the whole database node is
    // rebuilt.
    while (node && node->record && node->record->kind != TExplorerObject::GroupKind
           && node->record->kind != TExplorerObject::DatabaseKind)
        node = node->parent;
    model.setShowObjectDescriptions(model::GlobalOptions().ShowObjectDescriptions);
    if (node && node->record && node->record->kind == TExplorerObject::GroupKind)
        model.ReloadGroup(model::kindOfObjectType(model::ImageIndexToObjectType(node->image)), database);
    else
        model.BuildDatabaseNode(database);
    m_progress.hideProgress();
}

void ExplorerRegistrationController::updateActions()
{
    TjxDatabase* database = m_tree.selectedDatabase();
    m_connect->setEnabled(database && !database->IsConnected());
    m_disconnect->setEnabled(database && database->IsConnected());
    m_refresh->setEnabled(database && database->IsConnected());
    m_unregister->setEnabled(database != nullptr);
    m_registrationInfo->setEnabled(database != nullptr);
    // setChecked does not emit triggered, so writing the state back here cannot run the slots
    // again.
    m_showServers->setChecked(m_tree.model().serversShown());
    // With one registration there is nowhere else to jump to.
    m_quickJump->setEnabled(m_databases.Count() > 1);
    m_hideDisconnected->setChecked(m_disconnectedHidden);
}

void ExplorerRegistrationController::selectionChanged()
{
    followSelectedDatabase();
    updateCaption();
    updateActions();
}

// A selection without a database, such as a server node or nothing, leaves the current database as
// it was. Only disconnecting or unregistering sets it to null here.
void ExplorerRegistrationController::followSelectedDatabase()
{
    // The selection's database is the one the user works in, connected or not: the main window's
    // commands act on it, and connect it or ask for its login where they need to.
    if (TjxDatabase* database = m_tree.selectedDatabase())
        SetCurrentDatabase(database);
}

void ExplorerRegistrationController::updateCaption()
{
    TjxDatabase* database = m_tree.selectedDatabase();
    if (!database) {
        m_window.setWindowTitle(QStringLiteral("DB Explorer"));
        return;
    }
    QString caption = database->settings().connectionString;
    // The dialect is read from the connection, so it is added only while connected: "sales.fdb"
    // becomes "sales.fdb (SQL Dialect 3)".
    if (database->IsConnected())
        caption += QStringLiteral(" (SQL Dialect %1)").arg(database->connection().SQLDialect());
    m_window.setWindowTitle(caption);
}

void ExplorerRegistrationController::setShowServers(bool show)
{
    model::GlobalOptions().ShowServers = show;
    m_databases.UpdateServerList(&ExplorerTreeModel::serverNameOf);
    if (show)
        m_tree.model().ShowServerNodes(m_databases);
    else
        m_tree.model().HideServerNodes(m_databases);
    // The nodes were just rebuilt for the new layout, so hiding has to be applied to them again.
    // The flag is cleared first because HideDisconnected returns at once when it already has the
    // requested value.
    if (m_disconnectedHidden) {
        m_disconnectedHidden = false;
        HideDisconnected(true);
    }
    updateActions();
}

model::LoginPrompt* ExplorerRegistrationController::loginPrompt()
{
    // A prompt set from outside wins; otherwise the login dialog is created on first need and kept
    // for later logins.
    if (m_loginPrompt)
        return m_loginPrompt;
    if (!m_ownLoginPrompt)
        m_ownLoginPrompt = std::make_shared<LoginDialogPrompt>(&m_window);
    return m_ownLoginPrompt.get();
}

// Returns true only if the database is connected on return. False can also mean that the login is
// still being asked for; the outcome then reaches the caller through `then`, which may be empty.
// For a null database `then` is not called.
bool ExplorerRegistrationController::ConnectDatabase(TjxDatabase* database, std::function<void(bool)> then)
{
    if (!database)
        return false;
    if (database->IsConnected() || model::LoginReady(*database)) {
        const bool connected = attachDatabase(database);
        if (then)
            then(connected);
        return connected;
    }
    // Entries of databases that went away while waiting are dropped first.
    std::erase_if(m_pendingConnects, [](const PendingConnect& pending) { return !pending.alive; });
    // A second request for a database whose login is already being asked joins the first one, so
    // the user sees one prompt and both callers get the same answer.
    for (PendingConnect& pending : m_pendingConnects) {
        if (pending.database == database) {
            pending.then.push_back(std::move(then));
            return false;
        }
    }
    // Entered before the login starts, so that an answer given at once already finds the entry in
    // finishPendingConnect.
    m_pendingConnects.push_back({database->storeContext(), database, {std::move(then)}});
    // The answer may come after the explorer has gone; the guarded pointer is then null and the
    // answer is dropped.
    QPointer<ExplorerRegistrationController> self(this);
    model::PrepareLogin(*database, loginPrompt(), [self, database](bool ready) {
        if (self)
            self->finishPendingConnect(database, ready);
    });
    return false;
}

void ExplorerRegistrationController::finishPendingConnect(TjxDatabase* database, bool ready)
{
    // The callbacks are moved out and the entry erased before anything else runs. A callback may
    // call ConnectDatabase again, which changes m_pendingConnects, and must not find this finished
    // request there.
    std::vector<std::function<void(bool)>> waiting;
    for (auto it = m_pendingConnects.begin(); it != m_pendingConnects.end(); ++it) {
        if (it->database == database && it->alive) {
            waiting = std::move(it->then);
            m_pendingConnects.erase(it);
            break;
        }
    }
    QPointer<ExplorerRegistrationController> self(this);
    // The database may have been unregistered while the login was open. IndexOf only looks for the
    // pointer, so it has to come before attachDatabase, which uses the object; the callbacks then
    // receive false.
    const bool connected = ready && m_databases.IndexOf(database) >= 0 && attachDatabase(database);
    for (const auto& then : waiting) {
        // A callback may destroy the controller, so it is checked before each call; the list
        // itself is local and survives that.
        if (then && self)
            then(connected);
    }
}

// Connects and fills the tree, with the login already settled. A failed connect is shown to the
// user and returns false; warnings about the role or the saved queries do not stop it.
bool ExplorerRegistrationController::attachDatabase(TjxDatabase* database)
{
    // Nothing is rebuilt and no signal is emitted for a database that is already connected.
    if (database->IsConnected())
        return true;
    ExplorerTreeModel& model = m_tree.model();
    // While disconnected databases are hidden this one has no node, and the groups built below
    // need one.
    if (!model.FindDatabaseNode(database))
        addDatabaseNodeAtPosition(database);
    {
        // The inner block limits the wait cursor to the connecting and loading; it is restored on
        // the early return as well.
        WaitCursor cursor;
        m_progress.showProgress(QStringLiteral("Connecting to %1...").arg(database->settings().connectionString));
        emit connecting(*database);
        try {
            // The option holds one parameter per line. Blank lines are dropped, so "a", an empty
            // line and "b" give two parameters.
            database->Connect(model::GlobalOptions().MetadataTPB.split(QLatin1Char('\n'), Qt::SkipEmptyParts));
        } catch (const std::exception& error) {
            m_progress.hideProgress();
            kito::ShowErrorMsg(QString::fromUtf8(error.what()));
            return false;
        }
        if (const QString role = database->connection().RoleWarning(); !role.isEmpty())
            kito::KtMessageDlg(role, kito::MsgDlgType::Warning, kito::MsgDlgBtn::OK, 0);
        // An unreadable file and a damaged one are both told as a warning: the connection stands.
        const kito::Result<QString> loaded = database->LoadSavedQueries(model::SavedQueriesFilePath());
        if (const QString warning = loaded ? loaded.value() : loaded.errorMessage(); !warning.isEmpty())
            kito::KtMessageDlg(warning, kito::MsgDlgType::Warning, kito::MsgDlgBtn::OK, 0);
        model.setShowObjectDescriptions(model::GlobalOptions().ShowObjectDescriptions);
        // The order matters: restoreState expands and selects nodes, so they have to be built
        // first, and the database is made current before its windows are opened again.
        model.BuildDatabaseNode(database);
        m_tree.restoreState(*database, database->settings().explorerState);
        SetCurrentDatabase(database);
        database->ReopenWindows([database](const QString& name, int windowKind) {
            // Windows of kinds without an editor yet stay closed.
            const model::ObjectKind objectKind = objectEditorKindOf(model::kindOfWindowKind(windowKind));
            if (objectEditors().canOpen(objectKind))
                objectEditors().open(objectKind, ObjectEditorRequest{.name = name, .database = database});
        });
        m_progress.hideProgress();
    }
    if (const ExplorerNode* node = model.FindDatabaseNode(database))
        m_tree.expand(*node);
    // The caption takes the dialect and the pane the groups, also when the selection stayed.
    updateCaption();
    updateActions();
    // Emitted last, so that listeners find the node filled, the current database set and the
    // windows reopened.
    emit connected(database);
    return true;
}

// Disconnected databases are skipped: their state was stored by DisconnectDatabase before their
// nodes were cleared, and saving again now would overwrite it with that of an empty node.
void ExplorerRegistrationController::SaveExplorerStates()
{
    for (int i = 0; i < m_databases.Count(); ++i) {
        TjxDatabase& database = m_databases.Get(i);
        if (database.IsConnected())
            database.settings().explorerState = m_tree.saveState(database);
    }
}

// Returns true when the database ends up without a connection to close. False means that a window
// refused, that one is still ending its transaction, or that an error was shown; the nodes are
// left alone in these cases.
bool ExplorerRegistrationController::DisconnectDatabase(TjxDatabase* database, bool closeConnection)
{
    if (!database)
        return false;
    // A connected database gets its node in attachDatabase, so one without a node, such as a
    // hidden one, has nothing to disconnect.
    if (!m_tree.model().FindDatabaseNode(database))
        return true;
    try {
        // Taken while the nodes are still there; ClearDatabaseNode below removes what is being
        // recorded.
        if (database->IsConnected())
            database->settings().explorerState = m_tree.saveState(*database);
        // Every window that holds the database answers first; a No or Cancel ends here with the
        // database connected and its windows as the user left them.
        if (!database->CloseWindowsForDisconnect()) {
            // A window ending its transaction closes by itself: the disconnect goes on then.
            if (database->DisconnectWaits())
                database->WhenWaitedWindowCloses(
                    [this, database, closeConnection] { DisconnectDatabase(database, closeConnection); });
            return false;
        }
        // Sent only after every holder has agreed, since windows may close for good in answer to
        // it.
        tellWindowsDatabaseClosing(database);
        if (!database->Disconnect(closeConnection))
            return false;
    } catch (const std::exception& error) {
        kito::ShowErrorMsg(QString::fromUtf8(error.what()));
        return false;
    }
    // Remembered before the nodes are cleared, because clearing can move the selection, and
    // followSelectedDatabase would then change the current database.
    const bool wasCurrent = CurrentDatabase() == database;
    m_tree.model().ClearDatabaseNode(database);
    if (m_disconnectedHidden)
        m_tree.model().RemoveDatabaseNode(database);
    // After the nodes went: a selection that moved up to the database node names it again.
    if (wasCurrent || CurrentDatabase() == database) {
        SetCurrentDatabase(nullptr);
        SetHighlighterLinks(nullptr);
    }
    // The selection may not have moved: the caption and the pane are renewed at once.
    updateCaption();
    updateActions();
    emit disconnected(database);
    return true;
}

void ExplorerRegistrationController::addDatabaseNodeAtPosition(TjxDatabase* database)
{
    // Registration order: in front of the node of the next registered database shown.
    ExplorerTreeModel& model = m_tree.model();
    // Counts the registrations before this one that have a node directly under the root. With A, B
    // and C registered and B hidden, C has index 2 but only A is counted, so it goes to position
    // 1; when B returns, A alone precedes it and B goes to position 1, in front of C.
    const int index = m_databases.IndexOf(database);
    int position = 0;
    for (int i = 0; i < index; ++i) {
        const ExplorerNode* node = model.FindDatabaseNode(&m_databases.Get(i));
        if (node && node->parent == &model.root())
            ++position;
    }
    model.AddDatabaseNode(database, position);
}

TjxDatabase* ExplorerRegistrationController::RegisterDatabase(const QStringList& values)
{
    // The selected server matters only when no values are given. A file that was dropped or opened
    // brings its own values and goes to the general dialog, whichever node is selected.
    const QString server = values.isEmpty() ? ServerOfNode(m_tree.selectedNode(), m_tree.model().levels()) : QString();
    std::unique_ptr<TjxDatabase> made;
    if (!server.isEmpty() && m_registerOnServerDialog)
        made = m_registerOnServerDialog(server);
    else if (m_registerDialog)
        made = m_registerDialog(values);
    // No database is made when the dialog is cancelled, and nothing has been changed up to here.
    if (!made)
        return nullptr;
    TjxDatabase& database = m_databases.Add(std::move(made));
    m_databases.UpdateServerList(&ExplorerTreeModel::serverNameOf);
    // Without a position, unlike addDatabaseNodeAtPosition: the registration was just added and no
    // hidden neighbours have to be counted.
    m_tree.model().AddDatabaseNode(&database);
    emit registrationsChanged();
    updateActions();
    return &database;
}

bool ExplorerRegistrationController::UnregisterDatabase(TjxDatabase* database, bool ask)
{
    if (!database)
        return false;
    if (ask) {
        // The work running on the database holds still under the question.
        bool unregister = false;
        {
            const TjxDatabase::WorkHold hold(*database);
            unregister = kito::AskYesNo(QStringLiteral("Unregister database \"%1\"?").arg(database->settings().alias));
        }
        if (!unregister)
            return false;
    }
    // A database that is not connected may still be held by a window (the script window's
    // choice): that window is asked too, and keeps the registration when it refuses.
    if (database->IsConnected() ? !DisconnectDatabase(database, true) : !database->CloseWindowsForDisconnect()) {
        // The retry passes false for `ask`, as the user has already agreed and should not be asked
        // twice.
        if (database->DisconnectWaits())
            database->WhenWaitedWindowCloses([this, database] { UnregisterDatabase(database, false); });
        return false;
    }
    // Copied now, because the saved queries are deleted by id after the registration has gone.
    const quint16 id = database->id();
    m_tree.model().RemoveDatabaseNode(database);
    // Sent while the database is still registered, so listeners can let go of it before the
    // pointer loses its meaning.
    emit unregistered(database);
    // DisconnectDatabase resets the current database only for one that was connected; an
    // unconnected one can be current too, through the selection.
    if (CurrentDatabase() == database)
        SetCurrentDatabase(nullptr);
    // The registration goes first, so that the purges below see the id as free.
    m_databases.Unregister(database);
    m_databases.UpdateServerList(&ExplorerTreeModel::serverNameOf);
    if (SqlService* sql = sqlService())
        sql->deleteSavedQueriesOfDatabase(id);
    emit registrationsChanged();
    // The function tells the file which database ids still have a registration; the one removed
    // above no longer does.
    if (WindowStateFile* states = GlobalWindowStateFile())
        states->CompactWindowStateFile([this](quint16 databaseId) { return m_databases.FindById(databaseId) != nullptr; });
    updateActions();
    return true;
}

void ExplorerRegistrationController::HideDisconnected(bool hide)
{
    if (hide == m_disconnectedHidden)
        return;
    m_disconnectedHidden = hide;
    for (int i = 0; i < m_databases.Count(); ++i) {
        TjxDatabase* database = &m_databases.Get(i);
        if (database->IsConnected())
            continue;
        // Connected databases are left alone in both directions. Showing again skips databases
        // that already have a node, and runs in registration order, so each one is placed after
        // the predecessors that were just restored.
        if (hide)
            m_tree.model().RemoveDatabaseNode(database);
        else if (!m_tree.model().FindDatabaseNode(database))
            addDatabaseNodeAtPosition(database);
    }
    updateActions();
}

void ExplorerRegistrationController::OpenDatabaseFile(const QString& file)
{
    TjxDatabase* database = nullptr;
    for (int i = 0; i < m_databases.Count() && !database; ++i) {
        // The file must equal the whole connection string apart from case, so a registration that
        // puts a server in front of the same path is not found.
        if (m_databases.Get(i).settings().connectionString.compare(file, Qt::CaseInsensitive) == 0)
            database = &m_databases.Get(i);
    }
    if (!database)
        database = RegisterDatabase({file});
    if (!database)
        return;
    // The database the command line opened is the one selected, connected or not: the toolbar's
    // Connect and Disconnect and the main window's commands follow it.
    QPointer<ExplorerRegistrationController> self(this);
    // The node is selected whether or not the connect succeeded, which is why the result is
    // ignored. A login may delay this call, so both the controller and the registration are
    // checked again before the database is used.
    ConnectDatabase(database, [self, database](bool) {
        if (self && self->m_databases.IndexOf(database) >= 0)
            if (ExplorerNode* node = self->m_tree.model().FindDatabaseNode(database))
                self->m_tree.selectNode(node);
    });
}

// True means that the file's database is connected or was newly registered. For a known database
// whose login is still being asked the result is false, though the connect may yet succeed. A new
// registration is not connected here.
bool ExplorerRegistrationController::DropDatabaseFile(const QString& file)
{
    if (!isDatabaseFileName(file))
        return false;
    for (int i = 0; i < m_databases.Count(); ++i) {
        TjxDatabase& database = m_databases.Get(i);
        if (database.settings().connectionString.toUpper() == file.toUpper())
            return database.IsConnected() || ConnectDatabase(&database, {});
    }
    return RegisterDatabase({file}) != nullptr;
}

void ExplorerRegistrationController::RebuildSystemNodes()
{
    m_tree.model().RebuildSystemNodes(m_databases, model::GlobalOptions().SeparateSystemObjects);
    m_progress.hideProgress();
}

void ExplorerRegistrationController::miDBRegistrationInfoClick()
{
    TjxDatabase* database = m_tree.selectedDatabase();
    // Cancelling the dialog returns false, and then neither the node nor the listeners are told of
    // a change.
    if (!database || !m_propertiesDialog || !m_propertiesDialog(*database))
        return;
    m_tree.model().DatabaseAliasChanged(database);
    emit registrationsChanged();
}

void ExplorerRegistrationController::fillDatabasesMenu()
{
    m_databasesMenu->clear();
    for (int i = 0; i < m_databases.Count(); ++i) {
        TjxDatabase& database = m_databases.Get(i);
        // Both texts go into one arg call, which replaces the markers in a single pass. With two
        // chained calls an alias containing "%2" would have the connection string put into it.
        const QString caption = QStringLiteral("%1 - [%2]").arg(database.settings().alias,
                                                                  database.settings().connectionString);
        const int image = database.IsConnected() ? ExplorerImage::ConnectedDatabase
                                                 : ExplorerImage::DisconnectedDatabase;
        QAction* item = m_databasesMenu->addAction(ExplorerViewModel::iconOfImage(image), caption);
        item->setData(i);
        // The item keeps the registration's index rather than a pointer. That holds until the menu
        // is filled again, and JumpToDatabase checks the range.
        connect(item, &QAction::triggered, this, [this, i] { JumpToDatabase(i); });
    }
}

// Selects the registration's node, first showing hidden disconnected databases again.
void ExplorerRegistrationController::JumpToDatabase(int index)
{
    // Does nothing while another page covers the tree, as the selected node could not be seen.
    if (index < 0 || index >= m_databases.Count() || !m_tree.pageActive())
        return;
    TjxDatabase* database = &m_databases.Get(index);
    // A hidden database has no node to select, so all disconnected ones are shown first; hiding
    // stays off after the jump.
    if (!database->IsConnected() && m_disconnectedHidden)
        HideDisconnected(false);
    if (ExplorerNode* node = m_tree.model().FindDatabaseNode(database)) {
        m_tree.selectNode(node);
        m_tree.widget().setFocus();
    }
}

void ExplorerRegistrationController::addDatabaseOperations(QMenu& menu)
{
    QMenu* operations = menu.addMenu(QStringLiteral("Database operations"));
    operations->setObjectName(QStringLiteral("DatabaseOperationsM"));
    // A child of the submenu, so it is deleted together with the actions it serves. It updates
    // them each time the submenu is about to open.
    auto* commands = new CommandActions(operations);
    operations->setToolTipsVisible(true);
    connect(operations, &QMenu::aboutToShow, commands, &CommandActions::update);
    for (const MainCommand& command : DatabaseOperations) {
        QAction* action = operations->addAction(QString::fromUtf8(command.caption));
        // The object name is what ties the item to the main window's command. It is set before
        // bind, which is handed nothing but the action.
        action->setObjectName(command.name);
        commands->bind(action);
    }
}

} // namespace shell

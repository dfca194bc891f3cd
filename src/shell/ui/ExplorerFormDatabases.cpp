// The explorer's database operations: connect, disconnect, register, unregister, hide.
#include "ExplorerForm.h"
#include "ShellWindowServices.h"

#include "ExplorerViewModel.h"
#include "LoginDialog.h"
#include "TjxChildForm.h"

#include "WaitCursor.h"

#include "kito/ui/MessageBoxes.h"
#include "model/DatabaseLogin.h"
#include "model/Options.h"
#include "model/SavedQueryFile.h"
#include "model/TjxRegisteredDatabases.h"
#include "shell/ExplorerTreeModel.h"
#include "shell/SqlService.h"
#include "shell/ObjectEditorRegistry.h"
#include "shell/ShellServices.h"
#include "shell/TjxWindowsManager.h"
#include "shell/WindowStateFile.h"

#include "fb/FbError.h"

#include <QApplication>
#include <QPointer>
#include <QTimer>
#include <QTreeView>

namespace shell {

using model::TjxDatabase;

// A prompt set in m_loginPrompt wins. Otherwise a LoginDialogPrompt is made on the first call and
// kept for later ones. The form owns that one, so callers must not delete the pointer.
model::LoginPrompt* TInspectorForm::loginPrompt()
{
    if (m_loginPrompt)
        return m_loginPrompt;
    if (!m_ownLoginPrompt)
        m_ownLoginPrompt = std::make_shared<LoginDialogPrompt>(this);
    return m_ownLoginPrompt.get();
}

// Returns true when the database is connected on return. False can also mean that the login is
// still being asked for, so a caller that needs the outcome must pass then. A null database
// returns false without calling then.
bool TInspectorForm::ConnectDatabase(TjxDatabase* database, std::function<void(bool)> then)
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
    // A second request for a database that is already waiting joins its entry, so one login
    // answers both callers.
    for (PendingConnect& pending : m_pendingConnects) {
        if (pending.database == database) {
            pending.then.push_back(std::move(then));
            return false;
        }
    }
    // The entry goes in before PrepareLogin runs, because finishPendingConnect looks the waiting
    // callbacks up here. Were the answer to come at once, a later insert would leave the entry
    // behind with its callbacks uncalled.
    m_pendingConnects.push_back({database->storeContext(), database, {std::move(then)}});
    // The form may be destroyed before the answer arrives, so the callback checks this pointer
    // before touching it.
    QPointer<TInspectorForm> self(this);
    model::PrepareLogin(*database, loginPrompt(), [self, database](bool ready) {
        if (self)
            self->finishPendingConnect(database, ready);
    });
    return false;
}

// Ends the wait begun by ConnectDatabase: takes the waiting callbacks out of the list, attaches
// the database if the login is ready, then tells every waiting caller the same result.
void TInspectorForm::finishPendingConnect(TjxDatabase* database, bool ready)
{
    std::vector<std::function<void(bool)>> waiting;
    for (auto it = m_pendingConnects.begin(); it != m_pendingConnects.end(); ++it) {
        if (it->database == database && it->alive) {
            // The callbacks are moved out and the entry erased before any of them runs. A callback
            // may call ConnectDatabase again, which changes m_pendingConnects.
            waiting = std::move(it->then);
            m_pendingConnects.erase(it);
            break;
        }
    }
    QPointer<TInspectorForm> self(this);
    // The database may have been unregistered during the wait. It must still be in the list before
    // attachDatabase dereferences the pointer.
    const bool connected = ready && m_databases.IndexOf(database) >= 0 && attachDatabase(database);
    for (const auto& then : waiting) {
        // An empty callback stands for a caller that passed none. The form is tested on every
        // round because the callback before may have destroyed it.
        if (then && self)
            then(connected);
    }
}

// Opens the connection and fills the tree. It expects the login data to be ready, which both
// callers see to. A database that is already connected returns true with its node left as it is.
bool TInspectorForm::attachDatabase(TjxDatabase* database)
{
    if (database->IsConnected())
        return true;
    // HideDisconnected may have taken the node out of the tree, and the steps below need one to
    // build and expand.
    if (!m_model->FindDatabaseNode(database))
        addDatabaseNodeAtPosition(database);
    {
        WaitCursor cursor;
        showProgress(QStringLiteral("Connecting to %1...").arg(database->settings().connectionString));
        if (onConnecting)
            onConnecting(*database);
        try {
            // The option holds one item per line and blank lines are skipped: "a", an empty line
            // and "b" give two items.
            database->Connect(model::GlobalOptions().MetadataTPB.split(QLatin1Char('\n'), Qt::SkipEmptyParts));
        } catch (const std::exception& error) {
            hideProgress();
            kito::ShowErrorMsg(QString::fromUtf8(error.what()));
            return false;
        }
        // Failing to load the saved queries brings up a warning, and the connection goes on.
        if (QString warning; !database->LoadSavedQueries(model::SavedQueriesFilePath(), &warning))
            kito::KtMessageDlg(warning, kito::MsgDlgType::Warning, kito::MsgDlgBtn::OK, 0);
        m_model->setShowObjectDescriptions(model::GlobalOptions().ShowObjectDescriptions);
        // The order matters from here: the node is built before restoreState expands and selects
        // inside it, and the database is made current before ReopenWindows, whose callback passes
        // CurrentDatabase() to the editors.
        m_model->BuildDatabaseNode(database);
        restoreState(database);
        SetCurrentDatabase(database);
        database->ReopenWindows([](const QString& name, int kind) {
            // Windows of kinds without an editor yet stay closed.
            const model::ObjectKind objectKind = editorKindOfObjectType(kind);
            if (objectEditors().canOpen(objectKind))
                objectEditors().open(objectKind, ObjectEditorRequest{.name = name, .database = CurrentDatabase()});
        });
        hideProgress();
    }
    // The restored state may have left the database node itself closed, so it is opened here in
    // any case.
    if (ExplorerNode* node = m_model->FindDatabaseNode(database))
        m_objectsTree->expand(m_view->mapFromSource(m_model->indexOf(node)));
    // The caption takes the dialect and the pane the groups, also when the selection stayed.
    updateCaption();
    updateActions();
    m_changeTimer->start();
    return true;
}

// The model walks the saved state and calls back for nodes to expand and for the one to select.
// The tree shows m_view, so source indexes are mapped before they reach it.
void TInspectorForm::restoreState(TjxDatabase* database)
{
    m_model->RestoreExplorerState(
        database, database->settings().explorerState,
        [this](ExplorerNode& node) { m_objectsTree->expand(m_view->mapFromSource(m_model->indexOf(&node))); },
        [this](ExplorerNode& node) { m_objectsTree->setCurrentIndex(m_view->mapFromSource(m_model->indexOf(&node))); });
}

void TInspectorForm::SaveExplorerStates()
{
    for (int i = 0; i < m_databases.Count(); ++i) {
        TjxDatabase& database = m_databases.Get(i);
        // A disconnected database keeps the state that DisconnectDatabase stored; saving again
        // would replace it with that of an emptied node.
        if (!database.IsConnected())
            continue;
        database.settings().explorerState = m_model->SaveExplorerState(
            &database,
            [this](const ExplorerNode& node) {
                return m_objectsTree->isExpanded(m_view->mapFromSource(m_model->indexOf(&node)));
            },
            selectedNode());
    }
}

// Every window of the program hears that the database is closing; those bound to it close.
static void tellWindowsDatabaseClosing(TjxDatabase* database)
{
    TjxWindowsManager& windows = WindowsManager();
    // Closing a window can change the manager's list, so the loop runs over a copy.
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

// True means the caller may go on, also when the database has no node and nothing is done. False
// means a null database, a refusal or an error, and UnregisterDatabase stops on it.
bool TInspectorForm::DisconnectDatabase(TjxDatabase* database, bool closeConnection)
{
    if (!database)
        return false;
    if (!m_model->FindDatabaseNode(database))
        return true;
    try {
        if (database->IsConnected()) {
            // The expanded nodes and the selection must be read now, since ClearDatabaseNode below
            // empties the node.
            database->settings().explorerState = m_model->SaveExplorerState(
                database,
                [this](const ExplorerNode& node) {
                    return m_objectsTree->isExpanded(m_view->mapFromSource(m_model->indexOf(&node)));
                },
                selectedNode());
        }
        // The user can still refuse here. The connection is then open and the tree unchanged.
        if (!database->CloseWindowsForDisconnect([](const QString& question) { return kito::AskYesNo(question); }))
            return false;
        // Windows are told before Disconnect, while the connection they use is still open.
        tellWindowsDatabaseClosing(database);
        if (!database->Disconnect(closeConnection))
            return false;
    } catch (const std::exception& error) {
        kito::ShowErrorMsg(QString::fromUtf8(error.what()));
        return false;
    }
    if (CurrentDatabase() == database) {
        SetCurrentDatabase(nullptr);
        SetHighlighterLinks(nullptr);
    }
    m_model->ClearDatabaseNode(database);
    if (m_disconnectedHidden)
        m_model->RemoveDatabaseNode(database);
    // The selection may not have moved: the caption and the pane are renewed at once.
    updateCaption();
    updateActions();
    // Run directly, so that the change shows without waiting for the next tick.
    ChangeTimerTimer();
    return true;
}

void TInspectorForm::addDatabaseNodeAtPosition(TjxDatabase* database)
{
    // Registration order: in front of the node of the next registered database shown.
    const int index = m_databases.IndexOf(database);
    int position = 0;
    for (int i = 0; i < index; ++i) {
        const ExplorerNode* node = m_model->FindDatabaseNode(&m_databases.Get(i));
        if (node && node->parent == &m_model->root())
            ++position;
    }
    m_model->AddDatabaseNode(database, position);
}

// Returns the new registration, which m_databases owns, or null when the dialog made none. Given
// values go to the general dialog; without them, a selection that has a server leads to the dialog
// for that server.
TjxDatabase* TInspectorForm::RegisterDatabase(const QStringList& values)
{
    const QString server = values.isEmpty() ? GetServerOfSelection() : QString();
    std::unique_ptr<TjxDatabase> made;
    if (!server.isEmpty() && m_registerOnServerDialog)
        made = m_registerOnServerDialog(server);
    else if (m_registerDialog)
        made = m_registerDialog(values);
    if (!made)
        return nullptr;
    TjxDatabase& database = m_databases.Add(std::move(made));
    m_databases.UpdateServerList(&ExplorerTreeModel::serverNameOf);
    m_model->AddDatabaseNode(&database);
    if (onRegistrationsChanged)
        onRegistrationsChanged();
    updateActions();
    return &database;
}

// The steps run from the outside in: question, disconnect, tree node, current database,
// registration, and last the stored data that refers to the id.
bool TInspectorForm::UnregisterDatabase(TjxDatabase* database, bool ask)
{
    if (!database)
        return false;
    if (ask && !kito::AskYesNo(QStringLiteral("Unregister database \"%1\"?").arg(database->settings().alias)))
        return false;
    if (database->IsConnected() && !DisconnectDatabase(database, true))
        return false;
    // Read while the registration still exists; the saved queries are deleted by it further down.
    const quint16 id = database->id();
    m_model->RemoveDatabaseNode(database);
    databaseUnregistered(database);
    if (CurrentDatabase() == database)
        SetCurrentDatabase(nullptr);
    // The registration goes first, so that the purges below see the id as free.
    m_databases.Unregister(database);
    m_databases.UpdateServerList(&ExplorerTreeModel::serverNameOf);
    if (SqlService* sql = sqlService())
        sql->deleteSavedQueriesOfDatabase(id);
    if (onRegistrationsChanged)
        onRegistrationsChanged();
    // The predicate tells which ids are still registered. Unregister has already run, so the
    // removed id no longer counts as one.
    if (WindowStateFile* states = GlobalWindowStateFile())
        states->CompactWindowStateFile([this](quint16 databaseId) { return m_databases.FindById(databaseId) != nullptr; });
    updateActions();
    return true;
}

// Connected databases stay as they are. When showing again, the loop follows registration order,
// so each node finds the earlier ones already in place.
void TInspectorForm::HideDisconnected(bool hide)
{
    if (hide == m_disconnectedHidden)
        return;
    m_disconnectedHidden = hide;
    for (int i = 0; i < m_databases.Count(); ++i) {
        TjxDatabase* database = &m_databases.Get(i);
        if (database->IsConnected())
            continue;
        if (hide)
            m_model->RemoveDatabaseNode(database);
        else if (!m_model->FindDatabaseNode(database))
            addDatabaseNodeAtPosition(database);
    }
    updateActions();
}

void TInspectorForm::OpenDatabaseFile(const QString& file)
{
    for (int i = 0; i < m_databases.Count(); ++i) {
        TjxDatabase& database = m_databases.Get(i);
        // The whole connection string is compared, ignoring case. A registration with a host in
        // front of the path does not match the bare path, and the file is then offered for
        // registration.
        if (database.settings().connectionString.compare(file, Qt::CaseInsensitive) == 0) {
            ConnectDatabase(&database);
            return;
        }
    }
    if (TjxDatabase* database = RegisterDatabase({file}))
        ConnectDatabase(database);
}

} // namespace shell

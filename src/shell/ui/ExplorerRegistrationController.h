#pragma once
// The explorer's registrations and connections: registering, unregistering, connecting and
// disconnecting databases, their nodes (order, hidden disconnected ones, servers, system
// objects, dropped files), the quick jump to a database and the window's caption. It owns the
// actions of these commands (parented to the explorer window). UI thread only.
#include "ExplorerConnector.h"

#include "model/TjxDatabase.h"

#include <QObject>
#include <QPointer>
#include <QStringList>
#include <memory>
#include <vector>

class QAction;
class QMenu;
class QWidget;

namespace model {
class LoginPrompt;
class TjxRegisteredDatabases;
} // namespace model

namespace shell {

class ExplorerObjectsTree;
class ExplorerProgressPanel;

class ExplorerRegistrationController : public QObject, public ExplorerConnector {
    Q_OBJECT
public:
    // The dialog that registers a database from (file, user, password, character set).
    using RegisterDialog = std::function<std::unique_ptr<model::TjxDatabase>(const QStringList& values)>;
    // The dialog that registers a database on that server ("(Local)" for the local engine).
    using RegisterOnServerDialog = std::function<std::unique_ptr<model::TjxDatabase>(const QString& serverName)>;
    // The properties dialog of a registration; true on OK.
    using PropertiesDialog = std::function<bool(model::TjxDatabase& database)>;

    ExplorerRegistrationController(model::TjxRegisteredDatabases& databases, QWidget& window,
                                   ExplorerObjectsTree& tree, ExplorerProgressPanel& progress);
    ~ExplorerRegistrationController() override;

    void setRegisterDialog(RegisterDialog dialog) { m_registerDialog = std::move(dialog); }
    void setRegisterOnServerDialog(RegisterOnServerDialog dialog) { m_registerOnServerDialog = std::move(dialog); }
    void setPropertiesDialog(PropertiesDialog dialog) { m_propertiesDialog = std::move(dialog); }
    // Not owned; the login dialog unless set.
    void setLoginPrompt(model::LoginPrompt* prompt) { m_loginPrompt = prompt; }
    // The prompt that asks for a login the registration lacks.
    model::LoginPrompt* loginPrompt();

    // Follows the tree's selection; called once the other controllers follow it, so that they
    // have seen a new selection before the current database changes.
    void followSelection();
    // The registrations' nodes as the options say: servers and system objects.
    void showRegistrations();

    bool ConnectDatabase(model::TjxDatabase* database, std::function<void(bool connected)> then) override;
    bool DisconnectDatabase(model::TjxDatabase* database, bool closeConnection) override;
    model::TjxDatabase* RegisterDatabase(const QStringList& values);
    bool UnregisterDatabase(model::TjxDatabase* database, bool ask);
    void HideDisconnected(bool hide);
    bool disconnectedHidden() const { return m_disconnectedHidden; }
    void setShowServers(bool show);
    void SaveExplorerStates();
    void OpenDatabaseFile(const QString& file);
    bool DropDatabaseFile(const QString& file);
    void RebuildSystemNodes();
    void miDBRegistrationInfoClick();
    QMenu* databasesMenu() const { return m_databasesMenu; }
    void fillDatabasesMenu();
    void JumpToDatabase(int index);
    // "Database operations": the main window's service commands for the selection's database.
    void addDatabaseOperations(QMenu& menu);
    void updateActions();
    // The selection's database becomes the current one (the explorer's window was activated).
    void followSelectedDatabase();

    QAction* refreshAction() const { return m_refresh; }
    QAction* registerAction() const { return m_register; }
    QAction* unregisterAction() const { return m_unregister; }
    QAction* connectAction() const { return m_connect; }
    QAction* disconnectAction() const { return m_disconnect; }
    QAction* showServersAction() const { return m_showServers; }
    QAction* hideDisconnectedAction() const { return m_hideDisconnected; }
    QAction* registrationInfoAction() const { return m_registrationInfo; }
    QAction* quickJumpAction() const { return m_quickJump; }

signals:
    // Before a database connects: where its SQL errors and a lost connection are reported.
    void connecting(model::TjxDatabase& database);
    void connected(model::TjxDatabase* database);
    void disconnected(model::TjxDatabase* database);
    // The registration's nodes are gone; the registration itself goes next.
    void unregistered(model::TjxDatabase* database);
    // After a registration, an unregistration or changed properties.
    void registrationsChanged();

private:
    void createActions();
    void createQuickJump();
    void enableDatabaseNodes();
    void refreshSelection();
    void selectionChanged();
    // The connection string of the selection's database, with its dialect while connected.
    void updateCaption();
    void addDatabaseNodeAtPosition(model::TjxDatabase* database);
    void finishPendingConnect(model::TjxDatabase* database, bool ready);
    bool attachDatabase(model::TjxDatabase* database);

    model::TjxRegisteredDatabases& m_databases;
    QWidget& m_window;
    ExplorerObjectsTree& m_tree;
    ExplorerProgressPanel& m_progress;
    QAction* m_refresh = nullptr;
    QAction* m_register = nullptr;
    QAction* m_unregister = nullptr;
    QAction* m_connect = nullptr;
    QAction* m_disconnect = nullptr;
    QAction* m_showServers = nullptr;
    QAction* m_hideDisconnected = nullptr;
    QAction* m_registrationInfo = nullptr;
    QAction* m_quickJump = nullptr;
    QMenu* m_databasesMenu = nullptr;
    RegisterDialog m_registerDialog;
    RegisterOnServerDialog m_registerOnServerDialog;
    PropertiesDialog m_propertiesDialog;
    model::LoginPrompt* m_loginPrompt = nullptr;
    std::shared_ptr<model::LoginPrompt> m_ownLoginPrompt;
    // Connects waiting for the store or the login prompt; a second request joins the first.
    struct PendingConnect {
        QPointer<QObject> alive; // the database's context: null once it is gone
        model::TjxDatabase* database = nullptr;
        std::vector<std::function<void(bool)>> then;
    };
    std::vector<PendingConnect> m_pendingConnects;
    bool m_disconnectedHidden = false;
};

} // namespace shell

#pragma once
// The connections of one registered database: the main attachment, a second attachment without
// a character set that reads exception messages as stored, and the event listener. Server
// users are managed through the main attachment (Firebird 3 keeps no user table to attach to). Catalogue reads run through the database's CatalogueSession, whose
// failures reach OnSQLError; a lost main connection reaches OnConnectionLost. UI thread only.
#include "model/ConnectionSettings.h"

#include "fb/Attachment.h"
#include "fb/EventListener.h"
#include "fb/FbError.h"
#include "fb/Statement.h"
#include "fb/Transaction.h"

#include <QObject>

#include <functional>
#include <memory>
#include <optional>

namespace model {

class DatabaseConnection {
public:
    using SqlErrorHandler = std::function<void(const QString& sql, const QString& message)>;
    using ConnectionLostHandler = std::function<void()>;
    using EventAlertHandler = std::function<void(const QString& database, const QString& event, int count)>;

    DatabaseConnection() = default;
    ~DatabaseConnection();
    DatabaseConnection(const DatabaseConnection&) = delete;
    DatabaseConnection& operator=(const DatabaseConnection&) = delete;

    // Registration values; they take effect at the next Connect.
    // New login data or a new place asks the services manager again.
    void setSettings(const ConnectionSettings& settings)
    {
        m_settings = settings;
        m_servicesProbe.reset();
    }
    const ConnectionSettings& settings() const { return m_settings; }

    SqlErrorHandler OnSQLError;
    ConnectionLostHandler OnConnectionLost;
    EventAlertHandler OnEventAlert;

    // Without both user name and password the caller must ask for them before Connect.
    bool LoginPromptNeeded() const { return LoginPromptNeeded(m_settings); }
    static bool LoginPromptNeeded(const ConnectionSettings& settings);
    // Opens the main connection; throws fb::FbError (wrong path, login refused, server down,
    // a protocol this platform lacks).
    void Connect();
    // Stops the event listener; with closeConnection also closes the main and exception-message
    // connections.
    bool Disconnect(bool closeConnection);
    bool IsConnected() const { return m_main && m_main->isAttached(); }
    // A call on the main connection failed because the connection is gone. OnConnectionLost is
    // called once per loss, from the event loop after the failing call has returned (its handler
    // disconnects the database, which must not happen inside a read). Until the next Connect the
    // connection counts as lost, and Disconnect releases the dead attachments whatever it is asked.
    void ReportConnectionLost(const QString& message);
    bool connectionLost() const { return m_lost; }
    int SQLDialect() const { return m_sqlDialect; }
    // After Connect: why the connection has no role though the registration names one (the
    // server did not grant it); empty when it has the role or none was asked for.
    QString RoleWarning() const { return m_roleWarning; }
    bool CaseSensitiveNames() const;
    bool UpperCaseNames() const;
    QStringList mainParameters() const { return m_mainParameters; }
    QString GetPasswordParam() const;
    fb::Attachment* mainAttachment() { return m_main.get(); }

    void AcquireExceptionsConnection();
    void ReleaseExceptionsConnection();
    void OpenExceptionsConnection();
    QString GetExceptionMessage(const QString& exceptionName);

    QString GetDatabasePath() const;
    // The services coding: 0 TCP/IP, 1 SPX, 2 named pipe, 3 local.
    int GetProtocol() const;
    QString GetServerName() const;
    bool ServicesAvailable();
    // Why the last probe found no Services Manager; empty when it found one or none was made.
    QString ServicesProblem() const { return m_servicesProblem; }

    void SetEventsRegistered(bool registered);
    void RegisterEvents();
    bool hasEventListener() const { return m_eventListener != nullptr; }
    // The listener of the registered events; null when none are watched.
    const fb::EventListener* eventListener() const { return m_eventListener.get(); }

    // The server installation folder with a trailing separator ($FIREBIRD), or empty.
    static QString GetInterBaseRootDir();

private:
    void EventAlert(const QString& name, int count);

    ConnectionSettings m_settings;
    QStringList m_mainParameters;
    int m_sqlDialect = 3;
    QString m_roleWarning;
    std::unique_ptr<fb::Attachment> m_main;
    std::unique_ptr<fb::Attachment> m_exceptions;
    int m_exceptionsUseCount = 0;
    std::unique_ptr<fb::EventListener> m_eventListener;
    std::optional<bool> m_servicesProbe; // the services manager's answer, once asked
    QString m_servicesProblem;
    bool m_lost = false;
    // Counts the connects, so that a loss reported before a reconnect is not reported after it.
    quint64 m_connectCount = 0;
    // The deferred loss report goes through it, so none reaches a connection that is gone.
    std::unique_ptr<QObject> m_lostContext = std::make_unique<QObject>();
};

} // namespace model

#include "model/DatabaseConnection.h"

#include "fb/ConnectionString.h"

#include "fb/ClientLibrary.h"
#include "fb/Service.h"
#include "fb/Statement.h"
#include "fb/Transaction.h"

#include <QDir>
#include <QDebug>

namespace model {

DatabaseConnection::~DatabaseConnection()
{
    // Handlers belong to the owner, which may be going too: nothing is reported from here.
    OnSQLError = nullptr;
    OnConnectionLost = nullptr;
    OnEventAlert = nullptr;
    try {
        Disconnect(true);
    } catch (const fb::FbError& error) {
        qWarning() << "closing the connections of" << m_settings.alias << "failed:" << error.message();
    }
}

namespace {

// The server attaches without a role when the login has not been granted the one asked for (or
// there is none of that name); the connection then works with the user's own privileges only.
QString roleWarning(fb::Attachment& attachment, const ConnectionSettings& settings)
{
    fb::Transaction transaction(attachment, {QStringLiteral("isc_tpb_read"), QStringLiteral("isc_tpb_read_committed"),
                                             QStringLiteral("isc_tpb_rec_version")});
    transaction.start();
    fb::Statement statement(attachment);
    statement.prepare(transaction, QStringLiteral("SELECT CURRENT_ROLE FROM RDB$DATABASE"));
    statement.execute();
    const QString granted = statement.fetch() ? statement.getString(0).value_or(QString()).trimmed() : QString();
    transaction.commit();
    if (!granted.isEmpty() && granted != QLatin1String("NONE"))
        return {};
    return QStringLiteral("The server granted no role \"%1\" to %2 on \"%3\": the connection works without a role, "
                          "with the user's own privileges.")
        .arg(settings.role, settings.userName, settings.alias.isEmpty() ? settings.connectionString : settings.alias);
}

} // namespace

bool DatabaseConnection::LoginPromptNeeded(const ConnectionSettings& settings)
{
    return settings.userName.isEmpty() || settings.password.isEmpty();
}

void DatabaseConnection::Connect()
{
    const fb::ConnectionString parsed = fb::ConnectionString::parse(m_settings.connectionString);
    if (!parsed.isAvailable())
        throw fb::FbError(parsed.unavailableReason());
    m_mainParameters = attachParameters(m_settings);
    auto main = std::make_unique<fb::Attachment>(fb::Attachment::attach(m_settings.connectionString, m_mainParameters));
    m_sqlDialect = main->sqlDialect();
    // The role is written for the database's dialect, which the first connect learns: attached
    // again when it was written for the other one.
    if (!m_settings.role.isEmpty() && m_sqlDialect != m_settings.sqlDialect) {
        m_settings.sqlDialect = m_sqlDialect;
        if (const QStringList parameters = attachParameters(m_settings); parameters != m_mainParameters) {
            main.reset();
            m_mainParameters = parameters;
            main = std::make_unique<fb::Attachment>(fb::Attachment::attach(m_settings.connectionString, m_mainParameters));
        }
    }
    m_roleWarning.clear();
    try {
        if (!m_settings.role.isEmpty())
            m_roleWarning = roleWarning(*main, m_settings);
    } catch (const fb::FbError& error) {
        qWarning() << "the role of" << m_settings.alias << "could not be read:" << error.message();
    }
    m_main = std::move(main);
    m_lost = false;
    ++m_connectCount;
    SetEventsRegistered(m_settings.eventsRegistered);
}

bool DatabaseConnection::Disconnect(bool closeConnection)
{
    if (m_eventListener)
        m_eventListener->unregisterEvents();
    // A lost connection has nothing left to ask the server: its handles are released in any case.
    if (!closeConnection && !m_lost)
        return true;
    m_eventListener.reset();
    m_exceptionsUseCount = 0;
    m_exceptions.reset();
    if (m_main) {
        if (m_lost) {
            try {
                m_main->detach();
            } catch (const fb::FbError& error) {
                qWarning() << "releasing the lost connection of" << m_settings.alias << "failed:" << error.message();
            }
        } else {
            m_main->detach();
        }
        m_main.reset();
    }
    return !IsConnected();
}

void DatabaseConnection::ReportConnectionLost(const QString& message)
{
    if (m_lost || !IsConnected())
        return;
    m_lost = true;
    qWarning() << "connection of" << m_settings.alias << "lost:" << message;
    const quint64 connection = m_connectCount;
    QMetaObject::invokeMethod(
        m_lostContext.get(),
        [this, connection] {
            // Disconnected or connected again meanwhile: that loss is over.
            if (!m_lost || connection != m_connectCount || !IsConnected())
                return;
            if (!OnConnectionLost)
                return;
            // Runs from the event loop: nothing may escape.
            try {
                OnConnectionLost();
            } catch (const std::exception& error) {
                qWarning() << "closing the lost connection of" << m_settings.alias << "failed:" << error.what();
            }
        },
        Qt::QueuedConnection);
}

bool DatabaseConnection::CaseSensitiveNames() const
{
    // Every Firebird client has the quoted names that InterBase 6 brought.
    return m_sqlDialect >= 3 && fb::ClientLibrary::majorVersion() >= 1;
}

bool DatabaseConnection::UpperCaseNames() const
{
    return m_settings.capitalizeNames || !CaseSensitiveNames();
}

QString DatabaseConnection::GetPasswordParam() const
{
    for (const QString& line : m_mainParameters) {
        const QString key = line.trimmed().toUpper();
        if (key.startsWith(QLatin1String("PASSWORD")) || key.startsWith(QLatin1String("ISC_DPB_PASSWORD")))
            return line;
    }
    return {};
}

} // namespace model

#include "model/DatabaseConnection.h"

#include "fb/ConnectionString.h"

#include "fb/ClientLibrary.h"
#include "fb/Service.h"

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

// The secondary connections of a DatabaseConnection: exception messages, services probe and
// event alerts.
#include "fb/ConnectionString.h"
#include "model/DatabaseConnection.h"

#include "fb/Service.h"

#include <QDir>

namespace model {

// Counts one more user of the exceptions connection and opens it when it is not attached. Each
// call is meant to be paired with ReleaseExceptionsConnection, which drops the attachment with the
// last user.
void DatabaseConnection::AcquireExceptionsConnection()
{
    ++m_exceptionsUseCount;
    if (m_exceptionsUseCount > 0)
        OpenExceptionsConnection();
}

void DatabaseConnection::ReleaseExceptionsConnection()
{
    --m_exceptionsUseCount;
    // A release without a matching acquire would take the count to -1; setting it back to 0 lets
    // the next acquire count from 1 again.
    if (m_exceptionsUseCount <= 0) {
        m_exceptionsUseCount = 0;
        m_exceptions.reset();
    }
}

void DatabaseConnection::OpenExceptionsConnection()
{
    // A live attachment is reused; one that is no longer attached is replaced below.
    if (m_exceptions && m_exceptions->isAttached())
        return;
    // A copy, so that m_mainParameters keeps its character set. The loop drops the first lc_ctype
    // entry and stops there.
    QStringList parameters = m_mainParameters;
    // Without a connection character set the messages arrive exactly as stored.
    for (qsizetype i = 0; i < parameters.size(); ++i) {
        if (parameters[i].contains(QLatin1String("lc_ctype="), Qt::CaseInsensitive)) {
            parameters.removeAt(i);
            break;
        }
    }
    m_exceptions = std::make_unique<fb::Attachment>(fb::Attachment::attach(m_settings.connectionString, parameters));
}

// Opens the connection itself and leaves the use count alone, so without an acquire the attachment
// stays open after the call. An unknown name and a message without a value both give an empty
// string.
QString DatabaseConnection::GetExceptionMessage(const QString& exceptionName)
{
    OpenExceptionsConnection();
    fb::Transaction transaction(*m_exceptions);
    transaction.start();
    QString message;
    {
        // The inner block destroys the statement before its transaction commits.
        fb::Statement statement(*m_exceptions);
        statement.prepare(transaction, QStringLiteral("select RDB$MESSAGE from RDB$EXCEPTIONS where "
                                                      "RDB$EXCEPTION_NAME = :NAME"));
        statement.setParameter(QStringLiteral("NAME"), exceptionName);
        statement.execute();
        if (statement.fetch())
            message = statement.getString(0).value_or(QString());
    }
    transaction.commit();
    return message;
}

// A local connection string is returned whole; for the other protocols only the parsed path is.
QString DatabaseConnection::GetDatabasePath() const
{
    const fb::ConnectionString parsed = fb::ConnectionString::parse(m_settings.connectionString);
    return parsed.protocol == fb::ConnectionProtocol::Local ? m_settings.connectionString : parsed.path;
}

int DatabaseConnection::GetProtocol() const
{
    // An unrecognised protocol gives 0 just as TCP does, so a caller cannot tell the two apart.
    switch (fb::ConnectionString::parse(m_settings.connectionString).protocol) {
    case fb::ConnectionProtocol::Spx: return 1;
    case fb::ConnectionProtocol::NamedPipe: return 2;
    case fb::ConnectionProtocol::Local:
    case fb::ConnectionProtocol::SharedMemory: return 3;
    case fb::ConnectionProtocol::Tcp:
    case fb::ConnectionProtocol::Unrecognised: break;
    }
    return 0;
}

QString DatabaseConnection::GetServerName() const
{
    return fb::ConnectionString::parse(m_settings.connectionString).serverName();
}

bool DatabaseConnection::ServicesAvailable()
{
    // Tested before the remembered answer, so the setting takes effect at once and leaves that
    // answer as it was.
    if (m_settings.noServices) {
        m_servicesProblem = QStringLiteral("its registration says not to use the Services API");
        return false;
    }
    // The answer is remembered, either way, until the login data or the place change: windows ask
    // while the user types, and a round trip to the server each time would stall them.
    if (m_servicesProbe)
        return *m_servicesProbe;
    const fb::ConnectionString parsed = fb::ConnectionString::parse(m_settings.connectionString);
    try {
        // Thrown inside the try, so an unavailable protocol is recorded and remembered like a
        // refused login.
        if (!parsed.isAvailable())
            throw fb::FbError(parsed.unavailableReason());
        // Only TCP names a host; the other protocols pass an empty one.
        const QString host = parsed.protocol == fb::ConnectionProtocol::Tcp ? parsed.serverName() : QString();
        fb::Service service = fb::Service::attach(host, m_settings.userName, m_settings.password);
        service.detach();
        m_servicesProbe = true;
        m_servicesProblem.clear();
    } catch (const fb::FbError& error) {
        m_servicesProbe = false;
        m_servicesProblem = QString::fromUtf8(error.what());
    }
    return *m_servicesProbe;
}

// The choice is stored even while disconnected, but a listener is kept only when events are wanted
// and the main connection is up.
void DatabaseConnection::SetEventsRegistered(bool registered)
{
    m_settings.eventsRegistered = registered;
    if (!registered || !IsConnected()) {
        m_eventListener.reset();
        return;
    }
    // An existing listener is kept: connecting the signal again would raise two alerts for one
    // event.
    if (!m_eventListener) {
        m_eventListener = std::make_unique<fb::EventListener>(*m_main);
        QObject::connect(m_eventListener.get(), &fb::EventListener::eventPosted, m_eventListener.get(),
                         [this](const QString& name, int count) { EventAlert(name, count); });
    }
    RegisterEvents();
}

// Brings the listener in line with the current settings; without a listener it does nothing.
void DatabaseConnection::RegisterEvents()
{
    if (!m_eventListener)
        return;
    if (m_settings.eventsRegistered)
        m_eventListener->registerEvents(m_settings.eventNames);
    else
        m_eventListener->unregisterEvents();
}

void DatabaseConnection::EventAlert(const QString& name, int count)
{
    // The alias goes in brackets, so "Sales" is reported as "[Sales]".
    if (OnEventAlert)
        OnEventAlert(QLatin1Char('[') + m_settings.alias + QLatin1Char(']'), name, count);
}

// Gives the FIREBIRD directory with a closing slash, "/opt/fb" as "/opt/fb/", or an empty string
// when the variable is unset or the directory does not exist.
QString DatabaseConnection::GetInterBaseRootDir()
{
    const QString root = qEnvironmentVariable("FIREBIRD");
    if (root.isEmpty() || !QDir(root).exists())
        return {};
    return root.endsWith(QLatin1Char('/')) ? root : root + QLatin1Char('/');
}

} // namespace model

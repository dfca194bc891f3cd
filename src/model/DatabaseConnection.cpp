#include "model/DatabaseConnection.h"

#include "model/ConnectionString.h"

#include "fb/ClientLibrary.h"
#include "fb/Service.h"

#include <QDir>
#include <QDebug>

namespace model {

namespace {
constexpr int StatementCacheSize = 64;
} // namespace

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
    const ConnectionString parsed = ConnectionString::parse(m_settings.connectionString);
    if (!parsed.isAvailable())
        throw fb::FbError(parsed.unavailableReason());
    m_mainParameters = attachParameters(m_settings);
    m_securityParameters.clear();
    if (!m_settings.userName.isEmpty())
        m_securityParameters << QStringLiteral("user_name=") + m_settings.userName;
    if (!m_settings.characterSet.isEmpty())
        m_securityParameters << QStringLiteral("lc_ctype=") + m_settings.characterSet;
    auto main = std::make_unique<fb::Attachment>(fb::Attachment::attach(m_settings.connectionString, m_mainParameters));
    m_sqlDialect = main->sqlDialect();
    m_main = std::move(main);
    m_metadataTransaction = std::make_unique<fb::Transaction>(*m_main, m_settings.metadataTransactionParameters);
    SetEventsRegistered(m_settings.eventsRegistered);
}

bool DatabaseConnection::Disconnect(bool closeConnection)
{
    CloseSecurityConnection();
    if (m_eventListener)
        m_eventListener->unregisterEvents();
    if (!closeConnection)
        return true;
    m_eventListener.reset();
    m_current = nullptr;
    m_statements.clear();
    m_metadataTransaction.reset(); // an unfinished metadata transaction is rolled back
    m_exceptionsUseCount = 0;
    m_exceptions.reset();
    if (m_main) {
        m_main->detach();
        m_main.reset();
    }
    return !IsConnected();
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

fb::Statement& DatabaseConnection::cachedStatement(const QString& sql)
{
    if (auto found = m_statements.constFind(sql); found != m_statements.cend())
        return **found;
    if (m_statements.size() >= StatementCacheSize) {
        m_current = nullptr;
        m_statements.clear();
    }
    auto statement = std::make_shared<fb::Statement>(*m_main);
    statement->prepare(*m_metadataTransaction, sql);
    m_statements.insert(sql, statement);
    return *statement;
}

void DatabaseConnection::reportError(const QString& sql, const fb::FbError& error)
{
    if (OnSQLError)
        OnSQLError(sql, error.message());
    // The handler may end the session; this object is only read again if it still exists.
    if (error.isConnectionLost() && OnConnectionLost)
        OnConnectionLost();
}

fb::Statement* DatabaseConnection::runMetadataStatement(const QString& sql, const QueryParameters& parameters)
{
    if (!IsConnected()) {
        reportError(sql, fb::FbError(QStringLiteral("The database is not connected.")));
        return nullptr;
    }
    try {
        m_metadataTransaction->ensureStarted();
        fb::Statement& statement = cachedStatement(sql);
        m_current = &statement;
        statement.clearParameters();
        for (const auto& [name, value] : parameters)
            statement.setParameter(name, value);
        statement.execute(*m_metadataTransaction);
        return &statement;
    } catch (const fb::FbError& error) {
        reportError(sql, error);
        return nullptr;
    }
}

bool DatabaseConnection::OpenQuery(const QString& sql, const QueryParameters& parameters)
{
    fb::Statement* statement = runMetadataStatement(sql, parameters);
    if (!statement)
        return false;
    if (NextRow())
        return true;
    CloseQuery();
    return false;
}

bool DatabaseConnection::ExecQuery(const QString& sql, const QueryParameters& parameters)
{
    return runMetadataStatement(sql, parameters) != nullptr;
}

bool DatabaseConnection::NextRow()
{
    if (!m_current)
        return false;
    try {
        return m_current->fetch();
    } catch (const fb::FbError& error) {
        reportError(m_current->sql(), error);
        return false;
    }
}

void DatabaseConnection::CloseQuery()
{
    if (!m_current)
        return;
    try {
        m_current->close();
    } catch (const fb::FbError& error) {
        reportError(m_current->sql(), error);
    }
}

bool DatabaseConnection::CommitMetadata()
{
    if (!m_metadataTransaction || !m_metadataTransaction->isActive())
        return true;
    try {
        m_metadataTransaction->commit();
        return true;
    } catch (const fb::FbError& error) {
        reportError(QStringLiteral("COMMIT"), error);
        return false;
    }
}

} // namespace model

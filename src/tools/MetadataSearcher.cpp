#include "MetadataSearcher.h"

#include "fb/Statement.h"
#include "fb/Transaction.h"
#include "model/BackgroundConnection.h"
#include "model/BackgroundJob.h"

namespace tools {

namespace {

// Reads the names and sources of one kind and reports those that hold the pattern; the stop
// request is read between rows.
void searchKind(model::BackgroundJob& job, SearchKind kind, const QRegularExpression& pattern,
                const std::function<void(const QString& name)>& report)
{
    fb::Statement statement(job.attachment());
    statement.prepare(job.transaction(), SourceQuery(kind));
    statement.execute(job.transaction());
    while (!job.stopRequested() && statement.fetch()) {
        const QString source = statement.getString(1).value_or(QString());
        if (!source.isEmpty() && pattern.match(source).hasMatch())
            report(statement.getString(0).value_or(QString()).trimmed());
    }
    statement.closeQuietly();
}

} // namespace

MetadataSearcher::MetadataSearcher(QObject* parent) : QObject(parent) {}

MetadataSearcher::~MetadataSearcher()
{
    // The worker posts hits to this object: it must be gone before this object is.
    m_connection.reset();
}

bool MetadataSearcher::start(const std::vector<model::ConnectionSettings>& databases, const QString& findText,
                             const SearchOptions& options)
{
    if (m_busy)
        return false;
    m_pattern = BuildSearchPattern(findText, options);
    m_patternError = m_pattern.isValid() ? QString() : m_pattern.errorString();
    if (!m_pattern.isValid())
        return false;
    m_pattern.optimize();
    m_kinds.clear();
    for (SearchKind kind : SearchKinds)
        if (IsSearched(options, kind))
            m_kinds << kind;
    m_databases = databases;
    m_next = 0;
    m_busy = true;
    m_stopping = false;
    ensureConnection();
    // A start from the caller's own slot must not emit before the caller has returned.
    QMetaObject::invokeMethod(this, [this] { searchNext(); }, Qt::QueuedConnection);
    return true;
}

void MetadataSearcher::ensureConnection()
{
    if (m_connection)
        return;
    m_connection = std::make_unique<model::BackgroundConnection>();
    connect(m_connection.get(), &model::BackgroundConnection::opened, this, [this] {
        if (m_pendingOpens.empty())
            return;
        const PendingOpen made = std::move(m_pendingOpens.front());
        m_pendingOpens.pop_front();
        m_openDatabase = made.database;
        if (!m_busy || !m_pendingOpens.empty())
            return;
        if (m_stopping)
            searchDone();
        // The search waits for the last attachment asked for, whoever asked.
        else if (m_next > 0 && sameDatabase(made.database, m_databases[m_next - 1]))
            searchOpened();
    });
    connect(m_connection.get(), &model::BackgroundConnection::closed, this, [this] { m_openDatabase.reset(); });
    connect(m_connection.get(), &model::BackgroundConnection::finished, this, [this] { searchNext(); });
    connect(m_connection.get(), &model::BackgroundConnection::failed, this, &MetadataSearcher::onFailed);
}

void MetadataSearcher::openDatabase(const model::ConnectionSettings& database, bool forSearch)
{
    m_openDatabase.reset();
    m_pendingOpens.push_back({m_connection->open(database), database, forSearch});
}

void MetadataSearcher::warmUp(const model::ConnectionSettings& database)
{
    if (m_busy)
        return;
    ensureConnection();
    const bool attached = m_connection->isOpen() && m_openDatabase && sameDatabase(*m_openDatabase, database);
    const bool attaching = !m_pendingOpens.empty() && sameDatabase(m_pendingOpens.back().database, database);
    if (!attached && !attaching)
        openDatabase(database, false);
}

void MetadataSearcher::searchOpened()
{
    const int database = int(m_next - 1);
    const QRegularExpression pattern = m_pattern;
    const QList<SearchKind> kinds = m_kinds;
    m_connection->submit([this, database, pattern, kinds](model::BackgroundJob& job) -> QVariant {
        for (SearchKind kind : kinds) {
            if (job.stopRequested())
                break;
            searchKind(job, kind, pattern, [&](const QString& name) {
                const SearchHit hit{database, kind, name};
                // Hits still on their way when Stop is pressed are dropped.
                QMetaObject::invokeMethod(
                    this, [this, hit] {
                        if (m_busy && !m_stopping)
                            emit hitFound(hit);
                    },
                    Qt::QueuedConnection);
            });
        }
        job.transaction().commit();
        job.throwIfStopped();
        return {};
    });
}

void MetadataSearcher::stop()
{
    if (!m_busy || m_stopping)
        return;
    m_stopping = true;
    if (m_connection)
        m_connection->cancel();
    // Between an open and its job nothing may be running to report the stop.
    if (m_connection && !m_connection->isBusy())
        searchDone();
}

void MetadataSearcher::searchNext()
{
    if (!m_busy)
        return;
    if (m_stopping || m_next >= m_databases.size()) {
        searchDone();
        return;
    }
    const model::ConnectionSettings& next = m_databases[m_next++];
    if (!m_pendingOpens.empty()) {
        // Attaching ahead of the search: it goes on once that attachment is made.
        if (sameDatabase(m_pendingOpens.back().database, next)) {
            m_pendingOpens.back().forSearch = true;
            return;
        }
        openDatabase(next, true);
        return;
    }
    // The database searched last is still attached: the next search of it starts at once.
    if (m_connection->isOpen() && m_openDatabase && sameDatabase(*m_openDatabase, next)) {
        searchOpened();
        return;
    }
    openDatabase(next, true);
}

bool MetadataSearcher::sameDatabase(const model::ConnectionSettings& a, const model::ConnectionSettings& b)
{
    return a.connectionString == b.connectionString && a.userName == b.userName && a.password == b.password
           && a.role == b.role && a.characterSet == b.characterSet;
}

void MetadataSearcher::onFailed(quint64 job, const model::BackgroundError& error)
{
    bool forSearch = true;
    if (!m_pendingOpens.empty() && m_pendingOpens.front().job == job) {
        forSearch = m_pendingOpens.front().forSearch;
        m_pendingOpens.pop_front();
    }
    // An attachment made ahead of time and refused is reported by the search that needs it.
    if (!m_busy || !forSearch)
        return;
    if (m_stopping || error.cancelled) {
        if (!m_connection->isBusy())
            searchDone();
        return;
    }
    emit databaseFailed(m_databases[m_next - 1].alias, error.message);
    searchNext();
}

void MetadataSearcher::searchDone()
{
    if (!m_busy)
        return;
    m_busy = false;
    // The last database stays attached for the next search unless the search was stopped.
    if (m_connection && m_connection->isOpen() && (m_stopping || !m_openDatabase)) {
        m_openDatabase.reset();
        m_connection->close();
    }
    emit searchFinished(m_stopping);
}

} // namespace tools

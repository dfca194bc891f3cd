#pragma once
// Runs the SQL editor's statements on its background connection: prepare (kind, parameters,
// plan; a statement that returns rows may stay prepared on the connection for the data page to
// open its cursor on, so it is prepared once), execute with parameter values and the
// attachment's counters measured around it, counters around a data page's open, commit and
// rollback of the connection's transaction, and Stop. Every database call runs on the connection's worker; outcomes and errors arrive as
// signals on the owner's thread. One request at a time: a request while busy is refused.
#include "model/BackgroundConnection.h"
#include "model/PerformanceCounters.h"
#include "fb/Statement.h"

#include <QElapsedTimer>
#include <QObject>
#include <QVariant>
#include <memory>

namespace sql {

// A value for a ":NAME" parameter; a null QVariant binds NULL. Text is sent as text, so the
// server converts it exactly (no detour through floating point).
struct QueryParameter {
    QString name;
    QVariant value;
    // The type the prepared statement gives it: what the user types is read by it
    // (ReadShownParameter) and bound typed. None: the value goes as it stands.
    std::optional<fb::ColumnInfo> type = std::nullopt;
};

struct RunOptions {
    bool readPlan = true;
    bool substituteConstraints = true;
    // A prepared statement that returns rows stays on the connection's worker, kept under
    // RunOutcome::preparedName, until a data page opens its cursor on it, the next prepare, or
    // a commit or rollback.
    bool keepPrepared = false;
};

struct RunOutcome {
    quint8 textKind = 21;
    // The kind the window goes by (the prepared type decides whether rows come back).
    quint8 kind = 21;
    fb::StatementType type = fb::StatementType::Unknown;
    QStringList parameterNames;
    // The type of each of parameterNames, in the same order.
    QList<fb::ColumnInfo> parameterTypes;
    // The result columns the prepared statement describes.
    QList<fb::ColumnInfo> columns;
    QString plan;
    QString adaptedPlan;
    // Where the prepared statement is kept on the connection's worker; empty when it was not kept.
    QString preparedName;
    bool executed = false;
    model::TjxPerformanceInfo info;
    qint64 currentMemory = 0;
    qint64 maxMemory = 0;
    qint64 buffers = 0;
};

class SqlQueryRunner : public QObject {
    Q_OBJECT
public:
    enum class Request { None, Prepare, Execute, MeasureEnd, Commit, Rollback };

    explicit SqlQueryRunner(model::BackgroundConnection& connection, QObject* parent = nullptr);

    bool isBusy() const { return m_request != Request::None; }
    Request request() const { return m_request; }
    // Milliseconds since the running request started.
    qint64 elapsed() const { return m_clock.isValid() ? m_clock.elapsed() : 0; }
    // Whether a statement ran or was prepared since the last commit or rollback.
    bool transactionActive() const { return m_transactionActive; }

    bool prepare(const QString& sql, const RunOptions& options);
    bool execute(const QString& sql, const QList<QueryParameter>& parameters, const RunOptions& options);
    // Counters around a statement another user of the connection runs (the data page): the
    // start snapshot is taken by a job queued now, the end by a job queued at measureEnd(),
    // which is the request that measured() ends.
    bool measureStart();
    bool measureEnd();
    bool commit();
    bool rollback();
    // Stops the running request (the server ends it); failed() reports it cancelled.
    void cancel();

signals:
    void prepared(const sql::RunOutcome& outcome);
    void executed(const sql::RunOutcome& outcome);
    void measured(const sql::RunOutcome& outcome);
    void transactionEnded(bool committed);
    // A request failed; connectionLost when the connection is gone, its transaction with it.
    void failed(const model::BackgroundError& error);
    // Another job on the connection (the data page's) found it lost while no request ran: the
    // transaction has gone.
    void transactionLost(const model::BackgroundError& error);
    void busyChanged(bool busy);

private:
    bool start(Request request, model::BackgroundConnection::Job job);
    void jobFinished(quint64 job, const QVariant& result);
    void jobFailed(quint64 job, const model::BackgroundError& error);
    void finish();

    model::BackgroundConnection& m_connection;
    Request m_request = Request::None;
    quint64 m_job = 0;
    QElapsedTimer m_clock;
    bool m_transactionActive = false;
    std::shared_ptr<model::PerformanceSnapshot> m_startSnapshot;
    // This runner's name for the statement it keeps prepared.
    QString m_preparedName;
};

// The execute step, for the job and for tests that hold an attachment themselves; the names of
// the tables the counters name come from `knownNames` where it has them.
RunOutcome ExecuteOnAttachment(fb::Attachment& attachment, fb::Transaction& transaction, const QString& sql,
                               const QList<QueryParameter>& parameters, const RunOptions& options,
                               model::RelationNames* knownNames = nullptr);

} // namespace sql

Q_DECLARE_METATYPE(sql::RunOutcome)

/*
 * Runs the editor's prepare, execute, measure, commit and rollback as jobs on a background
 * connection, one request at a time. A request hands start() a job that captures its inputs by
 * value; the connection's finished or failed signal brings the result to jobFinished or jobFailed,
 * which match it by job number. A prepared statement that returns rows can stay in the
 * connection's store under this runner's own name until the next prepare, commit or rollback
 * releases it. m_transactionActive records whether there is work to commit or roll back.
 */
#include "SqlQueryRunner.h"

#include "SqlEditorRules.h"
#include "fb/Attachment.h"
#include "fb/FbError.h"
#include "fb/Transaction.h"
#include "model/BackgroundJob.h"
#include "model/CatalogueRow.h"
#include "model/CatalogueSession.h"
#include "model/PlanConstraintNames.h"

#include <QElapsedTimer>
#include <QHash>
#include <atomic>

namespace sql {

namespace {

// The plan with each index of a constraint named after its constraint: the plan's indices are
// looked up in one read.
QString adaptPlan(fb::Attachment& attachment, fb::Transaction& transaction, const QString& plan)
{
    // The first pass only gathers index names, answering nullopt for each and dropping the
    // resulting text. The second pass does the renaming from the map, where an index without a
    // constraint again answers nullopt.
    QStringList indices;
    model::ShowConstraintNamesInPlan(plan, [&indices](const QString& index) -> std::optional<QString> {
        if (!indices.contains(index))
            indices << index;
        return std::nullopt;
    });
    QHash<QString, QString> constraints;
    // With no index the query would end in an empty IN list, which is not valid SQL.
    if (!indices.isEmpty()) {
        model::CatalogueSession session(attachment, transaction);
        const QStringList markers(indices.size(), QStringLiteral("?"));
        session.read(QStringLiteral("select RDB$INDEX_NAME, RDB$CONSTRAINT_NAME from RDB$RELATION_CONSTRAINTS "
                                    "where RDB$INDEX_NAME in (%1)")
                         .arg(markers.join(QStringLiteral(", "))),
                     QVariantList(indices.cbegin(), indices.cend()),
                     [&](const model::CatalogueRow& row) { constraints.insert(row.name(0), row.name(1)); });
    }
    return model::ShowConstraintNamesInPlan(plan, [&constraints](const QString& index) -> std::optional<QString> {
        if (const auto found = constraints.constFind(index); found != constraints.constEnd())
            return *found;
        return std::nullopt;
    });
}

// Prepares and describes; the plan and its adapted form when asked. A plan that cannot be read
// is an empty plan.
void prepareInto(fb::Statement& statement, fb::Attachment& attachment, fb::Transaction& transaction,
                 const QString& sql, const RunOptions& options, RunOutcome& outcome)
{
    // The clock covers the prepare alone, not the describing or the plan. An FbError from the
    // prepare leaves the function, while one from the plan or its adaptation costs just that text.
    QElapsedTimer clock;
    clock.start();
    statement.prepare(transaction, sql);
    outcome.info.prepareTime = clock.elapsed();
    outcome.type = statement.type();
    outcome.textKind = GetStatementKind(sql);
    outcome.kind = KindOfPreparedStatement(outcome.textKind, outcome.type, statement.columnCount());
    outcome.parameterNames = statement.parameterNames();
    // A name without a known type gets a default ColumnInfo, so parameterTypes stays in step with
    // parameterNames.
    for (const QString& name : std::as_const(outcome.parameterNames))
        outcome.parameterTypes << statement.parameterType(name).value_or(fb::ColumnInfo{});
    for (int i = 0; i < statement.columnCount(); ++i)
        outcome.columns << statement.column(i);
    if (!options.readPlan)
        return;
    try {
        outcome.plan = statement.plan();
    } catch (const fb::FbError&) {
        outcome.plan.clear();
    }
    if (!outcome.plan.isEmpty() && options.substituteConstraints) {
        try {
            outcome.adaptedPlan = adaptPlan(attachment, transaction, outcome.plan);
        } catch (const fb::FbError&) {
            outcome.adaptedPlan.clear();
        }
    }
}

void finishMeasure(fb::Attachment& attachment, fb::Transaction& transaction, const model::PerformanceSnapshot& before,
                   RunOutcome& outcome, model::RelationNames* knownNames)
{
    // Taken before the table names are read, so those catalogue reads stay out of the figures.
    const model::PerformanceSnapshot after = model::ReadPerformanceSnapshot(attachment);
    model::MeasurePerformance(before, after, outcome.info);
    outcome.currentMemory = after.currentMemory;
    outcome.maxMemory = after.maxMemory;
    outcome.buffers = after.buffers;
    if (!outcome.info.counters.isEmpty()) {
        model::CatalogueSession session(attachment, transaction);
        model::ReadTableNames(outcome.info.counters, session, knownNames);
    }
}

// The table names the connection learned for the counters: a table's id is its own for life,
// so each F9 reads only the names of tables it has not met yet.
model::RelationNames& relationNames(model::BackgroundJob& job)
{
    // One fixed name, unlike the numbered one for prepared statements, so runners on the same
    // connection share the learned names.
    static const QString Name = QStringLiteral("sql.relation names");
    if (auto* known = job.kept().find<model::RelationNames>(Name))
        return *known;
    return job.kept().keep(Name, model::RelationNames());
}

// The prepare job: a statement that returns rows is kept under keptName when asked; whatever
// was kept there before goes first, so a failed prepare leaves no older statement behind.
RunOutcome prepareAndKeep(model::BackgroundJob& job, const QString& sql, const RunOptions& options,
                          const QString& keptName)
{
    job.kept().release(keptName);
    RunOutcome outcome;
    fb::Statement statement(job.attachment());
    prepareInto(statement, job.attachment(), job.transaction(), sql, options, outcome);
    // Tests the corrected kind, so a WITH or an EXECUTE BLOCK that has columns is kept as well.
    // Otherwise preparedName stays unset, and the statement ends with this function.
    if (options.keepPrepared && outcome.kind == StatementKind::Select) {
        job.kept().keep(keptName, std::move(statement));
        outcome.preparedName = keptName;
    }
    return outcome;
}

} // namespace

RunOutcome ExecuteOnAttachment(fb::Attachment& attachment, fb::Transaction& transaction, const QString& sql,
                               const QList<QueryParameter>& parameters, const RunOptions& options,
                               model::RelationNames* knownNames)
{
    RunOutcome outcome;
    fb::Statement statement(attachment);
    prepareInto(statement, attachment, transaction, sql, options, outcome);
    // Counted from here: the catalogue reads of the prepare and of the adapted plan are not
    // the statement's.
    const model::PerformanceSnapshot before = model::ReadPerformanceSnapshot(attachment);
    const QStringList names = statement.parameterNames();
    for (const QueryParameter& parameter : parameters) {
        // A value whose name the statement does not have is passed over.
        if (names.contains(parameter.name))
            statement.setParameter(parameter.name, fb::ParameterValue::fromVariant(parameter.value));
    }
    QElapsedTimer clock;
    clock.start();
    // Timed alone: no row is fetched here, even from a SELECT. A throw skips the measuring and
    // returns no outcome.
    statement.execute(transaction);
    outcome.info.executeTime = clock.elapsed();
    statement.closeQuietly();
    outcome.executed = true;
    finishMeasure(attachment, transaction, before, outcome, knownNames);
    return outcome;
}

SqlQueryRunner::SqlQueryRunner(model::BackgroundConnection& connection, QObject* parent)
    : QObject(parent), m_connection(connection)
{
    // The running number gives each runner its own key in the store, so two on one connection do
    // not release each other's prepared statement.
    static std::atomic<quint64> serial {0};
    m_preparedName = QStringLiteral("sql.prepared.%1").arg(++serial);
    connect(&m_connection, &model::BackgroundConnection::finished, this, &SqlQueryRunner::jobFinished);
    connect(&m_connection, &model::BackgroundConnection::failed, this, &SqlQueryRunner::jobFailed);
}

// While a request is under way this submits nothing and answers false, so callers have to look at
// the result. The number from submit is what the slots later compare.
bool SqlQueryRunner::start(Request request, model::BackgroundConnection::Job job)
{
    if (isBusy())
        return false;
    m_request = request;
    m_clock.start();
    m_job = m_connection.submit(std::move(job));
    emit busyChanged(true);
    return true;
}

bool SqlQueryRunner::prepare(const QString& sql, const RunOptions& options)
{
    return start(Request::Prepare, [sql, options, name = m_preparedName](model::BackgroundJob& job) {
        return QVariant::fromValue(prepareAndKeep(job, sql, options, name));
    });
}

bool SqlQueryRunner::execute(const QString& sql, const QList<QueryParameter>& parameters, const RunOptions& options)
{
    // Prepares its own statement afresh; one kept by prepare() is neither used nor released.
    return start(Request::Execute, [sql, parameters, options](model::BackgroundJob& job) {
        return QVariant::fromValue(
            ExecuteOnAttachment(job.attachment(), job.transaction(), sql, parameters, options, &relationNames(job)));
    });
}

bool SqlQueryRunner::measureStart()
{
    if (isBusy())
        return false;
    // Not a request of its own: the data page's jobs and measureEnd() queue right behind it.
    auto snapshot = std::make_shared<model::PerformanceSnapshot>();
    // The job's number is dropped, so jobFinished ignores its end and the runner does not turn
    // busy. The shared pointer is stored before the job has filled it, which works because
    // measureEnd() reads it only within a later job.
    m_connection.submit([snapshot](model::BackgroundJob& job) {
        *snapshot = model::ReadPerformanceSnapshot(job.attachment());
        return QVariant();
    });
    m_startSnapshot = snapshot;
    return true;
}

bool SqlQueryRunner::measureEnd()
{
    // Without an earlier measureStart() the figures are taken against a default-made snapshot.
    auto before = m_startSnapshot ? m_startSnapshot : std::make_shared<model::PerformanceSnapshot>();
    return start(Request::MeasureEnd, [before](model::BackgroundJob& job) {
        RunOutcome outcome;
        finishMeasure(job.attachment(), job.transaction(), *before, outcome, &relationNames(job));
        return QVariant::fromValue(outcome);
    });
}

bool SqlQueryRunner::commit()
{
    return start(Request::Commit, [name = m_preparedName](model::BackgroundJob& job) {
        // The kept statement goes before the transaction ends, so it is gone even if the commit
        // then fails.
        job.kept().release(name);
        job.transaction().commit();
        return QVariant();
    });
}

bool SqlQueryRunner::rollback()
{
    return start(Request::Rollback, [name = m_preparedName](model::BackgroundJob& job) {
        job.kept().release(name);
        job.transaction().rollback();
        return QVariant();
    });
}

void SqlQueryRunner::cancel()
{
    // Only asks: the runner stays busy until the job is reported finished or failed. The test
    // keeps an idle runner from cancelling another user's job.
    if (isBusy())
        m_connection.cancel();
}

void SqlQueryRunner::finish()
{
    // Cleared before the signal, so a slot on busyChanged can already start the next request.
    m_request = Request::None;
    m_job = 0;
    emit busyChanged(false);
}

void SqlQueryRunner::jobFinished(quint64 job, const QVariant& result)
{
    if (job != m_job)
        return;
    // Copied because finish() resets the member before the switch reads it.
    const Request request = m_request;
    finish();
    switch (request) {
    case Request::Prepare:
        // The job worked in the transaction, so from now on there is something to commit or roll
        // back; MeasureEnd leaves the flag as it was.
        m_transactionActive = true;
        emit prepared(result.value<RunOutcome>());
        break;
    case Request::Execute:
        m_transactionActive = true;
        emit executed(result.value<RunOutcome>());
        break;
    case Request::MeasureEnd:
        m_startSnapshot.reset();
        emit measured(result.value<RunOutcome>());
        break;
    case Request::Commit:
    case Request::Rollback:
        m_transactionActive = false;
        emit transactionEnded(request == Request::Commit);
        break;
    case Request::None:
        break;
    }
}

void SqlQueryRunner::jobFailed(quint64 job, const model::BackgroundError& error)
{
    // The transaction goes with the attachment: there is nothing left to commit or roll back.
    const bool lost = m_transactionActive && (error.connectionLost || !m_connection.isOpen());
    // Settled before the job numbers are compared, as a loss found by another user's job ends this
    // transaction too. Without a loss the flag stays, so after a failed commit the transaction
    // still counts as active.
    if (lost)
        m_transactionActive = false;
    if (job != m_job) {
        // Another user of the connection (the data page) found it lost.
        if (lost)
            emit transactionLost(error);
        return;
    }
    finish();
    model::BackgroundError told = error;
    // Also set when a transaction was active and the connection is found closed, though the error
    // itself did not say so.
    told.connectionLost = error.connectionLost || lost;
    emit failed(told);
}

} // namespace sql

/*
 * Inserts generated rows through one prepared statement in one transaction, so that a failure or a
 * stop keeps none of them. start() checks the request and makes the handles, insertRows() or
 * step() adds rows in batches, and commit() ends the run. A host call that fails on the way leads
 * to fail(), which releases the handles and throws. One thread drives the run while cancel() may
 * come from another, so m_transaction is guarded by a mutex.
 */
#include "datagen/core/GenerationRun.h"

#include "datagen/core/InsertStatement.h"
#include "datagen/core/RuleCheck.h"

#include <utility>

namespace datagen {

GenerationRun::GenerationRun(GeneratorHost& host, GenerationRequest request, quint64 seed)
    : m_host(host), m_request(std::move(request)), m_values(seed)
{
}

GenerationRun::~GenerationRun()
{
    // An unfinished run is rolled back here, so the host must outlive this object.
    release();
}

QString GenerationRun::successMessage(qint64 rows)
{
    return QString::number(rows) + QStringLiteral(" record(s) successfully generated!");
}

QString GenerationRun::stoppedMessage(qint64 rowsDone)
{
    return QStringLiteral("Generation stopped after %1 record(s); it was rolled back and no record was kept.")
        .arg(rowsDone);
}

void GenerationRun::start()
{
    if (m_started)
        throw GenerationError(QStringLiteral("The generation has already started."));
    if (m_request.databaseId < 0 || m_request.table.isEmpty())
        throw GenerationError(QStringLiteral("Choose a database and a table first."));
    if (m_request.rowCount < 0)
        throw GenerationError(QStringLiteral("The number of records cannot be negative."));
    const QString fault = checkRules(m_request.fields);
    if (!fault.isEmpty())
        throw GenerationError(fault);
    const int databaseId = m_request.databaseId;
    m_statement = insertStatement(m_request.table, m_request.fields,
                                  [this, databaseId](const QString& name) { return m_host.formatName(name, databaseId); });
    // Set after the checks and before any handle is made: a run that fails from here on cannot be
    // started again.
    m_started = true;
    GeneratorHost::Handle transaction =
        m_request.ownConnection ? m_host.newBackgroundTransaction(databaseId) : m_host.newTransaction(databaseId);
    {
        // The handle is made before the lock is taken, so cancel() does not wait for the host to
        // create it.
        const std::lock_guard lock(m_transactionMutex);
        m_transaction = transaction;
    }
    if (!m_transaction)
        fail(QStringLiteral("The transaction could not be made."));
    m_query = m_host.newQuery(databaseId, m_transaction);
    if (!m_query)
        fail(QStringLiteral("The query could not be made."));
    if (!m_host.setSql(m_query, m_statement))
        fail(QStringLiteral("The INSERT could not be prepared."));
}

// On the thread that drives the run: a connection of its own attaches here.
void GenerationRun::prepareOnce()
{
    if (m_prepared)
        return;
    // On a connection of its own the start attaches: the server's message says what failed.
    if (!m_host.startTransaction(m_transaction))
        fail(QStringLiteral("The transaction could not be started."));
    if (!m_host.prepare(m_query))
        fail(QStringLiteral("The INSERT could not be prepared."));
    m_prepared = true;
}

bool GenerationRun::step(qint64 maxRows)
{
    if (!insertRows(maxRows))
        return false;
    commit();
    return true;
}

bool GenerationRun::insertRows(qint64 maxRows)
{
    if (!m_started || m_committed || !m_query)
        throw GenerationError(QStringLiteral("The generation is not running."));
    prepareOnce();
    qint64 done = m_rowsDone.load(std::memory_order_relaxed);
    // With rowCount 250 and maxRows 100 the calls end at 100, 200 and min(250, 300) = 250. A
    // negative maxRows inserts nothing.
    const qint64 last = std::min(m_request.rowCount, done + std::max<qint64>(0, maxRows));
    while (done < last) {
        for (std::size_t i = 0; i < m_request.fields.size(); ++i) {
            const TTestField& rule = m_request.fields[i];
            // Parameters go by position from 0, in the order of the field list the statement was
            // built from.
            if (!m_host.setTypedParam(m_query, static_cast<int>(i), rule.parameterTypeCode(), m_values.next(rule)))
                fail(QStringLiteral("The value of field %1 in record %2 was refused.").arg(rule.fieldName).arg(done + 1));
        }
        if (!m_host.execute(m_query))
            fail(QStringLiteral("Record %1 was refused.").arg(done + 1));
        m_rowsDone.store(++done, std::memory_order_relaxed);
    }
    return done >= m_request.rowCount;
}

void GenerationRun::commit()
{
    if (!m_started || m_committed || !m_query || rowsDone() < m_request.rowCount)
        throw GenerationError(QStringLiteral("The generation is not running."));
    // With rowCount 0 this may be the first call after start(), so the transaction may still have
    // to be started.
    prepareOnce();
    if (!m_host.commit(m_transaction))
        fail(QStringLiteral("The records could not be committed."));
    // Set before release(), which would otherwise ask for a rollback.
    m_committed = true;
    release();
}

void GenerationRun::stop()
{
    // m_query has no lock, so this belongs on the driving thread; another thread uses cancel().
    release();
}

void GenerationRun::cancel()
{
    // Held during the host call, so release() cannot free the transaction meanwhile. Cleaning up
    // stays with the driving thread.
    const std::lock_guard lock(m_transactionMutex);
    if (m_transaction)
        m_host.cancel(m_transaction);
}

void GenerationRun::fail(const QString& what)
{
    // Read first, since release() makes further host calls that could replace the message.
    const QString serverMessage = m_host.lastError();
    release();
    QString message = what + QStringLiteral(" The generation was rolled back and no record was kept.");
    if (!serverMessage.isEmpty())
        message += QLatin1Char('\n') + serverMessage;
    throw GenerationError(message);
}

void GenerationRun::release() noexcept
{
    // The query goes before its transaction; an unfinished transaction is rolled back first.
    if (m_query) {
        m_host.freeQuery(m_query);
        m_query = nullptr;
    }
    GeneratorHost::Handle transaction = nullptr;
    {
        // A cancel from another thread never reaches a transaction being freed.
        const std::lock_guard lock(m_transactionMutex);
        transaction = std::exchange(m_transaction, nullptr);
    }
    // The member is already null, so a repeated release() does nothing, and the rollback runs
    // without holding the lock.
    if (transaction) {
        if (!m_committed)
            m_host.rollback(transaction);
        m_host.freeTransaction(transaction);
    }
}

} // namespace datagen

/*
 * Carries one transaction from start to end through the client's interface. m_interface is the
 * state: start() or followStatement() sets it, and a successful commit or rollback, or a lost
 * connection, clears it; the retaining forms leave it in place. m_handle is derived from it on
 * demand and must be reset whenever the interface changes.
 */
#include "fb/Transaction.h"
#include "fb/Trace.h"

#include "fb/Attachment.h"
#include "fb/ClientInterfaces.h"
#include "fb/ClientLibrary.h"
#include "fb/FbError.h"

#include <QDebug>
#include <utility>

namespace fb {

Transaction::Transaction(Attachment& attachment, const QStringList& parameters)
    : m_attachment(&attachment)
    , m_parameters(parameters)
{
}

Transaction::~Transaction()
{
    rollbackQuietly();
}

// Leaves the other object without attachment or interface, so its destructor has nothing to roll
// back.
Transaction::Transaction(Transaction&& other) noexcept
    : m_attachment(std::exchange(other.m_attachment, nullptr))
    , m_parameters(std::move(other.m_parameters))
    , m_interface(std::exchange(other.m_interface, nullptr))
    , m_handle(std::exchange(other.m_handle, 0))
{
}

Transaction& Transaction::operator=(Transaction&& other) noexcept
{
    if (this != &other) {
        // The transaction held so far must end before its pointer is overwritten, or its reference
        // would be lost. The test for self-assignment keeps it from rolling itself back.
        rollbackQuietly();
        m_attachment = std::exchange(other.m_attachment, nullptr);
        m_parameters = std::move(other.m_parameters);
        m_interface = std::exchange(other.m_interface, nullptr);
        m_handle = std::exchange(other.m_handle, 0);
    }
    return *this;
}

QString Transaction::traceBody() const
{
    QString body = m_attachment ? m_attachment->databaseName() : QString();
    if (!m_parameters.isEmpty())
        body += QLatin1Char('\n') + m_parameters.join(QLatin1Char('\n'));
    return body;
}

void Transaction::rollbackQuietly() noexcept
{
    if (!m_interface)
        return;
    // After the library has shut down the interface may not be called any more, not even to
    // release it, so the pointer is only dropped.
    if (ClientLibrary::isShutDown()) {
        forgetInterface();
        return;
    }
    try {
        // Has a try block of its own, so that a trace that throws does not prevent the rollback.
        trace::report(TraceOperation::Rollback, [this] { return traceBody(); });
    } catch (...) {
    }
    try {
        Status status;
        m_interface->rollback(status.get());
        // Success has already used up the reference; releasing it again would be one release too
        // many.
        if (!status.failed()) {
            forgetInterface();
            return;
        }
        qWarning() << "rolling back a transaction failed:" << status.error().message();
    } catch (...) {
        qWarning() << "rolling back a transaction failed";
    }
    // Giving the reference back ends what is left of the transaction.
    releaseInterface(m_interface);
    m_handle = 0;
}

void Transaction::endFailed(const FbError& error)
{
    // The transaction went with its connection (the server rolls back what it held): the
    // interface is given back, and the transaction is no longer active.
    if (error.isConnectionLost()) {
        releaseInterface(m_interface);
        m_handle = 0;
    }
    // After any other failure the interface is still held, so the caller can still roll back after
    // a failed commit.
    throw error;
}

void Transaction::forgetInterface() noexcept
{
    m_interface = nullptr;
    m_handle = 0;
}

isc_tr_handle* Transaction::handle()
{
    // Asked of the library once per transaction; later calls find the handle set. The address
    // returned points into this object, so it does not follow a move.
    if (m_interface && !m_handle) {
        ISC_STATUS_ARRAY status;
        ClientLibrary::api().transactionHandle(status, &m_handle, m_interface);
        FbError::check(status);
    }
    return &m_handle;
}

void Transaction::followStatement(Firebird::ITransaction* after) noexcept
{
    // The same transaction keeps its handle; a different one must not be used with the old handle.
    if (after == m_interface)
        return;
    m_interface = after;
    m_handle = 0;
}

void Transaction::setParameters(const QStringList& parameters)
{
    // Takes effect at the next start(); a running transaction keeps the options it began with.
    m_parameters = parameters;
}

void Transaction::start()
{
    if (!m_attachment || !m_attachment->isAttached())
        throw FbError(QStringLiteral("The transaction has no open database."));
    if (m_interface)
        throw FbError(QStringLiteral("The transaction is already active."));
    const ParameterBlock tpb = ParameterBlock::transactionParameters(m_parameters);
    Status status;
    Firebird::ITransaction* started = m_attachment->interface()->startTransaction(
        status.get(), static_cast<unsigned>(tpb.size()),
        tpb.isEmpty() ? nullptr : reinterpret_cast<const unsigned char*>(tpb.data()));
    // Checked before m_interface is set, so a failed start leaves the object inactive.
    status.check();
    m_interface = started;
    trace::report(TraceOperation::StartTransaction, [this] { return traceBody(); });
}

void Transaction::startByStatement(const QString& statement)
{
    if (!m_attachment || !m_attachment->isAttached())
        throw FbError(QStringLiteral("The transaction has no open database."));
    if (m_interface)
        throw FbError(QStringLiteral("The transaction is already active."));
    m_attachment->executeImmediate(*this, statement);
    // A statement may succeed without starting a transaction, so success alone is not enough.
    if (!m_interface)
        throw FbError(QStringLiteral("The statement started no transaction: %1").arg(statement));
    trace::report(TraceOperation::StartTransaction, [&] { return traceBody() + QLatin1Char('\n') + statement; });
}

void Transaction::ensureStarted()
{
    if (!m_interface)
        start();
}

void Transaction::commit()
{
    // Reported before the checks, so the trace also shows attempts that fail.
    trace::report(TraceOperation::Commit, [this] { return traceBody(); });
    if (!m_interface)
        throw libraryError(isc_bad_trans_handle);
    Status status;
    m_interface->commit(status.get());
    if (status.failed())
        endFailed(status.error());
    forgetInterface();
}

void Transaction::commitRetaining()
{
    trace::report(TraceOperation::CommitRetaining, [this] { return traceBody(); });
    if (!m_interface)
        throw libraryError(isc_bad_trans_handle);
    Status status;
    m_interface->commitRetaining(status.get());
    // The interface and handle stay as they are, since the transaction goes on.
    status.check();
}

void Transaction::rollback()
{
    trace::report(TraceOperation::Rollback, [this] { return traceBody(); });
    if (!m_interface)
        throw libraryError(isc_bad_trans_handle);
    Status status;
    m_interface->rollback(status.get());
    if (status.failed())
        endFailed(status.error());
    forgetInterface();
}

void Transaction::rollbackRetaining()
{
    trace::report(TraceOperation::RollbackRetaining, [this] { return traceBody(); });
    if (!m_interface)
        throw libraryError(isc_bad_trans_handle);
    Status status;
    m_interface->rollbackRetaining(status.get());
    status.check();
}

} // namespace fb

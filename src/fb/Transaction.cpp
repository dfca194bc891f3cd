#include "fb/Transaction.h"
#include "fb/Trace.h"

#include "fb/Attachment.h"
#include "fb/ClientLibrary.h"
#include "fb/FbError.h"

#include <QDebug>
#include <utility>

namespace fb {

namespace {

// The transaction element block that isc_start_multiple reads: one per database.
struct TransactionElement {
    isc_db_handle* database;
    int parameterLength;
    const char* parameters;
};

} // namespace

Transaction::Transaction(Attachment& attachment, const QStringList& parameters)
    : m_attachment(&attachment)
    , m_parameters(parameters)
{
}

Transaction::~Transaction()
{
    rollbackQuietly();
}

Transaction::Transaction(Transaction&& other) noexcept
    : m_attachment(std::exchange(other.m_attachment, nullptr))
    , m_parameters(std::move(other.m_parameters))
    , m_handle(std::exchange(other.m_handle, 0))
{
}

Transaction& Transaction::operator=(Transaction&& other) noexcept
{
    if (this != &other) {
        rollbackQuietly();
        m_attachment = std::exchange(other.m_attachment, nullptr);
        m_parameters = std::move(other.m_parameters);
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
    if (!m_handle)
        return;
    if (ClientLibrary::isShutDown()) {
        m_handle = 0;
        return;
    }
    try {
        trace::report(TraceOperation::Rollback, [this] { return traceBody(); });
    } catch (...) {
    }
    ISC_STATUS_ARRAY status;
    ClientLibrary::api().rollbackTransaction(status, &m_handle);
    if (FbError::failed(status))
        qWarning() << "rolling back a transaction failed:" << FbError::fromStatus(status).message();
    m_handle = 0;
}

void Transaction::setParameters(const QStringList& parameters)
{
    m_parameters = parameters;
}

void Transaction::start()
{
    if (!m_attachment || !m_attachment->isAttached())
        throw FbError(QStringLiteral("The transaction has no open database."));
    if (m_handle)
        throw FbError(QStringLiteral("The transaction is already active."));
    const ParameterBlock tpb = ParameterBlock::transactionParameters(m_parameters);
    TransactionElement vector{m_attachment->handle(), tpb.size(), tpb.isEmpty() ? nullptr : tpb.data()};
    ISC_STATUS_ARRAY status;
    ClientLibrary::api().startMultiple(status, &m_handle, 1, &vector);
    FbError::check(status);
    trace::report(TraceOperation::StartTransaction, [this] { return traceBody(); });
}

void Transaction::startByStatement(const QString& statement)
{
    if (!m_attachment || !m_attachment->isAttached())
        throw FbError(QStringLiteral("The transaction has no open database."));
    if (m_handle)
        throw FbError(QStringLiteral("The transaction is already active."));
    m_attachment->executeImmediate(*this, statement);
    if (!m_handle)
        throw FbError(QStringLiteral("The statement started no transaction: %1").arg(statement));
    trace::report(TraceOperation::StartTransaction, [&] { return traceBody() + QLatin1Char('\n') + statement; });
}

void Transaction::ensureStarted()
{
    if (!m_handle)
        start();
}

void Transaction::commit()
{
    trace::report(TraceOperation::Commit, [this] { return traceBody(); });
    ISC_STATUS_ARRAY status;
    ClientLibrary::api().commitTransaction(status, &m_handle);
    FbError::check(status);
}

void Transaction::commitRetaining()
{
    trace::report(TraceOperation::CommitRetaining, [this] { return traceBody(); });
    ISC_STATUS_ARRAY status;
    ClientLibrary::api().commitRetaining(status, &m_handle);
    FbError::check(status);
}

void Transaction::rollback()
{
    trace::report(TraceOperation::Rollback, [this] { return traceBody(); });
    ISC_STATUS_ARRAY status;
    ClientLibrary::api().rollbackTransaction(status, &m_handle);
    FbError::check(status);
}

void Transaction::rollbackRetaining()
{
    trace::report(TraceOperation::RollbackRetaining, [this] { return traceBody(); });
    ISC_STATUS_ARRAY status;
    ClientLibrary::api().rollbackRetaining(status, &m_handle);
    FbError::check(status);
}

} // namespace fb

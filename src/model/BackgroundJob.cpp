/*
 * Gives a running job its transaction, its stop check and throttled progress reports, on objects
 * that it refers to but does not own.
 */
#include "model/BackgroundJob.h"

#include "fb/Transaction.h"

namespace model {

namespace {
constexpr std::chrono::milliseconds ProgressInterval{50};
} // namespace

BackgroundJob::BackgroundJob(quint64 id, fb::Attachment& attachment, fb::Transaction& transaction,
                             BackgroundKeptObjects& kept, const std::atomic<bool>& stopFlag, ProgressSink progress)
    : m_id(id)
    , m_attachment(attachment)
    , m_transaction(transaction)
    , m_kept(kept)
    , m_stop(stopFlag)
    , m_progress(std::move(progress))
{
}

fb::Transaction& BackgroundJob::transaction()
{
    // Checked at each call, so a job that has committed can ask again and go on working.
    m_transaction.ensureStarted();
    return m_transaction;
}

void BackgroundJob::throwIfStopped() const
{
    if (stopRequested())
        throw JobStopped{};
}

void BackgroundJob::reportProgress(const QString& text, qint64 value)
{
    const auto now = std::chrono::steady_clock::now();
    // Reports at 0, 30 and 60 ms deliver the first and third. A dropped one is not sent later, so
    // a job's last value may not arrive.
    if (m_lastReport && now - *m_lastReport < ProgressInterval)
        return;
    m_lastReport = now;
    if (m_progress)
        m_progress(text, value);
}

} // namespace model

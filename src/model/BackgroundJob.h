#pragma once
// What a job of a background connection works with while it runs on the connection's worker
// thread: the attachment, the connection's transaction, objects kept for later jobs, the stop
// request and a progress channel. Made by the connection for one job; valid only inside that
// job and only on the worker thread.
#include "model/BackgroundKeptObjects.h"

#include <QString>
#include <QtGlobal>
#include <atomic>
#include <chrono>
#include <functional>
#include <optional>

namespace fb {
class Attachment;
class Transaction;
} // namespace fb

namespace model {

class BackgroundJob {
public:
    using ProgressSink = std::function<void(const QString& text, qint64 value)>;

    BackgroundJob(quint64 id, fb::Attachment& attachment, fb::Transaction& transaction,
                  BackgroundKeptObjects& kept, const std::atomic<bool>& stopFlag, ProgressSink progress);

    quint64 id() const { return m_id; }
    fb::Attachment& attachment() { return m_attachment; }
    // The connection's transaction, started when it is not active. It stays open across jobs
    // until a job commits or rolls it back; closing the connection rolls it back.
    fb::Transaction& transaction();
    // Objects this connection keeps between jobs; they belong to the current attachment.
    BackgroundKeptObjects& kept() { return m_kept; }

    // cancel() was called while this job runs. A job that loops outside server calls checks
    // it between steps; a server call in progress is ended by the server itself.
    bool stopRequested() const { return m_stop.load(); }
    // Ends the job as cancelled when a stop was requested.
    void throwIfStopped() const;

    // Reports progress to the owner (progress() signal). Reports closer together than about
    // a twentieth of a second are dropped, except the first, so a job may report every row.
    void reportProgress(const QString& text, qint64 value = -1);

private:
    quint64 m_id;
    fb::Attachment& m_attachment;
    fb::Transaction& m_transaction;
    BackgroundKeptObjects& m_kept;
    const std::atomic<bool>& m_stop;
    ProgressSink m_progress;
    std::optional<std::chrono::steady_clock::time_point> m_lastReport;
};

// Thrown by throwIfStopped; the connection reports it as a cancelled job.
struct JobStopped {};

} // namespace model

#pragma once
// The attachment a background connection works on, with its transaction and the objects kept
// for later jobs, and the stop request of the job that runs. A session job (a script with its
// own CONNECT, CREATE DATABASE and DROP DATABASE) may replace, close or drop the attachment
// while it runs; a stop reaches whatever attachment is current through the client library's
// cancel, while the job has marked a server call as one a stop may end.
// Everything but requestStop(), raiseCancel() and stopRequested() belongs to the thread that
// runs the jobs. Used on its own, it is the session of work that runs on the calling thread
// (a command-line tool, a test).
#include "model/BackgroundKeptObjects.h"

#include <QString>
#include <QStringList>
#include <QtGlobal>
#include <atomic>
#include <chrono>
#include <functional>
#include <memory>
#include <mutex>

namespace fb {
class Attachment;
class Transaction;
} // namespace fb

namespace model {

class BackgroundSession {
public:
    using ProgressSink = std::function<void(const QString& text, qint64 value)>;

    BackgroundSession();
    // Rolls back and detaches quietly.
    ~BackgroundSession();
    BackgroundSession(const BackgroundSession&) = delete;
    BackgroundSession& operator=(const BackgroundSession&) = delete;

    // nullptr while no database is attached.
    fb::Attachment* attachment() const { return m_attachment.get(); }
    // The transaction of the current attachment, started by its user; nullptr without one.
    fb::Transaction* transaction() const { return m_transaction.get(); }
    // Objects kept between jobs; they belong to the current attachment and go with it.
    BackgroundKeptObjects& kept() { return m_kept; }

    // Closes the current attachment quietly, then works on this one; its transaction gets the
    // parameter lines.
    void replaceAttachment(std::unique_ptr<fb::Attachment> attachment, const QStringList& transactionParameters = {});
    // Rolls back and detaches; the attachment is gone even when the detach fails (FbError).
    void closeAttachment();
    // closeAttachment, logging a failure instead of throwing.
    void closeAttachmentQuietly() noexcept;
    // Rolls back and drops the attached database. When the server refuses, the attachment stays.
    void dropDatabase();

    // Marks the span of a server call that a stop may end. Clearing takes back a cancel that
    // came after the call had ended, so that it cannot end the next one.
    void setCancellable(bool cancellable);
    // On the jobs' thread, once a stopped job's calls have ended: no call is cancellable any
    // more, and no cancel raised for the stop is left waiting on the attachment, so that it
    // cannot end a later call (the commit of what the job did).
    void settleCancel();
    // Any thread: the job is to stop; a cancellable call in progress is cancelled.
    void requestStop();
    // Any thread: cancels a cancellable call in progress once more (the client library refuses
    // a cancel that comes between two server calls).
    void raiseCancel();
    bool stopRequested() const { return m_stop.load(); }
    void clearStop() { m_stop = false; }
    const std::atomic<bool>& stopFlag() const { return m_stop; }

    void setProgressSink(ProgressSink sink) { m_progress = std::move(sink); }
    // Reports progress to whoever runs the session (a background connection's progress signal).
    void reportProgress(const QString& text, qint64 value = -1);

private:
    std::unique_ptr<fb::Attachment> m_attachment;
    std::unique_ptr<fb::Transaction> m_transaction;
    BackgroundKeptObjects m_kept;
    std::atomic<bool> m_stop{false};
    ProgressSink m_progress;

    // Guards the attachment a cancel reaches against its replacement.
    std::mutex m_cancelMutex;
    bool m_cancellable = false;
    bool m_cancelRaised = false;
    // A call through a server is cancelled once it has run a moment (raiseCancel).
    bool m_cancelWaitsForTheCall = false;
    std::chrono::steady_clock::time_point m_cancellableSince;
};

} // namespace model

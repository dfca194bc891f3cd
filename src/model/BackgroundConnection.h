#pragma once
// A connection of its own for a window's long work (user SQL, scripts, services): one
// attachment that lives on one worker thread, which makes every client-library call for it.
// Jobs run there one at a time in the order they were submitted; their results, progress and
// errors come back as signals on the owner's thread, and no exception leaves the worker.
// cancel() is the one call that may come from any thread. Destruction cancels the running job,
// drops the queued ones and waits only for the worker to roll back and detach.
#include "model/BackgroundError.h"
#include "model/BackgroundJob.h"
#include "model/BackgroundSession.h"
#include "model/ConnectionSettings.h"

#include <QObject>
#include <QSet>
#include <QVariant>
#include <functional>
#include <memory>

namespace model {

class BackgroundConnection final : public QObject {
    Q_OBJECT
public:
    using JobId = quint64;
    // Runs on the worker thread; what it returns arrives with finished(). Throwing FbError
    // (or any exception) makes the job fail. Client-layer objects that must outlive the job
    // (an open cursor) go into BackgroundJob::kept(), never into the job's captures.
    using Job = std::function<QVariant(BackgroundJob&)>;
    // Runs on the worker thread with the connection's session: it may run without an
    // attachment and open, replace, close or drop it (a script's CONNECT, CREATE DATABASE and
    // DROP DATABASE). A stop cancels the server call of whatever attachment is current while
    // the job has marked it cancellable (BackgroundSession::setCancellable); between its steps
    // the job looks at stopRequested() itself.
    using SessionJob = std::function<QVariant(BackgroundSession&)>;

    explicit BackgroundConnection(QObject* parent = nullptr);
    ~BackgroundConnection() override;
    BackgroundConnection(const BackgroundConnection&) = delete;
    BackgroundConnection& operator=(const BackgroundConnection&) = delete;

    // The attach parameter lines of a registration's values (user, password, role,

    // Queues the attach to the registration's database (a path without a host opens it through
    // the embedded engine); transactionParameters are the lines of the connection's transaction.
    // Replaces an open attachment. opened() or failed() with the returned id follows.
    JobId open(const ConnectionSettings& settings, const QStringList& transactionParameters = {});
    // Queues a job after every job submitted before it; finished() or failed() follows. A job
    // that finds no open attachment fails.
    JobId submit(Job job);
    // Queues a session job like submit(); isOpen() follows the attachment it leaves behind.
    JobId submitSession(SessionJob job);
    // Stops the running job (the server ends its request with "operation was cancelled") and
    // drops the queued ones; each reports failed() with cancelled set. Jobs submitted after the
    // call run normally. Any thread; never waits for the worker.
    void cancel();
    // Cancels, then queues the close: the transaction is rolled back and the attachment
    // detached; closed() follows (after failed() when the detach fails). Never waits.
    JobId close();

    // Blocks until every job queued so far has run, none cancelled; their outcomes are posted
    // as usual. For the end of the program, where a queued commit must not be dropped.
    void finishQueued();

    // Owner thread: opened() has arrived and closed() has not.
    bool isOpen() const { return m_open; }
    // Owner thread: a job is running or queued whose outcome has not arrived yet.
    bool isBusy() const { return !m_pending.isEmpty(); }

signals:
    void opened();
    void finished(quint64 job, const QVariant& result);
    void failed(quint64 job, const model::BackgroundError& error);
    void progress(quint64 job, const QString& text, qint64 value);
    void closed();

private:
    struct Task;
    class Worker;

    JobId enqueue(Task task);
    void delivered(JobId job);

    std::unique_ptr<Worker> m_worker;
    QSet<JobId> m_pending;
    bool m_open = false;
};

} // namespace model

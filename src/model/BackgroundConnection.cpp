/*
 * Runs database work on one worker thread and hands the outcomes back to the owner's thread. The
 * public methods wrap each request in a task with a fresh id and queue it; the worker takes one
 * task at a time, performs it on the session and posts a closure that updates m_open and m_pending
 * and emits the signal. Those two members need no lock, because outcomes change them only in
 * closures run by the owner's event loop. A cancel empties the queue of all but closes and flags
 * the running task, and a second thread raises the cancel again until that task ends.
 */
#include "model/BackgroundConnection.h"

#include "fb/ConnectionString.h"

#include "fb/Attachment.h"
#include "fb/FbError.h"
#include "fb/Transaction.h"

#include <QDebug>
#include <QMetaObject>
#include <condition_variable>
#include <deque>
#include <mutex>
#include <optional>
#include <thread>

namespace model {

namespace {

// The error of the exception being handled; called only inside a catch block.
BackgroundError currentError()
{
    // Rethrowing lets one set of handlers sort whatever was caught; with no exception in flight it
    // would end the program. JobStopped has no base class, so without its own handler a stopped
    // job would be reported as an unknown error.
    try {
        throw;
    } catch (const fb::FbError& error) {
        return BackgroundError::fromFbError(error);
    } catch (const JobStopped&) {
        return BackgroundError::cancelledJob();
    } catch (const kito::Error& error) {
        return BackgroundError::fromError(error);
    } catch (const std::exception& error) {
        return BackgroundError::fromMessage(QString::fromLocal8Bit(error.what()));
    } catch (...) {
        return BackgroundError::fromMessage(QStringLiteral("The job failed with an unknown error."));
    }
}

} // namespace

// One queued request. The step decides which fields count: settings and transactionParameters for
// Open, job for Run, sessionJob for Session, and nothing beyond the id for Close.
struct BackgroundConnection::Task {
    enum class Step { Open, Run, Session, Close };
    Step step = Step::Run;
    JobId id = 0;
    Job job;
    SessionJob sessionJob;
    ConnectionSettings settings;
    QStringList transactionParameters;
};

// The worker thread and what it shares with the owner. The session (attachment, transaction)
// is touched only by the worker thread, except that a cancel reaches its attachment while a
// job has marked a call cancellable. The client library refuses a cancel while no call is in
// progress, so a cancel that comes between two server calls of a job would be lost: a second
// thread repeats it until the job has ended.
class BackgroundConnection::Worker {
public:
    explicit Worker(BackgroundConnection* owner);
    ~Worker();

    void enqueue(Task task);
    void cancel();
    void finishQueued();

private:
    void run();
    // The repeating thread: while a job with a stop request runs, raises the cancel again
    // every few milliseconds.
    void repeatCancels();
    void perform(Task& task);
    void openSession(const Task& task);
    void closeSession();
    void runJob(Task& task);
    void runSessionJob(Task& task);
    // Reports a failed job; closed tells the owner that the attachment is gone with it.
    void fail(JobId job, const BackgroundError& error, bool closed = false);
    template <typename Function>
    void post(Function function)
    {
        // Queued even when called on the owner's thread, so no signal is emitted from inside
        // cancel() or while a lock is held.
        QMetaObject::invokeMethod(m_owner, std::move(function), Qt::QueuedConnection);
    }

    BackgroundConnection* const m_owner;

    // Guards the queue, the dropped tasks and the flags the threads share. m_sessionLost is
    // outside it, since only the worker thread reads and writes it.
    std::mutex m_mutex;
    std::condition_variable m_wake;
    std::deque<Task> m_queue;
    // Dropped tasks, whose captures the worker thread destroys: a job may hold fb objects.
    std::vector<Task> m_dropped;
    bool m_quitting = false;
    // 0 while no task runs; ids count from 1, so 0 names none.
    JobId m_running = 0;
    // A stop was requested for m_running (the session's stop flag tells the job).
    bool m_stopping = false;
    // Signalled on a stop request, at the end of a task and at the end of the worker. The
    // repeating thread and finishQueued() may both wait on it, hence notify_all.
    std::condition_variable m_stopChanged;
    bool m_workerEnded = false;
    // The attachment was closed because the server had gone: what comes next is told so.
    bool m_sessionLost = false;

    BackgroundSession m_session;

    std::thread m_thread;
    std::thread m_repeater;
};

BackgroundConnection::Worker::Worker(BackgroundConnection* owner)
    : m_owner(owner)
{
    // The threads start in the body, when every member they use has been constructed.
    m_thread = std::thread([this] { run(); });
    m_repeater = std::thread([this] { repeatCancels(); });
}

BackgroundConnection::Worker::~Worker()
{
    {
        // The queue is emptied before cancel() runs, so that cancel() finds nothing to report and
        // only stops the running task. A queued close is dropped as well; run() closes the session
        // on its way out.
        std::lock_guard lock(m_mutex);
        m_quitting = true;
        // The owner is going: dropped jobs have no one left to tell.
        std::move(m_queue.begin(), m_queue.end(), std::back_inserter(m_dropped));
        m_queue.clear();
    }
    m_wake.notify_all();
    cancel();
    // The worker is joined before the repeating thread is told to end: the last job may need
    // several raises before it gives up, and the join waits for that job.
    m_thread.join();
    {
        std::lock_guard lock(m_mutex);
        m_workerEnded = true;
    }
    m_stopChanged.notify_all();
    m_repeater.join();
}

void BackgroundConnection::Worker::enqueue(Task task)
{
    {
        std::lock_guard lock(m_mutex);
        m_queue.push_back(std::move(task));
    }
    m_wake.notify_all();
}

void BackgroundConnection::Worker::finishQueued()
{
    std::unique_lock lock(m_mutex);
    // A task leaves the queue and becomes m_running under one lock, so no moment between the two
    // looks idle. A job must not call this: it would wait for its own end.
    m_stopChanged.wait(lock, [this] { return m_workerEnded || (m_queue.empty() && m_running == 0); });
}

void BackgroundConnection::Worker::cancel()
{
    std::vector<JobId> dropped;
    {
        std::lock_guard lock(m_mutex);
        for (auto task = m_queue.begin(); task != m_queue.end();) {
            // A queued close survives a cancel, so the attachment still goes. With task 4 running
            // and run 5, close 6 and run 7 queued, 5 and 7 are dropped, 6 stays and 4 is asked to
            // stop.
            if (task->step == Task::Step::Close) {
                ++task;
                continue;
            }
            dropped.push_back(task->id);
            m_dropped.push_back(std::move(*task));
            task = m_queue.erase(task);
        }
        // The stop is requested under the lock under which run() changes tasks, so it marks the
        // task that is running now and not the one after it.
        if (m_running) {
            m_stopping = true;
            m_session.requestStop();
        }
    }
    m_stopChanged.notify_all();
    for (const JobId job : dropped)
        fail(job, BackgroundError::cancelledJob());
}

void BackgroundConnection::Worker::repeatCancels()
{
    constexpr std::chrono::milliseconds RepeatInterval{20};
    std::unique_lock lock(m_mutex);
    for (;;) {
        // Sleeps here until a stop is asked of a running task; requestStop() has already made the
        // first raise.
        m_stopChanged.wait(lock, [this] { return m_workerEnded || (m_stopping && m_running); });
        if (m_workerEnded)
            return;
        const JobId job = m_running;
        // Waits one interval but wakes early when the task ends. Comparing ids also notices that
        // another task has taken its place: if 7 ends and 8 starts, the raise is skipped and the
        // outer wait looks at the flags afresh.
        if (m_stopChanged.wait_for(lock, RepeatInterval, [this, job] { return m_workerEnded || m_running != job; }))
            continue;
        // The raise calls the client library, so it is made without the lock, which enqueue() and
        // the worker need. For an attachment that is not local, a stop 50 ms into a plain job
        // raises nothing at first; the repeats at about 70, 90 and so on do nothing either until
        // the one near 210 ms, past the 200 ms that raiseCancel() waits.
        lock.unlock();
        m_session.raiseCancel();
        lock.lock();
    }
}

void BackgroundConnection::Worker::run()
{
    for (;;) {
        Task task;
        // Declared outside the locked block, so that the captures of dropped tasks are destroyed
        // after the lock is released and, when the loop ends, before the session closes.
        std::vector<Task> dropped;
        {
            std::unique_lock lock(m_mutex);
            m_wake.wait(lock, [this] { return m_quitting || !m_queue.empty(); });
            dropped.swap(m_dropped);
            // An empty queue after the wait means the worker is quitting.
            if (m_queue.empty())
                break;
            task = std::move(m_queue.front());
            m_queue.pop_front();
            // Taking the task and clearing the old stop are one step under the lock. A cancel
            // before it finds the task in the queue, and one after it finds it running, so neither
            // is lost.
            m_running = task.id;
            m_stopping = false;
            m_session.clearStop();
        }
        perform(task);
        {
            // Reached after perform() has posted the outcome, so finishQueued() returns only once
            // the outcomes are posted.
            std::lock_guard lock(m_mutex);
            m_running = 0;
            m_stopping = false;
        }
        m_stopChanged.notify_all();
    }
    m_session.closeAttachmentQuietly();
}

void BackgroundConnection::Worker::perform(Task& task)
{
    switch (task.step) {
    case Task::Step::Open:
        try {
            openSession(task);
            post([owner = m_owner, id = task.id] {
                owner->m_open = true;
                owner->delivered(id);
                emit owner->opened();
            });
        } catch (...) {
            // The attachment it replaces is gone too.
            fail(task.id, currentError(), true);
        }
        break;
    case Task::Step::Close:
        try {
            closeSession();
        } catch (...) {
            fail(task.id, currentError());
        }
        // Posted after a failed detach too, because closeAttachment() has let go of the attachment
        // by then. The second delivered() for the same id removes nothing.
        post([owner = m_owner, id = task.id] {
            owner->m_open = false;
            owner->delivered(id);
            emit owner->closed();
        });
        break;
    case Task::Step::Run:
        runJob(task);
        break;
    case Task::Step::Session:
        runSessionJob(task);
        break;
    }
}

void BackgroundConnection::Worker::openSession(const Task& task)
{
    // The old attachment goes before the settings are examined, so any failure below leaves none
    // open; perform() therefore reports it as closed.
    m_session.closeAttachmentQuietly();
    m_sessionLost = false;
    const fb::ConnectionString parsed = fb::ConnectionString::parse(task.settings.connectionString);
    if (!parsed.isAvailable())
        throw fb::FbError(parsed.unavailableReason());
    m_session.replaceAttachment(std::make_unique<fb::Attachment>(fb::Attachment::attach(
                                    task.settings.connectionString, attachParameters(task.settings))),
                                task.transactionParameters);
}

void BackgroundConnection::Worker::closeSession()
{
    m_sessionLost = false;
    m_session.closeAttachment();
}

void BackgroundConnection::Worker::runJob(Task& task)
{
    if (!m_session.attachment()) {
        fail(task.id, BackgroundError::fromMessage(
                          m_sessionLost ? QStringLiteral("The connection to the database was lost when the server went "
                                                         "away: disconnect the database and connect it again.")
                                        : QStringLiteral("The connection is not open.")));
        return;
    }
    // The transaction pointer can be followed here: replaceAttachment() makes a transaction with
    // every attachment, and both are released together.
    BackgroundJob context(task.id, *m_session.attachment(), *m_session.transaction(), m_session.kept(),
                          m_session.stopFlag(), [this, id = task.id](const QString& text, qint64 value) {
                              post([owner = m_owner, id, text, value] { emit owner->progress(id, text, value); });
                          });
    std::optional<BackgroundError> error;
    QVariant result;
    // A plain job is cancellable for its whole length, while a session job marks its own calls.
    m_session.setCancellable(true);
    try {
        result = task.job(context);
    } catch (...) {
        error = currentError();
    }
    // Takes back a raise that came too late, before anything else uses the attachment.
    m_session.setCancellable(false);
    if (error) {
        // Whatever error a job ends with after a stop counts as cancelled. A job that returns
        // normally in spite of the stop is still reported as finished.
        error->cancelled = error->cancelled || m_session.stopRequested();
        if (error->connectionLost) {
            m_session.closeAttachmentQuietly();
            m_sessionLost = true;
        }
        fail(task.id, *error, error->connectionLost);
        return;
    }
    post([owner = m_owner, id = task.id, result = std::move(result)] {
        owner->delivered(id);
        emit owner->finished(id, result);
    });
}

void BackgroundConnection::Worker::runSessionJob(Task& task)
{
    m_session.setProgressSink([this, id = task.id](const QString& text, qint64 value) {
        post([owner = m_owner, id, text, value] { emit owner->progress(id, text, value); });
    });
    std::optional<BackgroundError> error;
    QVariant result;
    m_session.setCancellable(false);
    try {
        result = task.sessionJob(m_session);
    } catch (...) {
        error = currentError();
    }
    // The job may have thrown while a call was marked cancellable.
    m_session.setCancellable(false);
    // The sink carries this job's id, so it must not outlive the job.
    m_session.setProgressSink({});
    if (error) {
        error->cancelled = error->cancelled || m_session.stopRequested();
        if (error->connectionLost) {
            m_session.closeAttachmentQuietly();
            m_sessionLost = true;
        }
    }
    // The attachment is looked at after a lost one has been closed, so m_open matches what the job
    // really left behind, whether it succeeded or failed.
    post([owner = m_owner, id = task.id, open = m_session.attachment() != nullptr, error, result = std::move(result)] {
        owner->m_open = open;
        owner->delivered(id);
        if (error)
            emit owner->failed(id, *error);
        else
            emit owner->finished(id, result);
    });
}

void BackgroundConnection::Worker::fail(JobId job, const BackgroundError& error, bool closed)
{
    post([owner = m_owner, job, error, closed] {
        if (closed)
            owner->m_open = false;
        owner->delivered(job);
        emit owner->failed(job, error);
    });
}

BackgroundConnection::BackgroundConnection(QObject* parent)
    : QObject(parent)
    , m_worker(std::make_unique<Worker>(this))
{
    qRegisterMetaType<model::BackgroundError>();
}

// The worker is joined before QObject's destructor runs, which discards whatever it posted.
BackgroundConnection::~BackgroundConnection() = default;

BackgroundConnection::JobId BackgroundConnection::open(const ConnectionSettings& settings,
                                                       const QStringList& transactionParameters)
{
    Task task;
    task.step = Task::Step::Open;
    task.settings = settings;
    task.transactionParameters = transactionParameters;
    return enqueue(std::move(task));
}

BackgroundConnection::JobId BackgroundConnection::submit(Job job)
{
    // The step keeps its default, Run.
    Task task;
    task.job = std::move(job);
    return enqueue(std::move(task));
}

BackgroundConnection::JobId BackgroundConnection::submitSession(SessionJob job)
{
    Task task;
    task.step = Task::Step::Session;
    task.sessionJob = std::move(job);
    return enqueue(std::move(task));
}

void BackgroundConnection::finishQueued()
{
    m_worker->finishQueued();
}

void BackgroundConnection::cancel()
{
    m_worker->cancel();
}

BackgroundConnection::JobId BackgroundConnection::close()
{
    cancel();
    Task task;
    task.step = Task::Step::Close;
    return enqueue(std::move(task));
}

BackgroundConnection::JobId BackgroundConnection::enqueue(Task task)
{
    // Shared by all connections, so an id is unique across them; the increment comes first, which
    // keeps 0 free for "no task".
    static std::atomic<JobId> lastId{0};
    task.id = ++lastId;
    const JobId id = task.id;
    m_pending.insert(id);
    m_worker->enqueue(std::move(task));
    return id;
}

void BackgroundConnection::delivered(JobId job)
{
    // Runs before the signal is emitted, so a slot that handles the last outcome already sees
    // isBusy() as false.
    m_pending.remove(job);
}

} // namespace model

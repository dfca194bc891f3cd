/*
 * Drives one run on a thread of its own, one row at a time, looking between rows at the stop flag
 * and the hold count, both changed under m_mutex and announced through m_changed. Before the
 * commit mayCommit sets m_committing under the same lock, so a stop or a hold either comes first
 * and is obeyed or comes later and is turned away.
 */
#include "datagen/core/GenerationWorker.h"

namespace datagen {

namespace {

GenerationRequest onOwnConnection(GenerationRequest request)
{
    request.ownConnection = true;
    return request;
}

} // namespace

GenerationWorker::GenerationWorker(GeneratorHost& host, GenerationRequest request, quint64 seed)
    : m_run(host, onOwnConnection(std::move(request)), seed)
{
}

GenerationWorker::~GenerationWorker()
{
    stop();
    wait();
}

void GenerationWorker::start(std::function<void()> ended)
{
    m_run.start();
    // Stored before the thread exists, so run() can read it without the lock.
    m_onEnded = std::move(ended);
    m_thread = std::thread([this] { run(); });
}

void GenerationWorker::stop()
{
    {
        const std::lock_guard lock(m_mutex);
        if (m_committing)
            return;
        m_stop = true;
    }
    m_changed.notify_all();
    // Comes after m_stop is set, so that a row cut short by the cancel is reported as Stopped and
    // not as Failed.
    m_run.cancel();
}

bool GenerationWorker::holdUnlessCommitting()
{
    const std::lock_guard lock(m_mutex);
    if (m_committing)
        return false;
    ++m_holds;
    m_held = true;
    return true;
}

void GenerationWorker::release()
{
    {
        const std::lock_guard lock(m_mutex);
        if (m_holds > 0)
            --m_holds;
        m_held = m_holds > 0;
    }
    m_changed.notify_all();
}

void GenerationWorker::wait()
{
    if (m_thread.joinable())
        m_thread.join();
}

bool GenerationWorker::mayGoOn()
{
    // The usual case costs two reads.
    if (!m_held.load(std::memory_order_relaxed) && !m_stop.load(std::memory_order_relaxed))
        return true;
    std::unique_lock lock(m_mutex);
    m_changed.wait(lock, [this] { return m_holds == 0 || m_stop; });
    return !m_stop;
}

// Takes the lock each time, unlike mayGoOn: a stop or hold that its relaxed reads missed is seen
// here.
bool GenerationWorker::mayCommit()
{
    std::unique_lock lock(m_mutex);
    m_changed.wait(lock, [this] { return m_holds == 0 || m_stop; });
    if (m_stop)
        return false;
    m_committing = true;
    return true;
}

void GenerationWorker::run()
{
    Outcome outcome = Outcome::Failed;
    QString failure;
    try {
        bool allRowsIn = false;
        while (!allRowsIn) {
            if (!mayGoOn())
                break;
            allRowsIn = m_run.insertRows(1);
        }
        if (allRowsIn && mayCommit()) {
            m_run.commit();
            outcome = Outcome::Committed;
        } else {
            m_run.stop();
            outcome = Outcome::Stopped;
        }
    } catch (const GenerationError& error) {
        // A row the stop cancelled is a stop, not a failure; the run has rolled back either way.
        outcome = m_stop ? Outcome::Stopped : Outcome::Failed;
        failure = error.message();
    } catch (const std::exception& error) {
        m_run.stop();
        outcome = m_stop ? Outcome::Stopped : Outcome::Failed;
        failure = QString::fromLocal8Bit(error.what());
    }
    m_outcome = outcome;
    m_failure = failure;
    // Set after the outcome and the message, which another thread may read once ended() is true.
    m_ended = true;
    if (m_onEnded)
        m_onEnded();
}

} // namespace datagen

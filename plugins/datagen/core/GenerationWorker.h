#pragma once
// A run of the generator on a thread of its own, as the window runs it: the run starts on the
// calling thread (the rules checked, the INSERT written, a transaction on a connection of its own
// made), then its rows and its commit go on the worker thread. Between rows the worker holds still
// while it is held (a question about the run stands) and ends when told to stop; a stop also
// cancels the server call in progress (a row a slow trigger keeps). Nothing is committed once a
// stop was asked, nor while the run is held: the commit starts only between rows, unheld and
// unstopped, and a hold asked after that point is refused (holdUnlessCommitting).
// Everything but the end call is for the thread that made the worker; the end call runs on the
// worker thread once the run has committed or rolled back.
#include "datagen/core/GenerationRun.h"

#include <atomic>
#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>

namespace datagen {

class GenerationWorker {
public:
    enum class Outcome { Running, Committed, Stopped, Failed };

    GenerationWorker(GeneratorHost& host, GenerationRequest request, quint64 seed);
    // Stops the run and waits for the worker: nothing of an unfinished run is kept.
    ~GenerationWorker();
    GenerationWorker(const GenerationWorker&) = delete;
    GenerationWorker& operator=(const GenerationWorker&) = delete;

    // Starts the run and its thread; `ended` is called on the worker thread at the end. Throws
    // GenerationError when the run cannot start (no thread is started then).
    void start(std::function<void()> ended);

    qint64 rowsDone() const { return m_run.rowsDone(); }
    qint64 rowCount() const { return m_run.rowCount(); }

    // Any thread: the run stops at once and rolls back, unless its commit has begun.
    void stop();
    bool stopRequested() const { return m_stop.load(); }
    // Holds the run between rows until the paired release(); holds nest. False (and nothing
    // held) once the commit has begun.
    bool holdUnlessCommitting();
    void release();
    // Waits for the worker thread to end; at once when it has.
    void wait();

    bool ended() const { return m_ended.load(); }
    // Valid once ended: how the run ended and, for a failure, what the user is told.
    Outcome outcome() const { return m_outcome; }
    QString failure() const { return m_failure; }

private:
    void run();
    // Between rows: waits while held; false when the run is to stop.
    bool mayGoOn();
    // Before the commit: as mayGoOn, and marks the commit begun.
    bool mayCommit();

    GenerationRun m_run;
    std::function<void()> m_onEnded;
    std::thread m_thread;

    std::mutex m_mutex;
    std::condition_variable m_changed;
    int m_holds = 0;
    bool m_committing = false;
    // Read between rows without the lock; changed under it.
    std::atomic<bool> m_stop{false};
    std::atomic<bool> m_held{false};

    std::atomic<bool> m_ended{false};
    Outcome m_outcome = Outcome::Running;
    QString m_failure;
};

} // namespace datagen

#pragma once
// Waits on the events that prove a behaviour, never on the clock.
//  - handledWhile: posts an event to the calling thread's loop and waits until the loop has
//    handled it; answers whether the condition held at that moment. Work said to run off the UI
//    thread (a statement, a fetch, a program) shows it by the condition "still running".
//  - Watchdog: ends the test program with a message when a call that must end has not ended
//    within a generous limit: for behaviour whose fault is to run on (a statement of hours that a
//    cancel must end, a search that never ends), so that the fault fails at once and clearly
//    rather than at the suite's timeout. The limit is far above any machine's time for the
//    sound behaviour.
#include <QObject>
#include <QTest>
#include <QTimer>
#include <QtGlobal>

#include <chrono>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <string>
#include <thread>

namespace testsupport {

inline bool handledWhile(const std::function<bool()>& condition, int timeoutMs = 60000)
{
    QObject context; // drops the event if the wait gives up
    bool handled = false;
    bool held = false;
    QTimer::singleShot(0, &context, [&] {
        handled = true;
        held = condition();
    });
    return QTest::qWaitFor([&handled] { return handled; }, timeoutMs) && held;
}

class Watchdog {
public:
    explicit Watchdog(std::string what, std::chrono::seconds limit = std::chrono::seconds(120))
        : m_thread([this, what = std::move(what), limit] {
            std::unique_lock lock(m_mutex);
            if (!m_done.wait_for(lock, limit, [this] { return m_ended; }))
                qFatal("%s: not ended after %lld s", what.c_str(), static_cast<long long>(limit.count()));
        })
    {
    }
    Watchdog(const Watchdog&) = delete;
    Watchdog& operator=(const Watchdog&) = delete;
    ~Watchdog()
    {
        {
            std::lock_guard lock(m_mutex);
            m_ended = true;
        }
        m_done.notify_one();
        m_thread.join();
    }

private:
    std::mutex m_mutex;
    std::condition_variable m_done;
    bool m_ended = false;
    std::thread m_thread; // last: starts once the members it uses exist
};

} // namespace testsupport

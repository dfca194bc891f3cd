#pragma once
// Stop and hold for work running on another thread. The UI thread holds the work while it asks
// the user something ("Are you sure?"), so the work waits at its next step and nothing more
// happens behind the question; Release lets it go on, Stop ends it and releases it.
#include <atomic>
#include <condition_variable>
#include <functional>
#include <mutex>

namespace kito {

class RunGate {
public:
    void stop();
    bool isStopped() const { return m_stopped.load(); }
    // A stopped gate is not held again.
    void hold();
    void release();
    // On the working thread, between steps: returns once the gate is not held, or once
    // `givenUp` says so (asked a few times a second; the work's own cancel, say).
    void waitWhileHeld(const std::function<bool()>& givenUp = {});

private:
    std::atomic<bool> m_stopped{false};
    std::mutex m_mutex;
    std::condition_variable m_changed;
    bool m_held = false;
};

} // namespace kito

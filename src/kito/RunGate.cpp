/*
 * Lets one thread pause or end another's work through m_held, guarded by m_mutex; stop() and
 * release() clear it and wake the waiters.
 */
#include "RunGate.h"

#include <chrono>

namespace kito {

void RunGate::stop()
{
    {
        const std::lock_guard lock(m_mutex);
        m_stopped = true;
        m_held = false;
    }
    m_changed.notify_all();
}

void RunGate::hold()
{
    const std::lock_guard lock(m_mutex);
    // Stays false after stop(), so a late hold cannot block the work again.
    m_held = !m_stopped.load();
}

void RunGate::release()
{
    {
        const std::lock_guard lock(m_mutex);
        m_held = false;
    }
    m_changed.notify_all();
}

void RunGate::waitWhileHeld(const std::function<bool()>& givenUp)
{
    std::unique_lock lock(m_mutex);
    if (!givenUp) {
        m_changed.wait(lock, [this] { return !m_held; });
        return;
    }
    // Each 100 ms still held, givenUp is asked with m_mutex locked, so it must not call hold(),
    // release() or stop() on this gate.
    while (!m_changed.wait_for(lock, std::chrono::milliseconds(100), [this] { return !m_held; }))
        if (givenUp())
            return;
}

} // namespace kito

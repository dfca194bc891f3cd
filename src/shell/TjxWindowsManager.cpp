/*
 * Keeps two vectors of the same window pointers, one in opening order and one in activation order,
 * next to a separate current pointer. Activate is the entry point for a window and Remove the
 * exit, and both update the two vectors together. The menu moves walk the opening order around the
 * current window, and the arrangements and closing use that order too. The pointers are plain, so
 * a window must be removed before it is destroyed.
 */
#include "TjxWindowsManager.h"

#include "ManagedWindow.h"

#include <QDebug>
#include <algorithm>
#include <exception>

namespace shell {

namespace {
constexpr int Gap = 2;
}

int TjxWindowsManager::IndexOf(const ManagedWindow* window) const
{
    const auto found = std::find(m_windows.begin(), m_windows.end(), window);
    return found == m_windows.end() ? -1 : int(found - m_windows.begin());
}

// A window already listed keeps its place in the opening order and moves only to the end of the
// activation order, so activating A, B, A gives the orders A, B and B, A.
void TjxWindowsManager::Activate(ManagedWindow* window)
{
    if (IndexOf(window) < 0)
        m_windows.push_back(window);
    std::erase(m_activationOrder, window);
    m_activationOrder.push_back(window);
    m_current = window;
}

void TjxWindowsManager::Remove(ManagedWindow* window)
{
    const int position = IndexOf(window);
    if (position < 0)
        return;
    m_windows.erase(m_windows.begin() + position);
    std::erase(m_activationOrder, window);
    if (m_current != window)
        return;
    // The window that slid into the freed place becomes current, or the last one when the end was
    // removed: taking B out of A, B, C makes C current, and taking C out makes B current.
    if (m_windows.empty())
        m_current = nullptr;
    else
        m_current = m_windows[size_t(std::min(position, Count() - 1))];
}

ManagedWindow* TjxWindowsManager::LastActivated() const
{
    return m_activationOrder.empty() ? nullptr : m_activationOrder.back();
}

void TjxWindowsManager::makeCurrent(ManagedWindow* window)
{
    m_current = window;
    window->bringToFront();
}

void TjxWindowsManager::PreviousWindow()
{
    if (m_windows.empty())
        return;
    // With no listed current window the position is -1, which goes to the last window here and to
    // the first in NextWindow.
    const int position = IndexOf(m_current);
    makeCurrent(position > 0 ? m_windows[size_t(position - 1)] : m_windows.back());
}

void TjxWindowsManager::NextWindow()
{
    if (m_windows.empty())
        return;
    const int position = IndexOf(m_current);
    const bool wraps = position < 0 || position + 1 >= Count();
    makeCurrent(wraps ? m_windows.front() : m_windows[size_t(position + 1)]);
}

void TjxWindowsManager::Cascade(const QRect& mainWindow, int captionHeight)
{
    int y = mainWindow.y() + mainWindow.height() + Gap;
    int x = 0;
    for (ManagedWindow* window : m_windows) {
        window->moveTo(QPoint(x, y));
        x += captionHeight;
        y += captionHeight;
    }
}

void TjxWindowsManager::MinimizeAll()
{
    for (ManagedWindow* window : m_windows)
        window->showMinimized();
}

void TjxWindowsManager::TileVertical(const QRect& workArea, const QRect& mainWindow)
{
    if (m_windows.empty())
        return;
    // Each share gives up one gap: a work area 1000 wide with three windows gives 333 - 2 = 331,
    // at x 0, 333 and 666. The check for an empty list above also keeps this from dividing by
    // zero.
    const int width = workArea.width() / Count() - Gap;
    const int top = mainWindow.y() + mainWindow.height() + Gap;
    const int height = workArea.y() + workArea.height() - top;
    int x = 0;
    for (ManagedWindow* window : m_windows) {
        window->setWindowGeometry(QRect(x, top, width, height));
        x += width + Gap;
    }
}

void TjxWindowsManager::TileHorizontal(const QRect& workArea, const QRect& mainWindow)
{
    if (m_windows.empty())
        return;
    const int height = (workArea.height() - mainWindow.height() - Gap) / Count() - Gap;
    const int width = workArea.x() + workArea.width();
    int y = mainWindow.y() + mainWindow.height() + Gap;
    for (ManagedWindow* window : m_windows) {
        window->setWindowGeometry(QRect(0, y, width, height));
        y += height + Gap;
    }
}

// One window's failure must not stop the others from being asked.
void TjxWindowsManager::closeFirst(int times)
{
    // Each window is asked once; the first that refuses ends the round, and the windows after
    // it are not asked.
    const std::vector<ManagedWindow*> asked(m_windows.begin(), m_windows.begin() + std::min(times, Count()));
    for (ManagedWindow* window : asked) {
        // One closed by an earlier one is gone, and not touched.
        if (IndexOf(window) < 0)
            continue;
        try {
            if (!window->closeWindow())
                return;
        } catch (const std::exception& error) {
            qWarning() << "A window failed to close:" << error.what();
        }
    }
}

void TjxWindowsManager::CloseAll()
{
    closeFirst(Count());
}

void TjxWindowsManager::CloseExcessWindows(bool restrictWindowCount, int maxWindows)
{
    // With 8 windows and a limit of 5, the 3 oldest are asked.
    if (restrictWindowCount && Count() > maxWindows)
        closeFirst(Count() - maxWindows);
}

} // namespace shell

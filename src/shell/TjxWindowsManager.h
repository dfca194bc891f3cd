#pragma once
// The ordered list of open child windows (oldest first, each at most once), the current one
// and the order of their latest activations, with the Windows menu's moves between them, their
// arrangement below the main window, and the window limit. Windows are not owned. Screen sizes
// come in as parameters, so the arrangement needs no display. UI thread only.
#include <QRect>
#include <vector>

namespace shell {

class ManagedWindow;

class TjxWindowsManager {
public:
    void Activate(ManagedWindow* window);
    void Remove(ManagedWindow* window);
    void SetCurrent(ManagedWindow* window) { m_current = window; }
    ManagedWindow* Current() const { return m_current; }
    int Count() const { return int(m_windows.size()); }
    ManagedWindow* GetWindow(int index) const { return m_windows.at(size_t(index)); }
    int IndexOf(const ManagedWindow* window) const;
    // The open window activated most recently: the one the user worked in before the window
    // that has just closed. Null when no window is open.
    ManagedWindow* LastActivated() const;

    void PreviousWindow();
    void NextWindow();

    // mainWindow: the main window's frame; captionHeight: the height of a window caption.
    void Cascade(const QRect& mainWindow, int captionHeight);
    void MinimizeAll();
    // Side by side below the main window, across the work area.
    void TileVertical(const QRect& workArea, const QRect& mainWindow);
    // Stacked below the main window, each the work area's width.
    void TileHorizontal(const QRect& workArea, const QRect& mainWindow);

    // Asks the oldest window to close as many times as there were windows; a window that
    // refuses stays first and is asked again, so none behind it is closed.
    void CloseAll();
    // With the limit on, closes the oldest windows above maxWindows in the same way.
    void CloseExcessWindows(bool restrictWindowCount, int maxWindows);

private:
    void closeFirst(int times);
    void makeCurrent(ManagedWindow* window);

    std::vector<ManagedWindow*> m_windows;
    // The same windows, the one activated longest ago first.
    std::vector<ManagedWindow*> m_activationOrder;
    ManagedWindow* m_current = nullptr;
};

} // namespace shell

#pragma once
// What the window manager needs of a child window; the child-window base implements it.
// A window that closes calls TjxWindowsManager::Remove itself before it is destroyed.
#include <QPoint>
#include <QRect>

namespace shell {

class ManagedWindow {
public:
    virtual ~ManagedWindow() = default;
    // Asks the window to close; false when it refused.
    virtual bool closeWindow() = 0;
    virtual void bringToFront() = 0;
    virtual void showMinimized() = 0;
    virtual void moveTo(const QPoint& topLeft) = 0;
    virtual void setWindowGeometry(const QRect& geometry) = 0;
};

} // namespace shell

#pragma once
// One run of a plug-in's main window, as its execute export makes it: the window is created
// over the host's main window, shown application-modal (it blocks the host's windows and
// shares its taskbar entry) and freed when it closes. Every piece of state a run needs lives
// in the window, so a run after an unload and a reload starts as the first did.
#include <QDialog>
#include <functional>
#include <memory>

namespace pluginmodule {

using WindowFactory = std::function<std::unique_ptr<QDialog>(QWidget* host)>;

// hostWindow is the environment's first field: the host's main window (a QWidget*), or null
// for a top-level window. Without a QApplication (a host that is no widget program) nothing
// is shown. Returns when the window has closed; never throws.
void RunPluginWindow(void* hostWindow, const WindowFactory& create) noexcept;

// Moves the window to the middle of the screen its host is on (the primary screen without one).
void CentreOnScreen(QWidget* window, QWidget* host);

// The name of the host window's property through which a test hands a plug-in window a
// function to run, through the guard, once the window's modal run has started:
// a quintptr holding a void (*)(QWidget* window).
inline constexpr char TestHookProperty[] = "orvandalePluginTestHook";

} // namespace pluginmodule

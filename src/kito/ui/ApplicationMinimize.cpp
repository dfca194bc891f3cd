/*
 * Compares the dialog's present state with the old one in the event and passes a minimise or
 * restore on to the other visible top-level windows; other state changes are ignored.
 */
#include "ApplicationMinimize.h"

#include <QApplication>
#include <QWidget>
#include <QWindowStateChangeEvent>

namespace kito {

void FollowDialogWindowState(QWidget* dialog, const QWindowStateChangeEvent* change)
{
    const bool minimised = dialog->windowState() & Qt::WindowMinimized;
    const bool restored = !minimised && (change->oldState() & Qt::WindowMinimized);
    if (!minimised && !restored)
        return;
    for (QWidget* window : QApplication::topLevelWidgets()) {
        if (window == dialog || !window->isVisible())
            continue;
        // Only the minimised bit changes, so a maximised window keeps that state.
        if (minimised)
            window->setWindowState(window->windowState() | Qt::WindowMinimized);
        else
            window->setWindowState(window->windowState() & ~Qt::WindowMinimized);
    }
}

} // namespace kito

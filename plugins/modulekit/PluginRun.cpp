/*
 * Runs a plug-in's dialog from creation to destruction inside one guarded call, and centres
 * windows on a screen. RunPluginWindow has the factory build the dialog, queues the test hook,
 * then blocks in exec().
 */
#include "PluginRun.h"

#include "PluginGuard.h"

#include <QApplication>
#include <QGuiApplication>
#include <QScreen>
#include <QTimer>
#include <QVariant>

namespace pluginmodule {

namespace {

using TestHook = void (*)(QWidget* window);

void runTestHook(QWidget* window)
{
    QWidget* host = window->parentWidget();
    if (!host)
        return;
    const QVariant hook = host->property(TestHookProperty);
    if (hook.isValid())
        reinterpret_cast<TestHook>(hook.value<quintptr>())(window);
}

} // namespace

void RunPluginWindow(void* hostWindow, const WindowFactory& create) noexcept
{
    if (!qobject_cast<QApplication*>(QCoreApplication::instance()))
        return;
    auto* host = static_cast<QWidget*>(hostWindow);
    RunGuarded(host, [&] {
        const std::unique_ptr<QDialog> window = create(host);
        window->setWindowModality(Qt::ApplicationModal);
        QDialog* shown = window.get();
        // Has to be queued before exec(), which blocks; the zero timer fires once an event loop
        // runs, and is dropped if the dialog is destroyed first.
        QTimer::singleShot(0, shown, Guarded(shown, [shown] { runTestHook(shown); }));
        // The export's contract is synchronous: the host frees the library once it returns.
        window->exec();
    });
}

void CentreOnScreen(QWidget* window, QWidget* host)
{
    const QScreen* screen = host ? host->screen() : QGuiApplication::primaryScreen();
    if (!screen)
        return;
    // Centres the frame, not just the client area: 400 x 300 on an available 1920 x 1040 at the
    // origin lands at 760, 370.
    const QRect frame = window->frameGeometry();
    QRect placed(QPoint(), frame.size());
    placed.moveCenter(screen->availableGeometry().center());
    window->move(placed.topLeft());
}

} // namespace pluginmodule

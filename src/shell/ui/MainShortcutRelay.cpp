#include "MainShortcutRelay.h"

#include <QAction>
#include <QApplication>
#include <QKeyEvent>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <QScopedValueRollback>

namespace shell {

namespace {

bool isModifierKey(int key)
{
    return key == Qt::Key_Shift || key == Qt::Key_Control || key == Qt::Key_Alt || key == Qt::Key_Meta
        || key == Qt::Key_AltGr || key == Qt::Key_unknown;
}

QAction* findInActions(const QList<QAction*>& actions, const QKeySequence& sequence)
{
    for (QAction* action : actions) {
        if (QMenu* submenu = action->menu()) {
            if (QAction* found = findInActions(submenu->actions(), sequence))
                return found;
            continue;
        }
        if (action->isEnabled() && action->shortcuts().contains(sequence))
            return action;
    }
    return nullptr;
}

} // namespace

MainShortcutRelay::MainShortcutRelay(QMainWindow& window, const QAction* helpAction, QObject* parent)
    : QObject(parent), m_window(window), m_helpAction(helpAction)
{
    qApp->installEventFilter(this);
}

MainShortcutRelay::~MainShortcutRelay()
{
    qApp->removeEventFilter(this);
}

QAction* MainShortcutRelay::actionForKey(const QKeyEvent& key) const
{
    if (isModifierKey(key.key()))
        return nullptr;
    const QKeySequence sequence(QKeyCombination(key.modifiers() & ~Qt::KeypadModifier, Qt::Key(key.key())));
    return findInActions(m_window.menuBar()->actions(), sequence);
}

bool MainShortcutRelay::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() != QEvent::KeyPress || m_delivering || !watched->isWidgetType())
        return false;
    // A key the focused control did not use climbs to its window, where the relay takes it.
    auto* window = static_cast<QWidget*>(watched);
    if (!window->isWindow() || window == &m_window)
        return false;
    auto* key = static_cast<QKeyEvent*>(event);
    QAction* action = actionForKey(*key);
    if (!action || !mayRelayFrom(*window, *action))
        return false;
    if (!windowUsesKey(*window, *key)) {
        key->accept();
        action->trigger();
    }
    return true;
}

bool MainShortcutRelay::mayRelayFrom(const QWidget& window, const QAction& action) const
{
    if (qobject_cast<const QMenu*>(&window) || QApplication::activePopupWidget())
        return false;
    const bool help = &action == m_helpAction;
    return help || !QApplication::activeModalWidget();
}

bool MainShortcutRelay::windowUsesKey(QWidget& window, QKeyEvent& key)
{
    const QScopedValueRollback guard(m_delivering, true);
    // Delivered as the application delivers it: accepted unless the window's handler ignores it.
    key.accept();
    static_cast<QObject&>(window).event(&key);
    return key.isAccepted();
}

} // namespace shell

/*
 * An application-wide event filter runs the main window's menu items for keys pressed in other
 * windows. Such a key passes twice: its ShortcutOverride goes to claimKey, which may note it in
 * m_claimed, and its KeyPress goes to relayKey, which offers it to the window's own handler and
 * triggers the menu item when that handler ignores it. Both steps find the item with actionForKey
 * and ask mayRelayFrom whether a popup or modal dialog stands in the way. At the first step
 * windowTakesKey gives the window's own commands precedence.
 */
#include "MainShortcutRelay.h"

#include <QAction>
#include <QApplication>
#include <QKeyEvent>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <QScopedValueRollback>
#include <QShortcut>

#include <utility>

namespace shell {

namespace {

// Pressing Ctrl on the way to Ctrl+S sends a key event of its own. Such presses can name no menu
// item, so actionForKey drops them before it searches.
bool isModifierKey(int key)
{
    return key == Qt::Key_Shift || key == Qt::Key_Control || key == Qt::Key_Alt || key == Qt::Key_Meta
        || key == Qt::Key_AltGr || key == Qt::Key_unknown;
}

// The keypad flag is taken off so that Ctrl with the keypad's plus compares equal to a shortcut
// written as Ctrl and plus.
QKeySequence sequenceOf(const QKeyEvent& key)
{
    return QKeySequence(QKeyCombination(key.modifiers() & ~Qt::KeypadModifier, Qt::Key(key.key())));
}

// Searches depth first in menu order, so the first match wins when two items share a shortcut. An
// item that opens a submenu stands for its contents; its own shortcut is not looked at. Whole
// sequences are compared, so a two-stroke shortcut does not match a single key.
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

bool takes(const QAction& action, const QKeySequence& key)
{
    return action.isEnabled() && !action.property(MainShortcutRelay::YieldsToMainMenu).toBool()
        && action.shortcuts().contains(key);
}

// Whether a shortcut of `owner` in the context given answers while `focus` has the focus, as
// Qt matches it in the active window.
bool reaches(const QWidget& owner, Qt::ShortcutContext context, const QWidget* focus)
{
    if (!owner.isVisible() || !owner.isEnabled())
        return false;
    switch (context) {
    case Qt::WidgetShortcut:
        return focus == &owner;
    case Qt::WidgetWithChildrenShortcut:
        return focus && (focus == &owner || owner.isAncestorOf(focus));
    // These two contexts answer wherever the focus is, even when no widget has it.
    case Qt::WindowShortcut:
    case Qt::ApplicationShortcut:
        return true;
    }
    return false;
}

// The items of a window's own menu bar answer their keys from anywhere in the window.
bool menuTakes(const QMenu& menu, const QKeySequence& key)
{
    for (const QAction* action : menu.actions()) {
        if (const QMenu* submenu = action->menu()) {
            if (menuTakes(*submenu, key))
                return true;
        } else if (takes(*action, key) && action->shortcutContext() != Qt::WidgetShortcut
                   && action->shortcutContext() != Qt::WidgetWithChildrenShortcut) {
            return true;
        }
    }
    return false;
}

} // namespace

// Neither pointer nor reference is owned: the window must outlive the relay, while the help action
// is only compared by address.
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
    return findInActions(m_window.menuBar()->actions(), sequenceOf(key));
}

bool MainShortcutRelay::windowTakesKey(const QWidget& window, const QWidget* focus, const QKeySequence& key)
{
    QList<QWidget*> widgets = window.findChildren<QWidget*>();
    widgets.prepend(const_cast<QWidget*>(&window));
    for (const QWidget* widget : std::as_const(widgets)) {
        // A dialog or a menu of the window is a window of its own.
        if (widget->window() != &window)
            continue;
        const bool menuBar = qobject_cast<const QMenuBar*>(widget) != nullptr;
        for (const QAction* action : widget->actions()) {
            // An action with a menu counts through its items, and just when it sits in a menu bar;
            // the drop-down menu of a tool button is passed over.
            if (const QMenu* menu = action->menu()) {
                if (menuBar && menuTakes(*menu, key))
                    return true;
            } else if (takes(*action, key) && reaches(*widget, action->shortcutContext(), focus)) {
                return true;
            }
        }
    }
    // QShortcut objects are not in any widget's action list, so they need a search of their own.
    for (const QShortcut* shortcut : window.findChildren<QShortcut*>()) {
        const auto* owner = qobject_cast<const QWidget*>(shortcut->parent());
        if (owner && owner->window() == &window && shortcut->isEnabled() && shortcut->keys().contains(key)
            && reaches(*owner, shortcut->context(), focus))
            return true;
    }
    return false;
}

bool MainShortcutRelay::eventFilter(QObject* watched, QEvent* event)
{
    const QEvent::Type type = event->type();
    // While windowUsesKey runs, m_delivering lets key events sent by the window's handler pass, so
    // they are not relayed again. The isWidgetType test makes the cast below valid, since QWindow
    // objects receive key events too.
    if ((type != QEvent::KeyPress && type != QEvent::ShortcutOverride) || m_delivering || !watched->isWidgetType())
        return false;
    auto& widget = *static_cast<QWidget*>(watched);
    auto& key = *static_cast<QKeyEvent*>(event);
    return type == QEvent::ShortcutOverride ? claimKey(widget, key) : relayKey(widget, key);
}

bool MainShortcutRelay::claimKey(QWidget& widget, QKeyEvent& key)
{
    QWidget* window = widget.window();
    if (window == &m_window)
        return false;
    const QAction* action = actionForKey(key);
    if (!action || !mayRelayFrom(*window, *action))
        return false;
    const QKeySequence sequence = sequenceOf(key);
    if (windowTakesKey(*window, QApplication::focusWidget(), sequence))
        return false;
    // Taken from the control: the key press that follows comes to relayKey, not to the shortcuts.
    m_claimed = sequence;
    key.accept();
    return true;
}

bool MainShortcutRelay::relayKey(QWidget& widget, QKeyEvent& key)
{
    // The exchange empties m_claimed whether or not the key matches, so a stale claim cannot catch
    // a later key press.
    const bool claimed = !m_claimed.isEmpty() && std::exchange(m_claimed, {}) == sequenceOf(key);
    // A key the relay did not claim, and the focused control did not use, climbs to its window,
    // where the relay takes it.
    QWidget* window = widget.window();
    if (window == &m_window || (!claimed && !widget.isWindow()))
        return false;
    QAction* action = actionForKey(key);
    if (!action || !mayRelayFrom(*window, *action))
        return false;
    // Both outcomes return true: the window has already had the key, and a normal delivery would
    // run its handler a second time. The event is also left accepted either way, which stops it
    // from climbing to parent widgets.
    if (!windowUsesKey(*window, key)) {
        key.accept();
        action->trigger();
    }
    return true;
}

// An open popup stops the help action too; a modal dialog stops the others but lets help through.
// With a null help action the comparison fails for every item, so a modal dialog stops them all.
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
    // QWidget::event is protected while QObject::event is public, hence the cast; the virtual call
    // still reaches the window's own override.
    static_cast<QObject&>(window).event(&key);
    return key.isAccepted();
}

} // namespace shell

#pragma once
// An action of a tool window: named for the message file and the tests, and with its shortcut
// working while the window or one of its children has the focus. The window owns it.
#include <QAction>
#include <QWidget>

namespace shell {

inline QAction* addWindowAction(QWidget& window, const QString& name, const QString& text,
                                const QKeySequence& key = {})
{
    auto* action = new QAction(text, &window);
    action->setObjectName(name);
    action->setShortcut(key);
    action->setShortcutContext(Qt::WidgetWithChildrenShortcut);
    window.addAction(action);
    return action;
}

} // namespace shell

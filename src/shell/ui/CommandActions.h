#pragma once
// Puts the command registry onto actions: a bound action runs its command's provider, and an
// action whose command has no provider is disabled with a tooltip saying it is not available
// yet, so that no enabled command does nothing. Lives on the UI thread with its actions.
#include "shell/CommandRegistry.h"

#include <QHash>
#include <QObject>
#include <QPointer>
#include <functional>
#include <optional>

class QAction;

namespace shell {

class CommandActions : public QObject {
    Q_OBJECT
public:
    // A further condition on a command (the main window's enabling rules); none leaves it alone.
    using Rule = std::function<std::optional<bool>(const QString& name)>;

    explicit CommandActions(QObject* parent, CommandRegistry& registry = commandRegistry());

    // Binds the action to the command named `name` (by default the action's object name).
    void bind(QAction* action, const QString& name = {});
    void setRule(Rule rule) { m_rule = std::move(rule); }
    // Enables each bound action from its provider and the rule.
    void update();
    // The commands of the bound actions.
    QStringList names() const { return m_names.values(); }

    // Enabled only when `available` and `enabled`; the tooltip says when it is not available.
    static void applyState(QAction& action, bool available, bool enabled);

private:
    CommandRegistry& m_registry;
    QHash<QAction*, QString> m_names;
    Rule m_rule;
};

} // namespace shell

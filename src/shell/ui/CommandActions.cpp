/*
 * Keeps a table from actions to command names and lets the registry decide each action's state.
 * Binding connects the action's trigger to the registry's run and sets the state at once; from
 * then on a change signal of the registry walks the whole table again. update() works the state
 * out from the provider and the rule, and applyState puts it on the action, remembering in two
 * dynamic properties which tooltip it replaced.
 */
#include "CommandActions.h"

#include <QAction>
#include <QRegularExpression>

namespace shell {

namespace {
// The action's own tooltip, kept while the not-available text (also kept) stands in for it.
constexpr const char* OwnToolTip = "orvOwnToolTip";
constexpr const char* ShownToolTip = "orvNotAvailableToolTip";
} // namespace

CommandActions::CommandActions(QObject* parent, CommandRegistry& registry) : QObject(parent), m_registry(registry)
{
    connect(&m_registry, &CommandRegistry::changed, this, [this] { update(); });
}

void CommandActions::bind(QAction* action, const QString& name)
{
    const QString command = name.isEmpty() ? action->objectName() : name;
    m_names.insert(action, command);
    // Without this the next update() would dereference a deleted action. The pointer serves as a
    // mere key here, since the QAction part is already gone when destroyed is emitted.
    connect(action, &QObject::destroyed, this, [this, action] { m_names.remove(action); });
    connect(action, &QAction::triggered, this, [this, command] { m_registry.run(command); });
    applyState(*action, m_registry.isAvailable(command), m_registry.canRun(command));
}

void CommandActions::update()
{
    for (auto it = m_names.cbegin(); it != m_names.cend(); ++it) {
        const bool available = m_registry.isAvailable(it.value());
        bool enabled = available && m_registry.canRun(it.value());
        // The rule is asked only about a command that could run, so it can take enabling away but
        // not grant it.
        if (enabled && m_rule)
            enabled = m_rule(it.value()).value_or(true);
        applyState(*it.key(), available, enabled);
    }
}

void CommandActions::applyState(QAction& action, bool available, bool enabled)
{
    // The not-available text stands in for the action's own tooltip; a tooltip set since
    // then is the action's own.
    const QString shown = action.property(ShownToolTip).toString();
    const bool standingIn = !shown.isEmpty() && action.toolTip() == shown;
    if (available) {
        if (standingIn)
            action.setToolTip(action.property(OwnToolTip).toString());
        action.setProperty(ShownToolTip, QVariant());
    } else if (!standingIn) {
        action.setProperty(OwnToolTip, action.toolTip());
        QString caption = action.text();
        // Drops a single & and the second of a pair: "&Open..." becomes "Open", and "Save &&
        // Close" becomes "Save & Close".
        caption.remove(QRegularExpression(QStringLiteral("&(?!&)"))).remove(QStringLiteral("..."));
        const QString text = caption.trimmed() + QStringLiteral(": ") + CommandRegistry::notAvailableText();
        action.setToolTip(text);
        action.setProperty(ShownToolTip, text);
    }
    action.setEnabled(available && enabled);
}

} // namespace shell

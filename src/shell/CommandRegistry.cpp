/*
 * Keeps a hash from command name to provider and signals each change to it, so that listeners can
 * ask again whether a command is there and can run.
 */
#include "CommandRegistry.h"

#include <QDebug>

namespace shell {

void CommandRegistry::registerCommand(const QString& name, CommandProvider provider)
{
    if (!provider.run) {
        qWarning().noquote() << "A command without an action was not registered:" << name;
        return;
    }
    m_providers.insert(name, std::move(provider));
    // Emitted after the insert, so a directly connected slot already finds the new provider.
    emit changed(name);
}

void CommandRegistry::registerCommand(const QString& name, std::function<void()> run, std::function<bool()> enabled)
{
    registerCommand(name, CommandProvider{std::move(run), std::move(enabled)});
}

void CommandRegistry::unregisterCommand(const QString& name)
{
    if (m_providers.remove(name) > 0)
        emit changed(name);
}

bool CommandRegistry::isAvailable(const QString& name) const
{
    return m_providers.contains(name);
}

bool CommandRegistry::canRun(const QString& name) const
{
    const auto found = m_providers.constFind(name);
    // The condition is tested for being empty first, because calling an empty std::function throws
    // std::bad_function_call.
    return found != m_providers.constEnd() && (!found->enabled || found->enabled());
}

const CommandProvider& CommandRegistry::provider(const QString& name) const
{
    static const CommandProvider missing;
    const auto found = m_providers.constFind(name);
    Q_ASSERT_X(found != m_providers.constEnd(), "CommandRegistry::provider", qPrintable(name));
    // Where the assertion is compiled out, an unknown name gets the static empty provider.
    // Otherwise the reference points into the hash and is good only until the hash next changes.
    return found != m_providers.constEnd() ? *found : missing;
}

bool CommandRegistry::run(const QString& name) const
{
    if (!canRun(name))
        return false;
    // A copy: the command may replace or remove its own provider while it runs.
    const std::function<void()> command = m_providers.value(name).run;
    command();
    return true;
}

QString CommandRegistry::notAvailableText()
{
    return QStringLiteral("not available yet");
}

CommandRegistry& commandRegistry()
{
    static CommandRegistry registry;
    return registry;
}

} // namespace shell

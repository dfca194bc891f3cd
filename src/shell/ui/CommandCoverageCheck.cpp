/*
 * Gathers the command names offered by the registry's places and by the actions bound in the
 * program's windows, compares them with the registered names and logs what does not match. Each
 * function builds on the one before it.
 */
#include "CommandCoverageCheck.h"

#include "CommandActions.h"

#include <QApplication>
#include <QDebug>
#include <QWidget>

namespace shell {

QStringList offeredCommands(const CommandRegistry& registry)
{
    QStringList offered = registry.places();
    // Hidden top-level windows are searched too. A CommandActions object is found through its
    // parent, so one that lives outside these windows does not count.
    for (QWidget* window : QApplication::topLevelWidgets()) {
        for (const CommandActions* actions : window->findChildren<CommandActions*>())
            offered += actions->names();
    }
    return offered;
}

CommandCoverage programCommandCoverage(const CommandRegistry& registry)
{
    return CommandCoverage(offeredCommands(registry), registry.names());
}

bool warnAboutCommandCoverage(const CommandRegistry& registry)
{
    const QStringList problems = programCommandCoverage(registry).problems();
    for (const QString& problem : problems)
        qWarning().noquote() << problem;
    return problems.isEmpty();
}

} // namespace shell

/*
 * Decides from plain counts and flags whether a command is enabled, and builds the main caption. A
 * fixed table maps action names to one of four rules, and MainActionEnabled looks up the rule and
 * evaluates it against the inputs. Nothing is cached between calls except the table itself, so an
 * answer depends on the arguments alone.
 */
#include "MainActionRules.h"

#include "shell/CommandNames.h"

#include <QHash>

namespace shell {

namespace {

enum class Rule { AnyConnected, HasCurrent, CurrentConnected, AnyRegistered };

// Built on the first call and shared by both callers; an action added here also appears in
// MainActionRuleNames.
const QHash<QString, Rule>& rules()
{
    static const QHash<QString, Rule> table = {
        {command::SqlEditor, Rule::AnyConnected},
        {command::NewSqlEditor, Rule::AnyConnected},
        {command::ExtractMetadata, Rule::AnyConnected},
        {command::SearchMetadata, Rule::AnyConnected},
        {command::PrintMetadata, Rule::AnyConnected},
        {command::EventsOptions, Rule::AnyConnected},
        {command::QueryBuilder, Rule::HasCurrent},
        {command::GrantManager, Rule::HasCurrent},
        {command::ToDoList, Rule::CurrentConnected},
        {command::NewObject, Rule::CurrentConnected},
        {command::TableChanges, Rule::CurrentConnected},
        {command::DuplicateObject, Rule::CurrentConnected},
        {command::UserManager, Rule::AnyRegistered},
    };
    return table;
}

} // namespace

QStringList MainActionRuleNames()
{
    QStringList names = rules().keys();
    // QHash keeps no stable order, so sorting gives callers the same list each time.
    names.sort();
    return names;
}

std::optional<bool> MainActionEnabled(const QString& actionName, const MainActionInputs& inputs)
{
    const auto found = rules().constFind(actionName);
    // No value differs from false: it means the table has no rule for the action, not that it
    // should be disabled.
    if (found == rules().constEnd())
        return std::nullopt;
    switch (*found) {
    case Rule::AnyConnected: return inputs.connectedCount > 0;
    case Rule::HasCurrent: return inputs.hasCurrentDatabase;
    case Rule::CurrentConnected: return inputs.hasCurrentDatabase && inputs.currentDatabaseConnected;
    case Rule::AnyRegistered: return inputs.registeredCount > 0;
    }
    return std::nullopt;
}

QString MainCaption(const std::optional<CaptionDatabase>& database)
{
    const QString title = QStringLiteral("Nox Orvandale");
    if (!database)
        return title;
    const QString head = title + QStringLiteral(" - ") + database->alias + QStringLiteral(" [")
                         + database->connectionString + QStringLiteral("] - ");
    // The dialect is shown only while connected; an unconnected database gives "(not active)"
    // whatever sqlDialect holds.
    if (database->connected)
        return head + QStringLiteral("(SQL Dialect %1)").arg(database->sqlDialect);
    return head + QStringLiteral("(not active)");
}

} // namespace shell

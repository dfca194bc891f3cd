/*
 * Ties the shell's commands and its print-options hook to the functions that open the report
 * windows.
 */
#include "ReportsRegistration.h"

#include "TfmPrintParams.h"
#include "TReportToolForm.h"
#include "TfrmPrintMetadata.h"
#include "model/TjxDatabase.h"
#include "shell/CommandNames.h"
#include "shell/CommandRegistry.h"
#include "shell/PrintHooks.h"
#include "shell/ShellServices.h"

namespace tools {

void registerReportTools(shell::CommandRegistry& commands)
{
    // Both lambdas look up the database in use when they are called, not at registration, so they
    // follow a later change of database.
    commands.registerCommand(
        shell::command::PrintMetadata, [] { ShowPrintMetadata(shell::DatabaseInUse()); },
        [] { return shell::IsConnected(shell::DatabaseInUse()); });
    commands.registerCommand(shell::command::ReportManager, [] { ShowReportManager(); });
    shell::printOptionsHook() = [](const QString& name, model::PrintKind kind, model::TjxDatabase* database) {
        ShowPrintOptions(name, kind, database);
    };
}

} // namespace tools

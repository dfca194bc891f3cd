#include "ReportsRegistration.h"

#include "TfmPrintParams.h"
#include "TReportToolForm.h"
#include "TfrmPrintMetadata.h"
#include "model/TjxDatabase.h"
#include "shell/CommandRegistry.h"
#include "shell/PrintHooks.h"
#include "shell/ShellServices.h"

namespace tools {

void registerReportTools(shell::CommandRegistry& commands)
{
    commands.registerCommand(
        QStringLiteral("aPrintMetadata"), [] { ShowPrintMetadata(shell::CurrentDatabase()); },
        [] {
            model::TjxDatabase* database = shell::CurrentDatabase();
            return database && database->IsConnected();
        });
    commands.registerCommand(QStringLiteral("ReportManagerA"), [] { ShowReportManager(); });
    shell::printOptionsHook() = [](const QString& name, int kind, model::TjxDatabase* database) {
        ShowPrintOptions(name, kind, database);
    };
}

} // namespace tools

#include "ToolsRegistration.h"

#include "DatabaseStateDialog.h"
#include "TBackupDBForm.h"
#include "TDBStatisticForm.h"
#include "TDBValidateForm.h"
#include "TRestoreDBForm.h"

#include "shell/CommandRegistry.h"

namespace tools {

void registerShellServices()
{
    shell::CommandRegistry& commands = shell::commandRegistry();
    commands.registerCommand(QStringLiteral("BackupA"), [] { ShowBackupDialog(nullptr); });
    commands.registerCommand(QStringLiteral("RestoreA"), [] { ShowRestoreDialog(nullptr); });
    commands.registerCommand(QStringLiteral("DBStatisticsA"), [] { ShowStatisticsDialog(nullptr); });
    commands.registerCommand(QStringLiteral("DBValidationA"), [] { ShowValidateDialog(nullptr); });
    commands.registerCommand(QStringLiteral("ShutDownDBA"), [] { ShowShutdownDialog(nullptr); });
    commands.registerCommand(QStringLiteral("BringDBOnlineA"), [] { ShowBringOnlineDialog(nullptr); });
}

} // namespace tools

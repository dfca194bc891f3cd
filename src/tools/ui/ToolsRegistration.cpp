#include "ToolsRegistration.h"

#include "TBackupDBForm.h"
#include "TRestoreDBForm.h"

#include "shell/CommandRegistry.h"

namespace tools {

void registerShellServices()
{
    shell::commandRegistry().registerCommand(QStringLiteral("BackupA"), [] { ShowBackupDialog(nullptr); });
    shell::commandRegistry().registerCommand(QStringLiteral("RestoreA"), [] { ShowRestoreDialog(nullptr); });
}

} // namespace tools

#include "ToolsRegistration.h"

#include "DatabaseStateDialog.h"
#include "TBackupDBForm.h"
#include "TCreateDBExpertF.h"
#include "TDBPropertiesForm.h"
#include "TDBStatisticForm.h"
#include "TDBValidateForm.h"
#include "TMetaDataExtractForm.h"
#include "TRestoreDBForm.h"

#include "shell/CommandRegistry.h"
#include "shell/ui/ShellWindowServices.h"
#include "shell/ui/ExplorerForm.h" // TInspectorForm

namespace tools {

void registerShellServices()
{
    shell::CommandRegistry& commands = shell::commandRegistry();
    commands.registerCommand(QStringLiteral("BackupA"), [] { ShowBackupDialog(nullptr); });
    commands.registerCommand(QStringLiteral("RestoreA"), [] { ShowRestoreDialog(nullptr); });
    commands.registerCommand(QStringLiteral("DBStatisticsA"), [] { ShowStatisticsDialog(nullptr); });
    commands.registerCommand(QStringLiteral("DBValidationA"), [] { ShowValidateDialog(nullptr); });
    commands.registerCommand(QStringLiteral("DBPropertiesA"), [] { ShowDatabasePropertiesDialog(nullptr); });
    commands.registerCommand(QStringLiteral("CreateDBM"), [] {
        CreateDatabaseWizard([](const QStringList& values) {
            // The explorer's registration dialog takes the values (and the password to the keyring).
            if (auto* explorer = qobject_cast<shell::TInspectorForm*>(shell::ExplorerWidget()); explorer && !values.isEmpty())
                explorer->RegisterDatabase(values);
        });
    });
    commands.registerCommand(QStringLiteral("ShutDownDBA"), [] { ShowShutdownDialog(nullptr); });
    commands.registerCommand(QStringLiteral("BringDBOnlineA"), [] { ShowBringOnlineDialog(nullptr); });
    commands.registerCommand(QStringLiteral("ExtractMetaDataA"), [] { ShowExtractMetadataWizard(); });
}

} // namespace tools

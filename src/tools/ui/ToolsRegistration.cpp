#include "ToolsRegistration.h"

#include "DatabaseStateDialog.h"
#include "TBackupDBForm.h"
#include "TCreateDBExpertF.h"
#include "TDBPropertiesForm.h"
#include "TDBStatisticForm.h"
#include "TDBValidateForm.h"
#include "TMetaDataExtractForm.h"
#include "TRestoreDBForm.h"
#include "TAlertEventManagerForm.h"
#include "TAlertsForm.h"
#include "TSearchMetaDataForm.h"
#include "TTableChangesForm.h"
#include "MessageEditorForm.h"
#include "ResourcesEditorForm.h"
#include "TScriptDiffExpertForm.h"
#include "ReportsRegistration.h"

#include "shell/ProgramSteps.h"
#include "shell/ShellHooks.h"
#include "shell/ShellServices.h"
#include "shell/TSearchInfo.h"
#include "shell/ui/MainForm.h"

#include "kito/ui/MessageBoxes.h"
#include "shell/CommandRegistry.h"
#include "shell/ui/ShellWindowServices.h"
#include "shell/ui/ExplorerForm.h" // TInspectorForm
#include "sql/ui/TFindTextForm.h"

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
    commands.registerCommand(QStringLiteral("ScriptCompareA"), [] { ShowScriptDiffWizard(); });
    registerMetadataTools(commands);
    commands.registerCommand(QStringLiteral("IBMessagerA"), [] { ShowServerMessagesEditor(); });
    commands.registerCommand(QStringLiteral("JXMessagerA"), [] { ShowResourcesEditor(); });
    registerReportTools(commands);
}

namespace {

QAction* mainAction(const QString& name)
{
    QObject* main = shell::MainFormInstance();
    return main ? main->findChild<QAction*>(name) : nullptr;
}

// The program's one alerts window, created hidden when there is none: a hidden window records
// the events that arrive, which the user sees when the window is shown. The "Events List" item
// follows the window: ticked while it is shown, cleared when it goes.
TAlertsForm* eventAlertsWindow()
{
    if (TAlertsForm* window = TAlertsForm::instance())
        return window;
    auto* window = new TAlertsForm;
    QObject::connect(window, &QObject::destroyed, [] {
        if (QAction* item = mainAction(QStringLiteral("AlertsM")))
            item->setChecked(false);
    });
    return window;
}

void showAlertsWindow(bool shown)
{
    if (!shown) {
        if (TAlertsForm* window = TAlertsForm::instance())
            window->hide();
        return;
    }
    eventAlertsWindow();
    ShowEventAlerts();
}

} // namespace

void registerMetadataTools(shell::CommandRegistry& commands)
{
    const auto connected = [] { return shell::ConnectedCount() > 0; };
    commands.registerCommand(
        QStringLiteral("aFindMetadata"),
        [] { sql::ShowFindInMetadataDialog(qobject_cast<QWidget*>(shell::MainFormInstance()), {}); },
        connected);
    // The find dialog's metadata page runs this after filling the metadata find settings.
    commands.registerCommand(QStringLiteral("ShowMetadataSearch"),
                             [] { ShowMetadataSearch(shell::MetadataSearchInfo()); });
    shell::shellHooks().warmMetadataSearch = &WarmMetadataSearch;
    commands.registerCommand(QStringLiteral("AlertsM"), [] {
        const QAction* item = mainAction(QStringLiteral("AlertsM"));
        showAlertsWindow(!item || item->isChecked());
    });
    // The window exists from start-up to exit, shown or not, so that no event is missed.
    shell::programSteps().add(shell::ProgramStage::MainWindowCreated, QStringLiteral("createEventAlertsWindow"),
                              std::function<void()>([] { eventAlertsWindow(); }));
    shell::programSteps().add(shell::ProgramStage::Finalize, QStringLiteral("destroyEventAlertsWindow"),
                              std::function<void()>([] { delete TAlertsForm::instance(); }));
    commands.registerCommand(
        QStringLiteral("EventsOptionsA"), [] { TAlertEventManagerForm::Run(shell::CurrentDatabase()); }, connected);
    commands.registerCommand(
        QStringLiteral("TableChangesA"), [] { ShowTableChanges(shell::CurrentDatabase()); },
        [] { return shell::IsConnected(shell::CurrentDatabase()); });
}

} // namespace tools

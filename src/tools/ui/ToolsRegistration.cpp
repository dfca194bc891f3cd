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
#include "shell/CommandNames.h"
#include "shell/CommandRegistry.h"
#include "shell/ui/DatabaseInUse.h"
#include "shell/ui/ShellWindowServices.h"
#include "shell/ui/ExplorerForm.h" // TInspectorForm
#include "sql/ui/TFindTextForm.h"

namespace tools {

void registerShellServices()
{
    shell::CommandRegistry& commands = shell::commandRegistry();
    commands.registerCommand(shell::command::Backup, [] { ShowBackupDialog(nullptr); });
    commands.registerCommand(shell::command::Restore, [] { ShowRestoreDialog(nullptr); });
    commands.registerCommand(shell::command::Statistics, [] { ShowStatisticsDialog(nullptr); });
    commands.registerCommand(shell::command::Validation, [] { ShowValidateDialog(nullptr); });
    commands.registerCommand(shell::command::DatabaseProperties, [] { ShowDatabasePropertiesDialog(nullptr); });
    commands.registerCommand(shell::command::CreateDatabase, [] {
        CreateDatabaseWizard([](const QStringList& values) {
            // The explorer's registration dialog takes the values (and the password to the keyring).
            if (auto* explorer = qobject_cast<shell::TInspectorForm*>(shell::ExplorerWidget()); explorer && !values.isEmpty())
                explorer->RegisterDatabase(values);
        });
    });
    commands.registerCommand(shell::command::Shutdown, [] { ShowShutdownDialog(nullptr); });
    commands.registerCommand(shell::command::BringOnline, [] { ShowBringOnlineDialog(nullptr); });
    commands.registerCommand(shell::command::ExtractMetadata, [] {
        shell::UseConnectedDatabase([](model::TjxDatabase& database) { ShowExtractMetadataWizard(&database); });
    });
    commands.registerCommand(shell::command::CompareScripts, [] { ShowScriptDiffWizard(); });
    registerMetadataTools(commands);
    commands.registerCommand(shell::command::ServerMessagesEditor, [] { ShowServerMessagesEditor(); });
    commands.registerCommand(shell::command::ResourcesEditor, [] { ShowResourcesEditor(); });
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
        if (QAction* item = mainAction(shell::command::EventsList))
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
    // The search starts on the database in use, connected first when it is not.
    commands.registerCommand(
        shell::command::SearchMetadata,
        [] {
            shell::UseConnectedDatabase([](model::TjxDatabase& database) {
                shell::MetadataSearchInfo().database = &database;
                sql::ShowFindInMetadataDialog(qobject_cast<QWidget*>(shell::MainFormInstance()), {});
            });
        },
        connected);
    // The find dialog's metadata page runs this after filling the metadata find settings.
    commands.registerCommand(shell::command::ShowMetadataSearch,
                             [] { ShowMetadataSearch(shell::MetadataSearchInfo()); });
    shell::shellHooks().warmMetadataSearch = &WarmMetadataSearch;
    commands.registerCommand(shell::command::EventsList, [] {
        const QAction* item = mainAction(shell::command::EventsList);
        showAlertsWindow(!item || item->isChecked());
    });
    // The window exists from start-up to exit, shown or not, so that no event is missed.
    shell::programSteps().add(shell::ProgramStage::MainWindowCreated, QStringLiteral("createEventAlertsWindow"),
                              std::function<void()>([] { eventAlertsWindow(); }));
    shell::programSteps().add(shell::ProgramStage::Finalize, QStringLiteral("destroyEventAlertsWindow"),
                              std::function<void()>([] { delete TAlertsForm::instance(); }));
    commands.registerCommand(
        shell::command::EventsOptions,
        [] { shell::UseConnectedDatabase([](model::TjxDatabase& database) { TAlertEventManagerForm::Run(&database); }); },
        connected);
    commands.registerCommand(
        shell::command::TableChanges, [] { ShowTableChanges(shell::DatabaseInUse()); },
        [] { return shell::IsConnected(shell::DatabaseInUse()); });
}

} // namespace tools

#include "ExplorerSetup.h"

#include "MainForm.h"
#include "ShellWindowServices.h"
#include "ExplorerForm.h"
#include "TDoItForm.h"
#include "TRegisterDBForm.h"
#include "TjxChildForm.h"

#include "kito/ui/MessageBoxes.h"
#include "model/CompileNotifier.h"
#include "model/ObjectKind.h"
#include "model/TjxRegisteredDatabases.h"
#include "shell/CommandNames.h"
#include "shell/CommandRegistry.h"
#include "shell/DataFile.h"
#include "shell/EventAlertReceiver.h"
#include "shell/Globals.h"
#include "shell/ExplorerService.h"
#include "shell/ExplorerTreeModel.h"
#include "shell/ProgramSteps.h"
#include "shell/ShellServices.h"
#include "shell/TjxWindowsManager.h"

#include <QApplication>
#include <QPointer>
#include <QScopeGuard>
#include <memory>
#include <utility>
#include <vector>

namespace shell {

namespace {

// Only a watch on the window: a static that owned it would destroy a widget during the
// process's exit, after the application object (or the display) is gone. The shut-down's
// Finalize stage frees it; a process that ends without it leaves the window to the system.
QPointer<TInspectorForm>& explorerSlot()
{
    static QPointer<TInspectorForm> form;
    return form;
}

MainForm* mainForm()
{
    for (QWidget* widget : QApplication::topLevelWidgets()) {
        if (auto* form = qobject_cast<MainForm*>(widget))
            return form;
    }
    return nullptr;
}

std::unique_ptr<model::TjxDatabase> runRegisterDialog(const QStringList& values)
{
    const auto value = [&](int index) { return index < values.size() ? values.at(index) : QString(); };
    // Without a character set handed in, the dialog offers the registrations' default.
    return TRegisterDBForm::RegisterDatabaseDialog(RegisteredDatabases(), value(0), value(1), value(2), value(3));
}

TInspectorForm& createExplorer()
{
    auto& form = explorerSlot();
    if (!form) {
        form = new TInspectorForm(RegisteredDatabases());
        form->setRegisterDialog(&runRegisterDialog);
        form->setRegisterOnServerDialog([](const QString& serverName) {
            return TRegisterDBForm::RegisterDatabaseOnServer(RegisteredDatabases(), serverName);
        });
        form->onConnecting = [](model::TjxDatabase& database) {
            MainForm* main = mainForm();
            if (!main)
                return;
            database.connection().OnSQLError = [main](const QString& sql, const QString& message) {
                main->ShowDatabaseError(sql, message);
            };
            database.connection().OnConnectionLost = [main, &database] { main->ConnectionLost(database); };
            database.connection().OnEventAlert = &DeliverEventAlert;
        };
        form->onRegistrationsChanged = [] {
            if (MainForm* main = mainForm())
                main->SaveEnvironment(false);
        };
        form->onProjectChanged = form->onRegistrationsChanged;
    }
    return *form;
}

// The windows of the databases open now, with their titles.
using WindowTitles = QList<QPair<QPointer<QWidget>, QString>>;
WindowTitles databaseWindows()
{
    WindowTitles windows;
    TjxWindowsManager& manager = WindowsManager();
    for (int i = 0; i < manager.Count(); ++i) {
        auto* window = dynamic_cast<TjxChildForm*>(manager.GetWindow(i));
        if (window && window->GetDatabase() && window->isVisible())
            windows.append({window, window->windowTitle()});
    }
    return windows;
}

// A quit called off after some windows had closed, each acting on its answer (a commit, a
// compile): the user hears which, as nothing else shows it.
void tellWindowsClosedBeforeTheQuitStopped(const WindowTitles& before)
{
    QStringList closed;
    for (const auto& [window, title] : before)
        if (!window || !window->isVisible())
            closed << QStringLiteral("\"%1\"").arg(title);
    if (!closed.isEmpty())
        kito::ShowInfoMsg(QStringLiteral("The program did not quit and no database was disconnected, but these windows "
                                         "had already closed, each doing what it was answered: %1.")
                              .arg(closed.join(QStringLiteral(", "))));
}

bool closeDatabases()
{
    TInspectorForm* form = Explorer();
    model::TjxRegisteredDatabases& databases = RegisteredDatabases();
    const auto held = [](model::TjxDatabase& database) {
        return database.IsConnected() || database.HolderCount() > 0 || database.WindowCount() > 0;
    };
    // The windows as the quit found them, kept while it waits for a window's commit and goes on.
    static WindowTitles waitedQuit;
    const WindowTitles before = waitedQuit.isEmpty() ? databaseWindows() : std::exchange(waitedQuit, {});
    // Every window of every database is asked, the work in them holding still meanwhile.
    const auto askEveryWindow = [&]() -> bool {
        // The answers a window acts on when it closes (Commit, Rollback) are all asked first.
        for (int i = 0; i < databases.Count(); ++i) {
            if (held(databases.Get(i)) && !databases.Get(i).AskWindowsFirst()) {
                for (int j = 0; j < i; ++j)
                    databases.Get(j).ForgetWindowAnswers();
                return false;
            }
        }
        // Every window of every database answers before any database closes: the first No or Cancel
        // stops the quit with every database still connected. The windows that asked and keep their
        // answer close last, once no window of any database is left to refuse. A window still ending
        // its transaction closes by itself, and the quit goes on then.
        for (int pass = 0; pass < 2; ++pass) {
            for (int i = 0; i < databases.Count(); ++i) {
                model::TjxDatabase& database = databases.Get(i);
                if (!held(database))
                    continue;
                if (pass == 0 ? database.CloseUnansweredWindows() : database.CloseAnsweredWindows())
                    continue;
                if (database.DisconnectWaits()) {
                    waitedQuit = before;
                    database.WhenWaitedWindowCloses([] {
                        if (MainForm* main = MainFormInstance())
                            main->CloseWithoutQuestion();
                    });
                    // Its work failed (the server refused its commit) and it stays: the quit ends
                    // there, as after a No.
                    database.WhenWaitedWindowStays([before] {
                        waitedQuit.clear();
                        model::TjxRegisteredDatabases& registered = RegisteredDatabases();
                        for (int j = 0; j < registered.Count(); ++j)
                            registered.Get(j).ForgetWindowAnswers();
                        tellWindowsClosedBeforeTheQuitStopped(before);
                    });
                } else {
                    for (int j = 0; j < databases.Count(); ++j)
                        databases.Get(j).ForgetWindowAnswers();
                    tellWindowsClosedBeforeTheQuitStopped(before);
                }
                return false;
            }
        }
        return true;
    };
    {
        // Nothing runs on in any database while the quit asks its questions.
        std::vector<model::TjxDatabase*> asking;
        for (int i = 0; i < databases.Count(); ++i)
            asking.push_back(&databases.Get(i));
        for (model::TjxDatabase* database : asking)
            database->HoldWork(true);
        const auto letGo = qScopeGuard([&asking] {
            for (model::TjxDatabase* database : asking)
                database->HoldWork(false);
        });
        if (!askEveryWindow())
            return false;
    }
    // Then the databases close, with nobody left to ask.
    for (int i = 0; i < databases.Count(); ++i) {
        model::TjxDatabase& database = databases.Get(i);
        if (database.IsConnected() && !(form ? form->DisconnectDatabase(&database, true) : database.Disconnect(true)))
            return false;
    }
    return true;
}

// The program's explorer as the rest of the program reaches it. The tabs, the tree and the
// change notices wait for the explorer window; nothing happens before it exists.
class ProgramExplorer final : public ExplorerService {
public:
    bool disconnectDatabase(model::TjxDatabase& database, bool closeConnection) override
    {
        TInspectorForm* form = Explorer();
        return form ? form->DisconnectDatabase(&database, closeConnection) : database.Disconnect(closeConnection);
    }
    void notifyObjectChanged(const QString& objectName, int objectType, int partCode) override
    {
        if (TInspectorForm* form = Explorer())
            form->NotifyObjectChanged(objectName, objectType, partCode);
    }
    void refreshWindowsTab(QObject* window) override
    {
        if (TInspectorForm* form = Explorer())
            form->RefreshWindowsTab(window);
    }
    void addRecent(model::TjxDatabase* database, const QString& objectName, int windowKind) override
    {
        if (TInspectorForm* form = Explorer())
            form->AddRecent(database, objectName, windowKind);
    }
    void setObjectDescription(model::TjxDatabase* database, const QString& objectName, const QStringList& lines,
                              int windowKind) override
    {
        if (TInspectorForm* form = Explorer())
            form->SetObjectDescription(database, objectName, lines, windowKind);
    }
    void locateObject(const QString& objectName) override
    {
        if (TInspectorForm* form = Explorer())
            form->LocateObject(objectName);
    }
    void openDatabaseFile(const QString& file) override { createExplorer().OpenDatabaseFile(file); }
    void reloadGroup(model::TjxDatabase* database, int objectImage) override
    {
        const model::ObjectKind kind = model::kindOfImageIndex(objectImage);
        if (TInspectorForm* form = Explorer(); form && kind != model::ObjectKind::None)
            form->ReloadGroup(kind, database);
    }
    QObject* explorerWindow() override { return Explorer(); }
    model::TjxDatabase* selectedDatabase() override
    {
        TInspectorForm* form = Explorer();
        return form ? form->selectedDatabase() : nullptr;
    }
};

ProgramExplorer& programExplorer()
{
    static ProgramExplorer explorer;
    return explorer;
}

bool& explorerShown()
{
    static bool shown = false;
    return shown;
}

// The first time the explorer is set up and shown; later it is only brought back and forward.
void showExplorerWindow()
{
    TInspectorForm& form = createExplorer();
    if (!explorerShown()) {
        explorerShown() = true;
        form.InitExplorer();
        return;
    }
    form.setWindowState(form.windowState() & ~Qt::WindowMinimized);
    form.show();
    form.raise();
    form.activateWindow();
}

// The main window's commands that the explorer carries out: the same actions as its own.
void registerExplorerCommands(CommandRegistry& registry)
{
    registry.registerCommand(command::Explorer, &showExplorerWindow);
    registry.registerCommand(command::RegisterDatabase, [] { createExplorer().RegisterDatabase(); });
    registry.registerCommand(
        command::UnregisterDatabase, [] { createExplorer().UnregisterDatabase(createExplorer().selectedDatabase()); },
        [] { return Explorer() && Explorer()->selectedDatabase(); });
    // The Database toolbar's Connect and Disconnect work on the explorer's selection.
    const auto selected = [] { return Explorer() ? Explorer()->selectedDatabase() : nullptr; };
    registry.registerCommand(
        command::ConnectDatabase, [selected] { createExplorer().ConnectDatabase(selected()); },
        [selected] { return selected() && !selected()->IsConnected(); });
    registry.registerCommand(
        command::DisconnectDatabase, [selected] { createExplorer().DisconnectDatabase(selected(), true); },
        [selected] { return selected() && selected()->IsConnected(); });
    registry.registerCommand(command::WindowsList, [] { createExplorer().ShowWindowsTab(); });
    registry.registerCommand(command::CloseAllWindows, [] { createExplorer().aCloseAllExecute(); });
    // The SQL assistant's user node opens the user manager by name.
    registry.addPlace(command::ShowUserManager);
}

// The explorer's nodes follow what a committed compile created or removed.
void connectExplorerToCompiles()
{
    model::CompileNotifier& notifier = model::compileNotifier();
    QObject::connect(&notifier, &model::CompileNotifier::objectCreated, &notifier,
                     [](model::TjxDatabase* database, const QString& name, model::ObjectKind kind) {
                         if (TInspectorForm* explorer = Explorer())
                             explorer->treeModel().AddObjectNode(name, kind, database);
                     });
    QObject::connect(&notifier, &model::CompileNotifier::objectRemoved, &notifier,
                     [](model::TjxDatabase* database, const QString& name, model::ObjectKind kind) {
                         if (TInspectorForm* explorer = Explorer())
                             explorer->treeModel().DeleteObjectNode(name, kind, database);
                     });
}

} // namespace

TInspectorForm* Explorer()
{
    return explorerSlot().data();
}

void installExplorer(ProgramSteps& steps)
{
    using Stage = ProgramStage;
    steps.add(Stage::LoadSettings, QStringLiteral("createExplorer"), ProgramStep([](ProgramStepContext& context) {
                  TInspectorForm& form = createExplorer();
                  if (context.dataFile) {
                      form.LoadLayout(context.dataFile->section(DataFile::ExplorerState));
                      form.LoadProjectTree(context.dataFile->section(DataFile::ProjectTree));
                  }
              }));
    steps.add(Stage::Started, QStringLiteral("showExplorer"), std::function<void()>([] {
                  explorerShown() = true;
                  // Made before the options were read: it takes the window font and lists now.
                  ApplyOptionsToForm(&createExplorer(), nullptr);
                  createExplorer().InitExplorer();
              }));
    // A user item still being edited in the SQL Assistant is stored before anything closes.
    steps.add(Stage::CloseQuery, QStringLiteral("saveEditedUserItem"), std::function<void()>([] {
                  if (TInspectorForm* form = Explorer())
                      form->SaveEditedUserItem();
              }));
    steps.add(Stage::CloseQuery, QStringLiteral("closeDatabases"),
              ProgramStep([](ProgramStepContext& context) { context.proceed = closeDatabases(); }));
    steps.add(Stage::SaveEnvironment, QStringLiteral("saveExplorerStates"), std::function<void()>([] {
                  if (TInspectorForm* form = Explorer())
                      form->SaveExplorerStates();
              }));
    steps.add(Stage::SaveEnvironment, QStringLiteral("saveExplorerLayout"), ProgramStep([](ProgramStepContext& context) {
                  if (TInspectorForm* form = Explorer(); form && context.dataFile)
                      context.dataFile->section(DataFile::ExplorerState) = form->SaveLayout();
              }));
    steps.add(Stage::SaveEnvironment, QStringLiteral("saveProjectTree"), ProgramStep([](ProgramStepContext& context) {
                  if (TInspectorForm* form = Explorer(); form && context.dataFile)
                      context.dataFile->section(DataFile::ProjectTree) = form->SaveProjectTree();
              }));
    // The explorer points at the registrations: registered after them, it goes before they are freed.
    steps.add(Stage::Finalize, QStringLiteral("freeExplorer"), std::function<void()>([] {
                  if (explorerService() == &programExplorer())
                      setExplorerService(nullptr);
                  delete explorerSlot().data();
                  explorerShown() = false;
              }));
    setExplorerService(&programExplorer());
    registerExplorerCommands(commandRegistry());
    registerToDoCommands();
    static const bool compilesFollowed = (connectExplorerToCompiles(), true);
    Q_UNUSED(compilesFollowed);
}

} // namespace shell

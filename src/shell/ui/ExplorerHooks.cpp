/*
 * Keeps the single TInspectorForm in a function-local slot and connects it to the shell through
 * ShellHooks and the command registry. Hooks and commands that need the window go through
 * createExplorer(), which builds and wires it on first use; those that merely report to it or save
 * it ask Explorer() and do nothing while it is null. A second static flag records whether
 * InitExplorer has been requested, so the menu command knows whether to set the window up or just
 * bring it forward. The finalize hook empties the slot and clears the flag before it calls the
 * finalize step installed earlier.
 */
#include "ExplorerHooks.h"

#include "MainForm.h"
#include "ExplorerForm.h"
#include "TRegisterDBForm.h"

#include "model/TjxRegisteredDatabases.h"
#include "shell/CommandRegistry.h"
#include "shell/DataFile.h"
#include "shell/Globals.h"
#include "shell/ShellHooks.h"

#include <QApplication>
#include <memory>

namespace shell {

namespace {

// Returns the slot by reference so that createExplorer() can fill it and the finalize hook can
// reset it. The static is built on the first call and holds null until then.
std::unique_ptr<TInspectorForm>& explorerSlot()
{
    static std::unique_ptr<TInspectorForm> form;
    return form;
}

// Searches the application's top-level widgets on each call instead of keeping a pointer, so
// callers must handle null when no MainForm exists.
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
    // Positions past the end of the list read as a null QString, so a short list is fine: with two
    // values, value(0) and value(1) are the entries, value(2) and value(3) are empty.
    const auto value = [&](int index) { return index < values.size() ? values.at(index) : QString(); };
    // Without a character set handed in, the dialog offers the registrations' default.
    return TRegisterDBForm::RegisterDatabaseDialog(RegisteredDatabases(), value(0), value(1), value(2), value(3));
}

TInspectorForm& createExplorer()
{
    // A reference to the slot, not a copy: the assignment below is what later calls to Explorer()
    // see. On later calls the form exists and its callbacks are not set again.
    auto& form = explorerSlot();
    if (!form) {
        form = std::make_unique<TInspectorForm>(RegisteredDatabases());
        form->setRegisterDialog(&runRegisterDialog);
        form->setRegisterOnServerDialog([](const QString& serverName) {
            return TRegisterDBForm::RegisterDatabaseOnServer(RegisteredDatabases(), serverName);
        });
        form->onConnecting = [](model::TjxDatabase& database) {
            // Looked up when a database connects, as the main window need not exist when the form
            // is built. Without one the connection's callbacks stay as they were. The two lambdas
            // hold the window's pointer and a reference to the database, so both must live as long
            // as the connection can call them.
            MainForm* main = mainForm();
            if (!main)
                return;
            database.connection().OnSQLError = [main](const QString& sql, const QString& message) {
                main->ShowDatabaseError(sql, message);
            };
            database.connection().OnConnectionLost = [main, &database] { main->ConnectionLost(database); };
        };
        form->onRegistrationsChanged = [] {
            if (MainForm* main = mainForm())
                main->SaveEnvironment(false);
        };
    }
    return *form;
}

bool closeDatabases()
{
    // May be null. Then the databases are disconnected directly, without the form's own handling.
    TInspectorForm* form = Explorer();
    model::TjxRegisteredDatabases& databases = RegisteredDatabases();
    for (int i = 0; i < databases.Count(); ++i) {
        model::TjxDatabase& database = databases.Get(i);
        if (!database.IsConnected())
            continue;
        // The first database that keeps a window open stops the quit; the ones before stay closed.
        if (!(form ? form->DisconnectDatabase(&database, true) : database.Disconnect(true)))
            return false;
    }
    return true;
}

// The Windows and Recent tabs and the change notices; nothing happens before the explorer exists.
void installExplorerListHooks(ShellHooks& hooks)
{
    hooks.notifyObjectChanged = [](const QString& objectName, int objectType, int partCode) {
        if (TInspectorForm* form = Explorer())
            form->NotifyObjectChanged(objectName, objectType, partCode);
    };
    hooks.refreshWindowsTab = [](QObject* window) {
        if (TInspectorForm* form = Explorer())
            form->RefreshWindowsTab(window);
    };
    hooks.addRecent = [](model::TjxDatabase* database, const QString& objectName, int windowKind) {
        if (TInspectorForm* form = Explorer())
            form->AddRecent(database, objectName, windowKind);
    };
    hooks.setObjectDescription = [](model::TjxDatabase* database, const QString& objectName,
                                    const QStringList& lines, int windowKind) {
        if (TInspectorForm* form = Explorer())
            form->SetObjectDescription(database, objectName, lines, windowKind);
    };
    hooks.locateObject = [](const QString& objectName) {
        if (TInspectorForm* form = Explorer())
            form->LocateObject(objectName);
    };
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
    // Clears just the minimized bit, so a window that was maximized before it was minimized comes
    // back maximized.
    form.setWindowState(form.windowState() & ~Qt::WindowMinimized);
    form.show();
    form.raise();
    form.activateWindow();
}

// The main window's commands that the explorer carries out: the same actions as its own.
void registerExplorerCommands(CommandRegistry& registry)
{
    registry.registerCommand(QStringLiteral("miDBInspector"), &showExplorerWindow);
    registry.registerCommand(QStringLiteral("miRegister"), [] { createExplorer().RegisterDatabase(); });
    // The enabling test asks Explorer() rather than createExplorer(), so checking the command's
    // state does not build the window. The command itself may create it.
    registry.registerCommand(
        QStringLiteral("miUnregister"), [] { createExplorer().UnregisterDatabase(createExplorer().selectedDatabase()); },
        [] { return Explorer() && Explorer()->selectedDatabase(); });
    registry.registerCommand(QStringLiteral("WindowListA"), [] { createExplorer().ShowWindowsTab(); });
    registry.registerCommand(QStringLiteral("CloseAllA"), [] { createExplorer().aCloseAllExecute(); });
}

} // namespace

TInspectorForm* Explorer()
{
    return explorerSlot().get();
}

void installExplorerHooks(ShellHooks& hooks)
{
    // Creates the form and loads its layout without showing it; showExplorer does the set-up
    // afterwards.
    hooks.createExplorer = [](DataFile& file) { createExplorer().LoadLayout(file.section(DataFile::ExplorerState)); };
    hooks.showExplorer = [] {
        // Sets the flag as showExplorerWindow() does, so a later miDBInspector command does not
        // run InitExplorer a second time.
        explorerShown() = true;
        createExplorer().InitExplorer();
    };
    hooks.saveExplorerStates = [] {
        if (TInspectorForm* form = Explorer())
            form->SaveExplorerStates();
    };
    hooks.saveExplorerLayout = [](DataFile& file) {
        if (TInspectorForm* form = Explorer())
            file.section(DataFile::ExplorerState) = form->SaveLayout();
    };
    hooks.openDatabaseFile = [](const QString& file) { createExplorer().OpenDatabaseFile(file); };
    hooks.closeDatabases = &closeDatabases;
    hooks.disconnectDatabase = [](model::TjxDatabase& database, bool closeConnection) {
        TInspectorForm* form = Explorer();
        return form ? form->DisconnectDatabase(&database, closeConnection) : database.Disconnect(closeConnection);
    };
    hooks.explorerWindow = []() -> QObject* { return Explorer(); };
    installExplorerListHooks(hooks);
    registerExplorerCommands(commandRegistry());
    // The explorer points at the registrations: it goes before they are freed.
    hooks.finalize = [previous = hooks.finalize] {
        // The slot is emptied first, so the earlier finalize step already finds Explorer() null.
        // With the flag cleared as well, an explorer created afterwards would go through
        // InitExplorer again.
        explorerSlot().reset();
        explorerShown() = false;
        callHook(previous);
    };
}

} // namespace shell

/*
 * Brings the plug-in manager up in three program stages and keeps the main window's menus in step
 * with it. The manager is created and given its host callbacks, then receives its environment, and
 * then reads its plug-in list or fills it from the installed folder. Loading and the Plugins
 * dialog both end in RebuildMainPluginMenus, so the menus show the list as it then stands. The
 * list is kept in the file named by pluginsFilePath.
 */
#include "PluginHostSetup.h"

#include "ExplorerForm.h"
#include "ExplorerSetup.h"
#include "MainForm.h"
#include "MainMenus.h"
#include "PluginWindowItems.h"
#include "ShellWindowServices.h"
#include "TJXPluginsForm.h"

#include "kito/DataFolder.h"
#include "kito/ui/MessageBoxes.h"
#include "shell/CommandNames.h"
#include "shell/CommandRegistry.h"
#include "shell/PluginHostServices.h"
#include "shell/ProgramSteps.h"
#include "shell/TjxPluginManager.h"

#include <QMenu>
#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QTimer>

namespace shell {

namespace {

QString pluginsFilePath()
{
    return kito::dataFilePath(QStringLiteral("Plugins.dat"));
}

// Null when there is no main window or its menus are not built yet; the callers below pass that on
// to functions that accept a null menu.
QMenu* mainMenu(const QString& name)
{
    MainForm* main = MainFormInstance();
    MainMenus* menus = main ? main->menusIfBuilt() : nullptr;
    return menus ? menus->menu(name) : nullptr;
}

void createPluginManager()
{
    PluginManager();
    // The callbacks look up the explorer when they run, so it need not exist yet at this stage.
    // Without one, a request to connect a database answers false.
    setPluginHostHooks({[](model::TjxDatabase& database) {
                            TInspectorForm* explorer = Explorer();
                            return explorer && explorer->ConnectDatabase(&database);
                        },
                        [](const QString& text) { kito::ShowErrorMsg(text); },
                        [](const QString& text) { kito::ShowInfoMsg(text); }});
}

void initPluginEnvironment()
{
    PluginManager().setEnvironment(HostPluginEnvironment(static_cast<QWidget*>(MainFormInstance())));
}

QString installedPluginsFolder()
{
    return QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral("plugins"));
}

// The first start of a data folder registers the plug-ins installed with the program, so that
// a new user finds them in the Plugins menu; from then on the user's list is kept as it is.
QString registerInstalledPlugins()
{
    TjxPluginManager& manager = PluginManager();
    // With nothing registered no file is written, so the next start finds none and tries the
    // folder again.
    if (manager.RegisterInstalledPlugins(installedPluginsFolder()) == 0)
        return {};
    const auto saved = manager.SavePlugins(pluginsFilePath());
    return saved ? QString() : saved.errorMessage();
}

void loadPlugins()
{
    // The existence of the file, not its content, marks a first start: a saved list that is empty
    // stays empty.
    QString warning = QFileInfo::exists(pluginsFilePath()) ? PluginManager().LoadPlugins(pluginsFilePath())
                                                            : registerInstalledPlugins();
    // A plug-in that cannot be loaded is named; the others and the program go on.
    const QStringList problems = PluginManager().LoadProblems();
    // The load warning and the problems are parted by a blank line, and the problems stand one to
    // a line. A warning W with problems A and B gives W, a blank line, A, B; without W the text
    // starts at A.
    if (!problems.isEmpty())
        warning += (warning.isEmpty() ? QString() : QStringLiteral("\n\n")) + problems.join(QLatin1Char('\n'));
    if (!warning.isEmpty()) {
        qWarning().noquote() << warning;
        // The zero timer holds the message box back until the event loop runs, so that the
        // remaining start-up steps do not wait for the user to close it.
        QTimer::singleShot(0, qApp, [warning] { kito::ShowErrorMsg(warning); });
    }
    RebuildMainPluginMenus();
}

void showPluginsDialog()
{
    TJXPluginsForm form(MainFormInstance());
    form.exec();
    // The list is saved however the dialog was closed, as the result of exec is not looked at.
    if (const auto saved = PluginManager().SavePlugins(pluginsFilePath()); !saved)
        kito::ShowErrorMsg(saved.errorMessage());
    RebuildMainPluginMenus();
}

} // namespace

void RebuildMainPluginMenus()
{
    QMenu* plugins = mainMenu(QStringLiteral("Plugins1"));
    QMenu* options = mainMenu(QStringLiteral("miOptions"));
    // Old items must go before new ones are built, because BuildPluginOptionsMenu just appends and
    // a second rebuild would double them. The Plugins menu needs no such call:
    // AttachPluginsToWindow clears the menu it is given.
    RemovePluginMenuItems(options);
    PluginWindow main{MainFormInstance(), -1, QString(), 0, PluginPlace::MainWindow};
    AttachPluginsToWindow(main, plugins, nullptr, nullptr);
    BuildPluginOptionsMenu(options);
    if (plugins)
        plugins->setEnabled(PluginManager().MenuTree().Root()->ChildCount() > 0);
}

void installPluginHost(ProgramSteps& steps)
{
    // The stages carry the order: the manager must have its environment before plug-ins are
    // loaded.
    steps.add(ProgramStage::Initialise, QStringLiteral("createPluginManager"), std::function<void()>(&createPluginManager));
    steps.add(ProgramStage::Prepare, QStringLiteral("initPluginEnvironment"), std::function<void()>(&initPluginEnvironment));
    steps.add(ProgramStage::LoadExtensions, QStringLiteral("loadPlugins"), std::function<void()>(&loadPlugins));
    commandRegistry().registerCommand(command::PluginsOptions, &showPluginsDialog,
                                      [] { return MainFormInstance() != nullptr; });
}

} // namespace shell

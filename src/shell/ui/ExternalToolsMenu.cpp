/*
 * Fills the tools submenu from a file, runs a tool when its item is clicked, and writes the list
 * back. The menu items hold the tool list: the save step and the edit command both collect it from
 * them through ExternalToolsOfMenu, so whatever an item drops or changes is what gets stored. The
 * load, save and edit functions share one flag that tells whether the last read failed. They are
 * reached through the program steps and the command registry, and do nothing while the submenu
 * does not exist.
 */
#include "ExternalToolsMenu.h"

#include "MainForm.h"
#include "MainMenus.h"
#include "ShellWindowServices.h"
#include "TfmExternalTools.h"

#include "kito/ui/GuardedCall.h"
#include "kito/ui/MessageBoxes.h"
#include "shell/CommandNames.h"
#include "shell/CommandRegistry.h"
#include "shell/ProgramSteps.h"

#include <QFileIconProvider>
#include <QFileInfo>
#include <QMenu>
#include <QProcess>

namespace shell {

TetMenuItem::TetMenuItem(const TExternalToolInfo& tool, QObject* parent)
    : QAction(tool.title, parent), ProgramFile(tool.programFile), Parameters(tool.parameters),
      WorkingDir(tool.workingDir)
{
    setObjectName(QStringLiteral("jxExternalTool"));
    // An "&" in a title is shown, not taken as an accelerator.
    setText(QString(tool.title).replace(QLatin1Char('&'), QLatin1String("&&")));
    // The title is kept apart from the caption because the caption now holds doubled ampersands.
    // Were tool() to read the caption, "Save & Run" would be stored as "Save && Run".
    setProperty("title", tool.title);
    setShortcut(ParseHotKey(tool.hotKey));
    setToolTip(tool.programFile);
    setStatusTip(tool.programFile);
    setIcon(ProgramIcon(tool.programFile));
    setEnabled(!tool.programFile.isEmpty());
}

// The hot key is rebuilt from the shortcut, not from the stored text, so a text that ParseHotKey
// rejected comes back empty and is gone after the next save.
TExternalToolInfo TetMenuItem::tool() const
{
    return {property("title").toString(), WorkingDir, Parameters, ProgramFile,
            shortcut().toString(QKeySequence::PortableText)};
}

// Parses the text, then writes the result back and compares the two, ignoring case and outer
// blanks. " ctrl+f5 " gives "Ctrl+F5" and is accepted. Modifiers must stand in Qt's order:
// "Shift+Ctrl+A" is written back as "Ctrl+Shift+A" and so gives an empty sequence.
QKeySequence ParseHotKey(const QString& text)
{
    const QKeySequence sequence = QKeySequence::fromString(text.trimmed(), QKeySequence::PortableText);
    for (int i = 0; i < sequence.count(); ++i) {
        if (sequence[i].key() == Qt::Key_unknown || sequence[i].key() == 0)
            return {};
    }
    // Text that Qt could not read back as written names no key.
    if (sequence.toString(QKeySequence::PortableText).compare(text.trimmed(), Qt::CaseInsensitive) != 0)
        return {};
    return sequence;
}

QIcon ProgramIcon(const QString& programFile)
{
    static QFileIconProvider provider;
    const QFileInfo info(programFile);
    if (programFile.isEmpty() || !info.exists())
        return provider.icon(QFileIconProvider::File);
    return provider.icon(info);
}

void RebuildExternalToolsMenu(QMenu& submenu, const QList<TExternalToolInfo>& tools)
{
    // Only tool items are removed; other actions stay, and the new items are appended after them.
    // The loop runs over the list that actions() returned, so removing from the menu does not
    // disturb it.
    for (QAction* action : submenu.actions()) {
        if (qobject_cast<TetMenuItem*>(action)) {
            submenu.removeAction(action);
            delete action;
        }
    }
    for (const TExternalToolInfo& tool : tools) {
        auto* item = new TetMenuItem(tool, &submenu);
        // The tool is read from the item at the click, not captured here, so later changes to the
        // item count. With the item as context, the connection ends when a rebuild deletes it.
        QObject::connect(item, &QAction::triggered, item, [item] { kito::RunGuarded([item] { RunExternalTool(item->tool()); }); });
        submenu.addAction(item);
    }
}

QList<TExternalToolInfo> ExternalToolsOfMenu(const QMenu& submenu)
{
    QList<TExternalToolInfo> tools;
    for (QAction* action : submenu.actions()) {
        if (auto* item = qobject_cast<TetMenuItem*>(action))
            tools << item->tool();
    }
    return tools;
}

// The checks run in order and the first problem is the one reported. An empty working folder is
// allowed. True means only that the process was started, not that the tool succeeded.
bool RunExternalTool(const TExternalToolInfo& tool)
{
    const ExternalToolLaunch launch = ExternalToolCommand(tool);
    QString problem;
    if (launch.program.isEmpty())
        problem = QStringLiteral("The tool \"%1\" has no program.").arg(tool.title);
    else if (!launch.workingDir.isEmpty() && !QFileInfo(launch.workingDir).isDir())
        problem = QStringLiteral("The working folder \"%1\" of the tool \"%2\" does not exist.")
                      .arg(launch.workingDir, tool.title);
    else if (!QProcess::startDetached(launch.program, launch.arguments, launch.workingDir))
        problem = QStringLiteral("The program \"%1\" of the tool \"%2\" cannot be started.")
                      .arg(launch.program, tool.title);
    if (problem.isEmpty())
        return true;
    kito::ShowErrorMsg(problem);
    return false;
}

QMenu* ExternalToolsSubmenu()
{
    MainForm* main = MainFormInstance();
    MainMenus* menus = main ? main->menusIfBuilt() : nullptr;
    return menus ? menus->menu(QStringLiteral("miExternalTools")) : nullptr;
}

namespace {

// A tools file that could not be read is not overwritten by the empty menu.
bool toolsFileUnread = false;

void loadExternalTools()
{
    QMenu* submenu = ExternalToolsSubmenu();
    if (!submenu)
        return;
    const auto tools = LoadExternalToolsFile(ExternalToolsFilePath());
    // Set on each read, so a later successful load allows saving again.
    toolsFileUnread = !tools;
    if (!tools) {
        qWarning().noquote() << tools.errorMessage();
        return;
    }
    RebuildExternalToolsMenu(*submenu, tools.value());
}

void saveExternalTools()
{
    // After a failed read the submenu lacks the file's tools, and saving it would wipe them.
    if (toolsFileUnread)
        return;
    if (QMenu* submenu = ExternalToolsSubmenu()) {
        if (const auto saved = SaveExternalToolsFile(ExternalToolsFilePath(), ExternalToolsOfMenu(*submenu)); !saved)
            qWarning().noquote() << saved.errorMessage();
    }
}

void editExternalTools()
{
    QMenu* submenu = ExternalToolsSubmenu();
    if (!submenu || !ShowExternalToolsDialog(*submenu))
        return;
    // An accepted dialog makes the submenu the list to keep, even after a failed read, so saving
    // is allowed again. Cancelling returns earlier and leaves the flag as it was.
    toolsFileUnread = false;
    if (const auto saved = SaveExternalToolsFile(ExternalToolsFilePath(), ExternalToolsOfMenu(*submenu)); !saved)
        kito::ShowErrorMsg(saved.errorMessage());
}

} // namespace

void installExternalTools(ProgramSteps& steps)
{
    steps.add(ProgramStage::LoadExtensions, QStringLiteral("loadExternalTools"), std::function<void()>(&loadExternalTools));
    steps.add(ProgramStage::SaveEnvironment, QStringLiteral("saveExternalTools"), std::function<void()>(&saveExternalTools));
    commandRegistry().registerCommand(command::ExternalTools, &editExternalTools,
                                      [] { return ExternalToolsSubmenu() != nullptr; });
}

} // namespace shell

#pragma once
// The main window's "E&xternal Tools" submenu: one item per tool of "orvandale.tls", read while
// the extensions load and written back with the environment. A tool starts as its own process
// (program, arguments, working folder), never through a shell; a start that fails is reported.
#include "shell/ExternalTools.h"

#include <QAction>
#include <QKeySequence>

class QMenu;

namespace shell {

class ProgramSteps;

// A tool's item of the submenu: its caption is the tool's title.
class TetMenuItem : public QAction {
    Q_OBJECT
public:
    TetMenuItem(const TExternalToolInfo& tool, QObject* parent);
    TExternalToolInfo tool() const;

    QString ProgramFile;
    QString Parameters;
    QString WorkingDir;
};

// A shortcut text as stored; an empty sequence when the text names no key.
QKeySequence ParseHotKey(const QString& text);
// The icon the desktop shows for the program's file (a generic one when it does not exist).
QIcon ProgramIcon(const QString& programFile);

// Replaces the submenu's items by one item per tool, in order; items of tools without a program
// are disabled. A click runs the tool.
void RebuildExternalToolsMenu(QMenu& submenu, const QList<TExternalToolInfo>& tools);
// The tools of the submenu's items, in order.
QList<TExternalToolInfo> ExternalToolsOfMenu(const QMenu& submenu);
// Starts the tool; a program that cannot be started is reported in an error box. Answers
// whether it started.
bool RunExternalTool(const TExternalToolInfo& tool);

// The main window's submenu; null without a main window.
QMenu* ExternalToolsSubmenu();
// The steps that fill and save the submenu, and the "ExtToolsA" command.
void installExternalTools(ProgramSteps& steps);

} // namespace shell

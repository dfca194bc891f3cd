#pragma once
// The user's external tools as kept in "orvandale.tls" in the data folder: one section per tool,
// named by its title, with the keys "Program File", "Hot Key", "Working Dir" and "Parameters"
// in that order. Sections keep the order of the menu. The file is written whole, and a list
// without tools leaves no file. Plain data; the menu and the dialogs are in ui/.
#include "kito/OrderedIni.h"
#include "kito/Result.h"

#include <QList>
#include <QString>
#include <QStringList>

namespace shell {

struct TExternalToolInfo {
    QString title;
    QString workingDir;
    QString parameters;
    QString programFile;
    // The shortcut as the key-sequence text ("Ctrl+Shift+T"); empty for none.
    QString hotKey;
    bool operator==(const TExternalToolInfo&) const = default;
};

QString ExternalToolsFilePath();

QList<TExternalToolInfo> ReadExternalTools(const kito::OrderedIni& ini);
kito::OrderedIni WriteExternalTools(const QList<TExternalToolInfo>& tools);
// A missing file gives no tools.
kito::Result<QList<TExternalToolInfo>> LoadExternalToolsFile(const QString& path);
kito::Result<> SaveExternalToolsFile(const QString& path, const QList<TExternalToolInfo>& tools);

// Why a title cannot be used, or an empty text when it can: it must not be blank, must fit on
// one line without "[" or "]", and must differ from every title in `otherTitles` (two sections
// of one name would merge into one tool).
QString ExternalToolTitleProblem(const QString& title, const QStringList& otherTitles);

// How a tool starts: its program with its parameters split into arguments (quotes group
// words, as a command line does), in its working folder; never through a shell.
struct ExternalToolLaunch {
    QString program;
    QStringList arguments;
    QString workingDir;
    bool operator==(const ExternalToolLaunch&) const = default;
};
ExternalToolLaunch ExternalToolCommand(const TExternalToolInfo& tool);

} // namespace shell

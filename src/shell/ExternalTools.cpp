/*
 * Keeps the external tools list as ini sections and prepares a tool for launching. Loading turns
 * each section of the file into one tool; saving builds a new ini from the whole list and writes
 * that. A title doubles as its section name, so it has to pass ExternalToolTitleProblem before the
 * list is saved.
 */
#include "ExternalTools.h"

#include "kito/DataFolder.h"

#include <QProcess>

namespace shell {

namespace {

// These texts are part of the file format: with one changed, the values in existing files are no
// longer found.
const QString ProgramFileKey = QStringLiteral("Program File");
const QString HotKeyKey = QStringLiteral("Hot Key");
const QString WorkingDirKey = QStringLiteral("Working Dir");
const QString ParametersKey = QStringLiteral("Parameters");

} // namespace

QString ExternalToolsFilePath()
{
    return kito::dataFilePath(QStringLiteral("orvandale.tls"));
}

QList<TExternalToolInfo> ReadExternalTools(const kito::OrderedIni& ini)
{
    QList<TExternalToolInfo> tools;
    for (const QString& title : ini.sectionNames()) {
        TExternalToolInfo tool;
        tool.title = title;
        tool.programFile = ini.value(title, ProgramFileKey);
        tool.hotKey = ini.value(title, HotKeyKey);
        tool.workingDir = ini.value(title, WorkingDirKey);
        tool.parameters = ini.value(title, ParametersKey);
        tools << tool;
    }
    return tools;
}

kito::OrderedIni WriteExternalTools(const QList<TExternalToolInfo>& tools)
{
    // Starts empty rather than from the file on disk, so removed tools and keys not written here
    // do not survive a save.
    kito::OrderedIni ini;
    for (const TExternalToolInfo& tool : tools) {
        ini.setValue(tool.title, ProgramFileKey, tool.programFile);
        ini.setValue(tool.title, HotKeyKey, tool.hotKey);
        ini.setValue(tool.title, WorkingDirKey, tool.workingDir);
        ini.setValue(tool.title, ParametersKey, tool.parameters);
    }
    return ini;
}

kito::Result<QList<TExternalToolInfo>> LoadExternalToolsFile(const QString& path)
{
    const auto ini = kito::ReadOrderedIniFile(path);
    if (!ini)
        return ini.error();
    return ReadExternalTools(ini.value());
}

kito::Result<> SaveExternalToolsFile(const QString& path, const QList<TExternalToolInfo>& tools)
{
    return kito::WriteOrderedIniFile(path, WriteExternalTools(tools));
}

QString ExternalToolTitleProblem(const QString& title, const QStringList& otherTitles)
{
    if (title.trimmed().isEmpty())
        return QStringLiteral("The title of a tool cannot be empty.");
    if (!kito::OrderedIni::isValidSectionName(title))
        return QStringLiteral("The title \"%1\" cannot be used: it must fit on one line, without \"[\" "
                              "or \"]\" and without blanks at its ends.")
            .arg(title);
    // When an existing tool is edited, its own title must be left out of otherTitles, or keeping
    // it is refused.
    if (otherTitles.contains(title))
        return QStringLiteral("Another tool is already named \"%1\".").arg(title);
    return {};
}

ExternalToolLaunch ExternalToolCommand(const TExternalToolInfo& tool)
{
    // Only the parameters are split: -f "my file.sql" gives the two arguments -f and my file.sql.
    return {tool.programFile, QProcess::splitCommand(tool.parameters), tool.workingDir};
}

} // namespace shell

#include "CommandLine.h"

#include "fb/ConnectionString.h"
#include "kito/FileReplacement.h"

#include <QDir>
#include <QFileInfo>

namespace shell {

CommandLineRequest parseCommandLine(const QStringList& arguments)
{
    if (arguments.isEmpty() || arguments.first().isEmpty())
        return {};
    const QString file = arguments.first();
    const QString suffix = QFileInfo(file).suffix().toUpper();
    if (suffix == QLatin1String("GDB") || suffix == QLatin1String("FDB"))
        return {CommandLineAction::DatabaseFile, file};
    if (suffix == QLatin1String("SQL"))
        return {CommandLineAction::ScriptFile, file};
    return {};
}

std::optional<QString> informationRequested(const QStringList& arguments, const QString& version)
{
    for (const QString& argument : arguments) {
        if (argument == QLatin1String("--"))
            break;
        if (argument == QLatin1String("--version"))
            return QStringLiteral("orvandale %1\n").arg(version);
        if (argument == QLatin1String("--help") || argument == QLatin1String("-h"))
            return QStringLiteral(
                "Usage: orvandale [FILE]\n"
                "Develop and administer Firebird databases.\n"
                "\n"
                "  FILE           a database (.fdb, .gdb) to connect, or to register when it is new,\n"
                "                 or an SQL script (.sql) to open in the script window; a running\n"
                "                 Orvandale of the same user takes it over\n"
                "  -h, --help     show this help and exit\n"
                "      --version  show the version and exit\n"
                "      --check-plugin LIBRARY\n"
                "                 load LIBRARY as a plug-in and say why it is none; the status is\n"
                "                 0 when it is one\n"
                "\n"
                "The settings live in $ORVANDALE_HOME when it is set, else in the user's data folder.\n");
    }
    return std::nullopt;
}

std::optional<QString> pluginToCheck(const QStringList& arguments)
{
    if (arguments.size() < 2 || arguments.first() != QLatin1String("--check-plugin"))
        return std::nullopt;
    return arguments.at(1);
}

QString missingFileMessage(const CommandLineRequest& request)
{
    if (request.action == CommandLineAction::None)
        return {};
    if (request.action == CommandLineAction::DatabaseFile
        && fb::ConnectionString::parse(request.file).protocol != fb::ConnectionProtocol::Local)
        return {};
    if (QFileInfo::exists(request.file))
        return {};
    return QStringLiteral("File not found: %1").arg(request.file);
}

QStringList absoluteFileArguments(const QStringList& arguments, const QString& workingFolder)
{
    const QDir folder(workingFolder);
    QStringList result;
    result.reserve(arguments.size());
    for (const QString& argument : arguments) {
        const bool relative = !argument.isEmpty() && !argument.startsWith(QLatin1Char('-'))
                              && QDir::isRelativePath(argument);
        // A file that is there is a file whatever it looks like ("a@b.fdb").
        const bool file = relative
                          && (QFileInfo::exists(folder.absoluteFilePath(argument))
                              || fb::ConnectionString::parse(argument).protocol == fb::ConnectionProtocol::Local);
        // The file the system finds under the name: "link/../x.fdb" is beside the link's target.
        result << (file ? kito::FileNamedBy(workingFolder + QLatin1Char('/') + argument) : argument);
    }
    return result;
}

} // namespace shell

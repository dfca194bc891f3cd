/*
 * Reads the program's arguments: which file to open, which text to print, which plug-in to check
 * and which option is unknown. The functions are separate questions over the same list, and those
 * that scan it stop looking for options at "--". parseCommandLine yields the request whose file
 * missingFileMessage then tests, and absoluteFileArguments returns a rewritten list that no longer
 * depends on the current folder for its local files.
 */
#include "CommandLine.h"

#include "fb/ConnectionString.h"
#include "kito/FileReplacement.h"

#include <QDir>
#include <QFileInfo>

namespace shell {

namespace {

// The options every Qt program takes (the toolkit reads them), "-name value", "-name=value" or
// with two dashes: those followed by a value, and those that stand alone.
const QStringList& toolkitOptionsWithValue()
{
    // Kept apart from the flags because the list decides whether the next argument belongs to the
    // option. A name in the wrong list would make unknownOption misread the argument behind it.
    static const QStringList options{
        QStringLiteral("style"),           QStringLiteral("stylesheet"),  QStringLiteral("platform"),
        QStringLiteral("platformpluginpath"), QStringLiteral("platformtheme"), QStringLiteral("plugin"),
        QStringLiteral("qwindowgeometry"), QStringLiteral("qwindowicon"), QStringLiteral("qwindowtitle"),
        QStringLiteral("session"),         QStringLiteral("display"),     QStringLiteral("geometry"),
        QStringLiteral("qmljsdebugger"),   QStringLiteral("dialogs"),     QStringLiteral("fontengine")};
    return options;
}

const QStringList& toolkitFlags()
{
    static const QStringList flags{QStringLiteral("reverse"), QStringLiteral("widgetcount"), QStringLiteral("nograb"),
                                   QStringLiteral("dograb"), QStringLiteral("sync")};
    return flags;
}

bool isOption(const QString& argument)
{
    // A lone "-" is no option, so parseCommandLine takes it as the file argument.
    return argument.size() > 1 && argument.startsWith(QLatin1Char('-'));
}

} // namespace

std::optional<QString> unknownOption(const QStringList& arguments)
{
    for (int i = 0; i < arguments.size(); ++i) {
        const QString& argument = arguments.at(i);
        if (argument == QLatin1String("--"))
            return std::nullopt;
        // These are matched whole, so "--help=x" falls through to the name lookup and is returned
        // as unknown.
        if (!isOption(argument) || argument == QLatin1String("--help") || argument == QLatin1String("-h")
            || argument == QLatin1String("--version"))
            continue;
        if (argument == QLatin1String("--check-plugin")) {
            // Passes over the library path, which could start with a dash and would then be taken
            // for an option.
            ++i;
            continue;
        }
        // The name stands between the dashes and the first equals sign: "--style=fusion" and
        // "-style" both give "style".
        const QString name =
            argument.mid(argument.startsWith(QLatin1String("--")) ? 2 : 1).section(QLatin1Char('='), 0, 0);
        if (toolkitFlags().contains(name))
            continue;
        if (toolkitOptionsWithValue().contains(name)) {
            // Without an equals sign the value is the next argument and must be passed over, even
            // when it starts with a dash; "-platform=x" already carries its value.
            if (!argument.contains(QLatin1Char('=')))
                ++i;
            continue;
        }
        return argument;
    }
    return std::nullopt;
}

CommandLineRequest parseCommandLine(const QStringList& arguments)
{
    // The first argument that is no option names the file; after "--" the next one does, also
    // when it starts with a dash.
    QString file;
    for (int i = 0; i < arguments.size(); ++i) {
        if (arguments.at(i) == QLatin1String("--")) {
            // value() gives an empty string when "--" comes last, and the test below turns that
            // into an empty request.
            file = arguments.value(i + 1);
            break;
        }
        if (!isOption(arguments.at(i))) {
            file = arguments.at(i);
            break;
        }
    }
    if (file.isEmpty())
        return {};
    // Only the part after the last dot counts, so "a.sql.bak" gives BAK and asks for nothing. The
    // disk is not touched here, which lets a connection string pass as well: "host:/db.fdb" gives
    // FDB.
    const QString suffix = QFileInfo(file).suffix().toUpper();
    if (suffix == QLatin1String("GDB") || suffix == QLatin1String("FDB"))
        return {CommandLineAction::DatabaseFile, file};
    if (suffix == QLatin1String("SQL"))
        return {CommandLineAction::ScriptFile, file};
    return {};
}

// An option listed here must also be accepted by unknownOption, or the help would offer what the
// start rejects.
QString usageText()
{
    return QStringLiteral(
        "Usage: orvandale [FILE]\n"
        "Develop and administer Firebird databases.\n"
        "\n"
        "  FILE           a database (.fdb, .gdb) to connect, or to register when it is new,\n"
        "                 or an SQL script (.sql) to open in the script window; a running\n"
        "                 Orvandale of the same user takes it over\n"
        "  --             the argument after it is the FILE, also when it starts with a dash\n"
        "  -h, --help     show this help and exit\n"
        "      --version  show the version and exit\n"
        "      --check-plugin LIBRARY\n"
        "                 load LIBRARY as a plug-in and say why it is none; the status is\n"
        "                 0 when it is one\n"
        "The options of every Qt program (-platform, -display, -style and the like) are taken too.\n"
        "\n"
        "The settings live in $ORVANDALE_HOME when it is set, else in the user's data folder.\n");
}

std::optional<QString> informationRequested(const QStringList& arguments, const QString& version)
{
    for (const QString& argument : arguments) {
        if (argument == QLatin1String("--"))
            break;
        if (argument == QLatin1String("--version"))
            return QStringLiteral("orvandale %1\n").arg(version);
        if (argument == QLatin1String("--help") || argument == QLatin1String("-h"))
            return usageText();
    }
    return std::nullopt;
}

std::optional<QString> pluginToCheck(const QStringList& arguments)
{
    if (arguments.isEmpty() || arguments.first() != QLatin1String("--check-plugin"))
        return std::nullopt;
    // A lone "--check-plugin" yields a set but empty string, which the caller can tell from the
    // nullopt of an absent option.
    return arguments.value(1);
}

QString missingFileMessage(const CommandLineRequest& request)
{
    if (request.action == CommandLineAction::None)
        return {};
    // A database on a server cannot be looked up in this machine's file system. The action is
    // tested first, so a script's path is not parsed as a connection string.
    if (request.action == CommandLineAction::DatabaseFile
        && fb::ConnectionString::parse(request.file).protocol != fb::ConnectionProtocol::Local)
        return {};
    if (QFileInfo::exists(request.file))
        return {};
    return QStringLiteral("File not found: %1").arg(request.file);
}

QStringList absoluteFileArguments(const QStringList& arguments, const QString& workingFolder)
{
    // Existence is tested against this folder, not the process's current one, which can differ
    // from it.
    const QDir folder(workingFolder);
    QStringList result;
    result.reserve(arguments.size());
    bool afterDashes = false;
    for (const QString& argument : arguments) {
        // Only the first "--" is the separator; a second one is treated like the other arguments
        // behind it.
        if (!afterDashes && argument == QLatin1String("--")) {
            afterDashes = true;
            result << argument;
            continue;
        }
        // After "--" every argument is a file, one that starts with a dash too.
        const bool option = !afterDashes && argument.startsWith(QLatin1Char('-'));
        // Empty arguments and absolute paths are not relative, so they pass through unchanged, and
        // the result keeps the number and order of the arguments.
        const bool relative = !argument.isEmpty() && !option && QDir::isRelativePath(argument);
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

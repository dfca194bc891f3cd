#pragma once
// What the program does with the first command-line argument: a ".gdb" file (any case) is
// connected or registered, a ".sql" file is opened in the script window; anything else is ignored.
// An option neither the program nor Qt knows prints the usage and ends the start with status 2.
// A file on this machine that is not there is reported, and nothing is opened for it.
// "--help" (or "-h") and "--version" print what they ask for instead of starting the program;
// "--check-plugin LIBRARY" loads a plug-in library and says whether it is one.
#include <QString>
#include <QStringList>

#include <optional>

namespace shell {

enum class CommandLineAction { None, DatabaseFile, ScriptFile };

struct CommandLineRequest {
    CommandLineAction action = CommandLineAction::None;
    QString file;
};

// Reads the arguments that follow the program name: the first one that is no option counts, or
// the one after "--" whatever it looks like.
CommandLineRequest parseCommandLine(const QStringList& arguments);

// The first option before "--" that neither the program nor the toolkit (Qt's own options such
// as -platform, -display or -style) knows; nothing when every option is known.
std::optional<QString> unknownOption(const QStringList& arguments);
// The text of --help, which an unknown option prints too.
QString usageText();

// The text that "--help" or "--version" among the arguments asks to be printed (the first of
// them counts); nothing when the arguments start the program.
std::optional<QString> informationRequested(const QStringList& arguments, const QString& version);
// The library that "--check-plugin LIBRARY" as the first arguments names (empty when none
// follows it); nothing without the option.
std::optional<QString> pluginToCheck(const QStringList& arguments);

// "File not found: <path>" when the request names a file on this machine that does not exist;
// empty when there is no file or the database lies on a server.
QString missingFileMessage(const CommandLineRequest& request);

// The arguments with every file name made absolute against `workingFolder`, so that another
// running copy, started elsewhere, finds the same files. Switches ("-x", "/x:1" stays a path
// when it names one) and connection strings that name a server ("host:/db.fdb",
// "inet://host/db.fdb") are left as they are.
QStringList absoluteFileArguments(const QStringList& arguments, const QString& workingFolder);

} // namespace shell

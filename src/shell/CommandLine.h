#pragma once
// What the program does with the first command-line argument: a ".gdb" file (any case) is
// connected or registered, a ".sql" file is opened in the script window; anything else is ignored.
#include <QString>
#include <QStringList>

namespace shell {

enum class CommandLineAction { None, DatabaseFile, ScriptFile };

struct CommandLineRequest {
    CommandLineAction action = CommandLineAction::None;
    QString file;
};

// Reads the arguments that follow the program name; only the first one counts.
CommandLineRequest parseCommandLine(const QStringList& arguments);

} // namespace shell

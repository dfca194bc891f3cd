#pragma once
// The program's entry routine: binds the client library, guards the single instance, creates
// the main window and runs the event loop; answers the process exit code.
#include <QString>
#include <functional>
#include <optional>

namespace shell {

// Binds the database client library; answers an error text when it cannot be loaded.
using ClientLibraryBinder = std::function<std::optional<QString>()>;

class ProgramSteps;

// The shell's own start-up and shut-down steps (environment, explorer, tips, options commands),
// as the program installs them before its main window exists.
void installShellSteps(ProgramSteps& steps);

int runApplication(int& argc, char** argv, const ClientLibraryBinder& bindClientLibrary);

} // namespace shell

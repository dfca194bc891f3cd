#pragma once
// Runs the library's pop-up dialogs (calculator, calendar, colour choice) modally. Tests
// install a runner that answers a dialog without a person, as they do for message boxes. While
// the program ends (kito/ProgramEnding.h) a dialog is rejected without being shown.
#include <functional>

class QDialog;

namespace kito {

using DialogRunner = std::function<int(QDialog& dialog)>;
// Installs a runner and answers the previous one (an empty runner restores exec()).
DialogRunner setDialogRunner(DialogRunner runner);
int runDialog(QDialog& dialog);

} // namespace kito

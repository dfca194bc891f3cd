#pragma once
// Runs the library's file and folder dialogs modally; tests replace the runner to answer
// them without a person. UI thread only.
#include <functional>

class QFileDialog;

namespace kito {

// Answers QDialog::Accepted or Rejected; the runner may choose files on the dialog first.
using FileDialogRunner = std::function<int(QFileDialog& dialog)>;
// Installs a runner and answers the previous one (an empty runner restores the default).
FileDialogRunner setFileDialogRunner(FileDialogRunner runner);
int RunFileDialog(QFileDialog& dialog);

} // namespace kito

/*
 * Keeps one runner for the whole process, empty at first, and hands each dialog to it; while it is
 * empty, the dialog's own exec runs.
 */
#include "FileDialogRunner.h"

#include <QFileDialog>

namespace kito {

namespace {
FileDialogRunner& currentRunner()
{
    static FileDialogRunner runner;
    return runner;
}
} // namespace

FileDialogRunner setFileDialogRunner(FileDialogRunner runner)
{
    FileDialogRunner previous = std::move(currentRunner());
    currentRunner() = std::move(runner);
    return previous;
}

int RunFileDialog(QFileDialog& dialog)
{
    if (currentRunner())
        return currentRunner()(dialog);
    return dialog.exec();
}

} // namespace kito

#include "DialogRunner.h"

#include "kito/ProgramEnding.h"

#include <QDialog>

namespace kito {

namespace {

DialogRunner& installed()
{
    static DialogRunner runner;
    return runner;
}

} // namespace

DialogRunner setDialogRunner(DialogRunner runner)
{
    return std::exchange(installed(), std::move(runner));
}

int runDialog(QDialog& dialog)
{
    // Nobody is there to choose while the program ends: the dialog is never shown.
    if (programEnding())
        return QDialog::Rejected;
    if (installed())
        return installed()(dialog);
    return dialog.exec();
}

} // namespace kito

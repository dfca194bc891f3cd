#include "DialogRunner.h"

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
    if (installed())
        return installed()(dialog);
    return dialog.exec();
}

} // namespace kito

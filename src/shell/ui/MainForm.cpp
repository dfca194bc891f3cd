#include "MainForm.h"

namespace shell {

MainForm::MainForm(QWidget* parent) : QMainWindow(parent)
{
    setWindowTitle(QStringLiteral("Nox Orvandale"));
}

} // namespace shell

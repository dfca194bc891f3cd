#include "shell/ui/MainForm.h"

#include <QApplication>

int main(int argc, char* argv[])
{
    QApplication application(argc, argv);
    shell::MainForm form;
    form.show();
    return application.exec();
}

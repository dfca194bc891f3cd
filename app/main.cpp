#include "data/ui/DataRegistration.h"
#include "fb/ClientLibrary.h"
#include "shell/ui/ApplicationEntry.h"
#include "sql/ShellRegistration.h"
#include "sql/ui/CodeInsightWindows.h"
#include "sql/ui/EditorOptions.h"
#include "sql/ui/ScriptWindow.h"

int main(int argc, char* argv[])
{
    sql::registerShellServices();
    sql::registerEditorOptions();
    sql::registerCodeInsight();
    sql::registerScriptWindow();
    data::registerShellServices();
    return shell::runApplication(argc, argv, &fb::ClientLibrary::load);
}

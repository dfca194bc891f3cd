#include "fb/ClientLibrary.h"
#include "shell/ShellHooks.h"
#include "shell/ui/ApplicationEntry.h"
#include "sql/SharedHighlighter.h"

int main(int argc, char* argv[])
{
    sql::registerHighlighterLinks(shell::shellHooks());
    return shell::runApplication(argc, argv, &fb::ClientLibrary::load);
}

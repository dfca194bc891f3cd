#include "fb/ClientLibrary.h"
#include "shell/ui/ApplicationEntry.h"
#include "sql/ShellRegistration.h"

int main(int argc, char* argv[])
{
    sql::registerShellServices();
    return shell::runApplication(argc, argv, &fb::ClientLibrary::load);
}

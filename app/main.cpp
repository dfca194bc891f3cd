/*
 * Registers the services, then hands the shell control and the client library's loader.
 */
#include "ProgramServices.h"
#include "fb/ClientLibrary.h"
#include "shell/ui/ApplicationEntry.h"

int main(int argc, char* argv[])
{
    app::registerProgramServices();
    return shell::runApplication(argc, argv, &fb::ClientLibrary::load);
}

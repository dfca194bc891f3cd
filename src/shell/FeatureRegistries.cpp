/*
 * Holds the shared registries and the export dialog hooks as function-local statics, each built on
 * its first call, so start-up code can register in any order.
 */
#include "ExportFormatRegistry.h"
#include "PluginKindRegistry.h"
#include "ToolRegistry.h"

namespace shell {

ExportFormatRegistry& exportFormats()
{
    static ExportFormatRegistry registry;
    return registry;
}

DatasetExportDialogs& datasetExportDialogs()
{
    static DatasetExportDialogs dialogs;
    return dialogs;
}

ToolRegistry& tools()
{
    static ToolRegistry registry;
    return registry;
}

PluginKindRegistry& pluginKinds()
{
    static PluginKindRegistry registry;
    return registry;
}

} // namespace shell

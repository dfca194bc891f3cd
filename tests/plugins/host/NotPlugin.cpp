// A library with only two of the three exports a plug-in needs.
#include "OrvandalePlugin.h"

ORV_PLUGIN_EXPORT void get_plugin_info(TjxPluginInfo* info)
{
    info->Name = "Half";
}

ORV_PLUGIN_EXPORT void plugin_execute(TjxPluginContext*, TjxPluginEnvironment) {}

/*
 * Fills in the host's plug-in record with the given texts and two fixed flags, leaving a null
 * record alone.
 */
#include "PluginInfo.h"

namespace pluginmodule {

void FillPluginInfo(TjxPluginInfo* info, const char* name, const char* description,
                    const char* menuCaption) noexcept
{
    if (!info)
        return;
    info->Name = name;
    info->Description = description;
    info->MenuCaption = menuCaption;
    info->ToolbarButton = 1;
    info->UnloadAfterRun = 1;
}

} // namespace pluginmodule

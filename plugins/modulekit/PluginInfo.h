#pragma once
// What a plug-in says about itself in get_plugin_info.
#include "OrvandalePlugin.h"

namespace pluginmodule {

// Writes the three texts and sets the toolbar-button and unload-after-run flags; every other
// member keeps what the host put there. The texts must live as long as the library.
void FillPluginInfo(TjxPluginInfo* info, const char* name, const char* description,
                    const char* menuCaption) noexcept;

} // namespace pluginmodule

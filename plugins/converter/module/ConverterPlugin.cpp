// The entry points of the conversion plug-in.
#include "OrvandalePlugin.h"
#include "PluginInfo.h"
#include "PluginRun.h"
#include "TConvert.h"

#include <memory>

namespace {

// The texts stay valid while the library is loaded; the host copies them when the call returns.
constexpr char Name[] = "Ferrim";
constexpr char Description[] =
    "Plugin converts data from differnt sources.\rConversion includes: import Metadata, import tables' data";
constexpr char MenuCaption[] = "&Ferrim";

} // namespace

ORV_PLUGIN_EXPORT void get_plugin_info(TjxPluginInfo* info) noexcept
{
    pluginmodule::FillPluginInfo(info, Name, Description, MenuCaption);
}

ORV_PLUGIN_EXPORT void plugin_execute(TjxPluginContext* /*context*/, TjxPluginEnvironment environment) noexcept
{
    pluginmodule::RunPluginWindow(environment.Application, [](QWidget* host) -> std::unique_ptr<QDialog> {
        return std::make_unique<converter::TConvert>(host);
    });
}

// The plug-in has no options dialog.
ORV_PLUGIN_EXPORT void plugin_options_execute(TjxPluginEnvironment /*environment*/) noexcept {}

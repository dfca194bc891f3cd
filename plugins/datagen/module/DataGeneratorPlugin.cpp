// The entry points of the test-data generator plug-in.
#include "OrvandalePlugin.h"
#include "PluginInfo.h"
#include "PluginRun.h"
#include "TPluginForm.h"

#include <memory>

namespace {

// The texts stay valid while the library is loaded; the host copies them when the call returns.
constexpr char Name[] = "Data generator";
constexpr char Description[] =
    "Plugin generates test data for tables.\rIt can automatically insert data into the tables or generate script";
constexpr char MenuCaption[] = "&Data generator";

} // namespace

ORV_PLUGIN_EXPORT void get_plugin_info(TjxPluginInfo* info) noexcept
{
    pluginmodule::FillPluginInfo(info, Name, Description, MenuCaption);
}

ORV_PLUGIN_EXPORT void plugin_execute(TjxPluginContext* context, TjxPluginEnvironment environment) noexcept
{
    // The window keeps its own copy of the host's services for the whole run, and starts on the
    // database the caller works in.
    const int databaseId = context ? context->DatabaseId : ORV_PLUGIN_NO_DATABASE;
    pluginmodule::RunPluginWindow(environment.Application,
                                  [&environment, databaseId](QWidget* host) -> std::unique_ptr<QDialog> {
                                      return std::make_unique<datagen::TPluginForm>(host, environment, databaseId);
                                  });
}

// The plug-in has no options dialog.
ORV_PLUGIN_EXPORT void plugin_options_execute(TjxPluginEnvironment /*environment*/) noexcept {}

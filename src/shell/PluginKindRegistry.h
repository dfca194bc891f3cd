#pragma once
// The kinds of plug-in library the program loads (converters, data generators...). The plug-in
// layer registers each kind at start-up; the plug-in manager asks every kind whether it takes a
// library and loads it through that kind. Empty until a kind registers.
#include "NamedRegistry.h"

#include <functional>

namespace shell {

struct PluginKind {
    QString name;    // the key ("converter", ...)
    QString caption; // what the plug-in list shows
    // Loads the library file as a plug-in of this kind; answers whether it was one.
    std::function<bool(const QString& libraryFile)> load;
};

using PluginKindRegistry = NamedRegistry<PluginKind>;

PluginKindRegistry& pluginKinds();

} // namespace shell

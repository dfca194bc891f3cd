#pragma once
// The maintenance tools (backup, restore, statistics, validation, search...) that the main
// window's menus offer. A tool layer registers each tool at start-up under the object name of
// the action that opens it; the menus bind that action to `open`. Empty until a tool registers.
#include "NamedRegistry.h"

#include <functional>

namespace model {
class TjxDatabase;
}

namespace shell {

struct Tool {
    QString name;    // the object name of its menu action
    QString caption; // the menu text
    // Opens the tool's window on the database (null: none chosen).
    std::function<void(model::TjxDatabase* database)> open;
};

using ToolRegistry = NamedRegistry<Tool>;

ToolRegistry& tools();

} // namespace shell

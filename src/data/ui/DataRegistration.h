#pragma once
// Hands the shell the data layer's services: the data page that object and SQL windows show
// their rows in. Called once at start-up, before the main window exists.

namespace data {

void registerShellServices();

} // namespace data

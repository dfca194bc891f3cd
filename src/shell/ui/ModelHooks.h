#pragma once
// Connects start-up and shut-down to the environment options and the registered databases.
namespace shell {

struct ShellHooks;

void installModelHooks(ShellHooks& hooks);

} // namespace shell

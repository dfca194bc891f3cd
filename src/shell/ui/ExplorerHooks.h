#pragma once
// Puts the database explorer into start-up and shut-down: created with the main window,
// shown by the start-up timer, saved with the environment and destroyed before the
// registrations it points at.
namespace shell {

struct ShellHooks;
class TInspectorForm;

void installExplorerHooks(ShellHooks& hooks);
// The explorer window; null before start-up created it and after shut-down.
TInspectorForm* Explorer();

} // namespace shell

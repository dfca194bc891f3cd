#pragma once
// Puts the database explorer into start-up and shut-down: created with the main window,
// shown by the start-up timer, saved with the environment and destroyed before the
// registrations it points at. It registers as the program's explorer service.
namespace shell {

class ProgramSteps;
class TInspectorForm;

// Adds the explorer's steps; installing again replaces them in place.
void installExplorerHooks(ProgramSteps& steps);
// The explorer window; null before start-up created it and after shut-down.
TInspectorForm* Explorer();

} // namespace shell

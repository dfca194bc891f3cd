#pragma once
// Installs the database explorer into the program: its start-up and shut-down steps (created
// with the main window, shown by the start-up timer, saved with the environment, destroyed
// before the registrations it points at), its commands in the command registry, the
// program's explorer service, and the tree following what committed compiles change.
namespace shell {

class ProgramSteps;
class TInspectorForm;

// Adds the explorer's steps; installing again replaces them in place.
void installExplorer(ProgramSteps& steps);
// The explorer window; null before start-up created it and after shut-down.
TInspectorForm* Explorer();

} // namespace shell

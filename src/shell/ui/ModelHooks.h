#pragma once
// Builds the program's start-up and shut-down steps in their order: the environment options,
// the registered databases and the explorer.
namespace shell {

class ProgramSteps;

void installModelHooks(ProgramSteps& steps);

} // namespace shell

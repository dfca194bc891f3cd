#pragma once
// The program's start-up and shut-down steps for its environment, in their order: file types,
// the options, the registered databases, and the explorer that shows them.
namespace shell {

class ProgramSteps;

void installEnvironmentSteps(ProgramSteps& steps);

} // namespace shell

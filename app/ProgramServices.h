#pragma once
// Registers what every layer above the shell hands the shell at start-up (windows, commands,
// editors, data pages, tools), in the program's order. The program calls it before it starts;
// tests that want the whole program as it runs call it too. Call once, UI thread.

namespace app {

void registerProgramServices();

} // namespace app

#pragma once
// Hands the program the stored-procedure debugger and the procedure body checker: the
// procedure editor's Debug opens the debugger window, and the SQL editor checks procedure texts
// with the body parser. Called once at start-up.

namespace sql {

void registerDebugger();

} // namespace sql

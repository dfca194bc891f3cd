#pragma once
// The table-column family of editors: the column dialog (new table, add and edit column) and
// the column re-order dialog.

namespace editors {

// Registers the column dialogs with the shell's editor hooks.
void registerColumnDialogs();

} // namespace editors

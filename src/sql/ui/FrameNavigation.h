#pragma once
// The edit frame's "Go to Line Number..." and "Incremental Search" commands. Going to a line asks
// for its number (within the text's lines) without waiting and puts the caret at its start. The
// incremental search opens a box over the editor: each change of the typed text selects the first
// match from where the caret was, ignoring case, wrapping at the end; a text that is not found
// leaves the last match selected and shows in red. Enter, Escape or leaving the box closes it and
// keeps the selection. UI thread only.

namespace sql {

class TEditFrame;

void ShowGoToLineDialog(TEditFrame& frame);
void StartIncrementalSearch(TEditFrame& frame);

// Registers both commands for the frame that runs them.
void registerFrameNavigation();

} // namespace sql

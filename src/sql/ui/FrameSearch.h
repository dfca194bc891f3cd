#pragma once
// Find, Search Again and Replace in an edit frame's editor with the program-wide find and
// replace settings: selecting matches, the not-found message, the replace loop with its prompt
// (all replacements of one run are one undo step), and the providers of the frame's Find,
// Replace and Search Again commands. UI thread only.
#include <QString>

namespace sql {

class TEditFrame;

// The selected text, else the word at the caret.
QString InitialSearchText(const TEditFrame& frame);
// Selects the next match of the find (or replace) settings; false, after the not-found message
// (unless told not to tell it) or the pattern's error, when there is none. True for an empty
// find text.
bool SearchFrame(TEditFrame& frame, bool continueSearch, bool useReplaceSettings, bool tellNotFound = true);
// Replaces the selection literally and selects the replacement.
void ReplaceSelectedText(TEditFrame& frame, const QString& replacement);
// The replace loop on the replace settings (after the dialog closed with OK or Replace All):
// with regular expressions back-references take the groups of each occurrence; Replace All
// ends by saying how many occurrences it replaced (the not-found message when none).
void RunReplace(TEditFrame& frame);

// The dialogs, shown without waiting; what they start runs when they close.
void ShowFindTextDialog(TEditFrame& frame);
void ShowReplaceTextDialog(TEditFrame& frame);

void registerFrameSearch();

} // namespace sql

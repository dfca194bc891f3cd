#pragma once
// The clipboard writer with the system clipboard as its target, and the data grid's quick copy
// that runs it over the rows the grid holds. The clipboard is set once per export, at its end
// or after a stop. UI thread only.
#include "data/TVClipboardExport.h"

namespace data {

class TDataFrame;

// Runs the writer and puts its text on the clipboard; its errors propagate.
bool ExportToClipboard(TVClipboardExport& writer);

// Copies the frame's fetched rows, its visible non-BLOB columns under their titles, as
// right-aligned fixed-width columns, and says which BLOB columns it left out; an error is
// reported by the frame.
void QuickCopy(TDataFrame& frame);

} // namespace data

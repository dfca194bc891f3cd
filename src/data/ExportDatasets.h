#pragma once
// The datasets the export dialogs hand to a writer: a copy of another dataset's rows in memory
// (so that a writer can run on a worker thread while the grid it came from stays live), and the
// rows of a report-style list as string fields sized by their longest text, so nothing is cut.
#include "kito/TkitoMemoryDataSet.h"

#include <memory>

class QAbstractItemModel;

namespace data {

// Every record from the first, every field with its definition; the source ends at its end.
std::unique_ptr<kito::TkitoMemoryDataSet> CopyDataset(kito::TkitoDataSet& source);
// One string field per column, named by the column's header text; the top-level rows' display
// texts in order.
std::unique_ptr<kito::TkitoMemoryDataSet> ListViewDataset(const QAbstractItemModel& model);

} // namespace data

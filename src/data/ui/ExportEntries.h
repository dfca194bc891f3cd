#pragma once
// The entries to the export dialogs, and the data grid's menu hooks that call them. Each entry
// opens its dialog window-modal over `parent` and returns at once; the dialog deletes itself
// (and what it was given to own) when it closes.
#include "fb/ColumnInfo.h"

#include <QList>
#include <QString>

class QAbstractItemView;
class QWidget;

namespace kito {
class TkitoDataSet;
}

namespace data {

class TExportAsInsertForm;
class TfrmExport;

// The Export Data wizard over a dataset that must outlive the dialog; the title names the file.
TfrmExport* ExportDataSet(kito::TkitoDataSet* dataset, const QString& title, QWidget* parent);
// The wizard over the rows of a report-style view (a table or tree, not a list of icons), copied
// into a table of string columns the dialog owns. Throws ExportError "Only vsReport style is
// allowed now" for another view before anything is shown.
TfrmExport* ExportListView(QAbstractItemView* view, const QString& title, QWidget* parent);
// The INSERT export of a dataset that must outlive the dialog.
TExportAsInsertForm* ExportAsInsert(const QString& tableName, int dialect, kito::TkitoDataSet* dataset,
                                    const QList<fb::ColumnInfo>& columns, QWidget* parent);

// Fills the data grid's "Export Data..." and "Export As Insert..." hooks and registers the
// clipboard as an export target.
void installExportHooks();

} // namespace data

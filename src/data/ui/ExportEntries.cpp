#include "ExportEntries.h"

#include "ClipboardExport.h"
#include "TDataFrame.h"
#include "TExportAsInsertForm.h"
#include "TfrmExport.h"
#include "data/ExportDatasets.h"
#include "data/ExportError.h"
#include "data/ResultModel.h"
#include "data/ResultModelDataset.h"
#include "kito/ui/MessageBoxes.h"
#include "model/TjxDatabase.h"

#include <QAbstractItemView>
#include <QClipboard>
#include <QGuiApplication>
#include <QListView>

namespace data {

namespace {

template <typename Dialog>
Dialog* openDialog(Dialog* dialog)
{
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    dialog->setWindowModality(Qt::WindowModal);
    dialog->open();
    return dialog;
}

// The grid's rows as fetched so far, in a dataset the dialog owns.
ResultModelDataset* gridDataset(TDataFrame& frame)
{
    auto* dataset = new ResultModelDataset(*frame.resultModel());
    dataset->Open();
    return dataset;
}

} // namespace

TfrmExport* ExportDataSet(kito::TkitoDataSet* dataset, const QString& title, QWidget* parent)
{
    auto* dialog = new TfrmExport(parent);
    dialog->SetDataset(dataset, title);
    return openDialog(dialog);
}

TfrmExport* ExportListView(QAbstractItemView* view, const QString& title, QWidget* parent)
{
    // A plain list shows icons or one column of captions: only tables and trees are reports.
    if (!view || !view->model() || qobject_cast<const QListView*>(view))
        throw ExportError(QStringLiteral("Only vsReport style is allowed now"));
    std::unique_ptr<kito::TkitoMemoryDataSet> table = ListViewDataset(*view->model());
    auto* dialog = new TfrmExport(parent);
    kito::TkitoMemoryDataSet* owned = table.release();
    owned->setParent(dialog);
    dialog->SetDataset(owned, title, false);
    dialog->SetIdleCaption(title);
    return openDialog(dialog);
}

TExportAsInsertForm* ExportAsInsert(const QString& tableName, int dialect, kito::TkitoDataSet* dataset,
                                    const QList<fb::ColumnInfo>& columns, QWidget* parent)
{
    auto* dialog = new TExportAsInsertForm(parent);
    dialog->SetDialect(dialect);
    dialog->SetDataset(dataset, columns);
    dialog->SetTableName(tableName);
    return openDialog(dialog);
}

void installExportHooks()
{
    // The clipboard lives in the window layer; the wizard runs this target on the UI thread.
    shell::exportFormats().add({"clipboard", "Windows Clipboard", "", "", 11, [] {
                                    auto writer = std::make_unique<TVClipboardExport>();
                                    writer->SetClipboardText = [](const QString& text) { QGuiApplication::clipboard()->setText(text); };
                                    return writer;
                                }});
    shell::DatasetExportDialogs& dialogs = shell::datasetExportDialogs();
    dialogs.exportData = [](kito::TkitoDataSet* dataset, const QString& title, QWidget* parent) -> QWidget* {
        return ExportDataSet(dataset, title, parent);
    };
    dialogs.exportAsInsert = [](const QString& tableName, int dialect, kito::TkitoDataSet* dataset,
                                const QList<fb::ColumnInfo>& columns, QWidget* parent) -> QWidget* {
        return ExportAsInsert(tableName, dialect, dataset, columns, parent);
    };
    TDataFrame::Hooks& hooks = TDataFrame::hooks();
    hooks.exportData = [](TDataFrame& frame) {
        if (!frame.resultModel() || !frame.resultModel()->isOpen())
            return;
        ResultModelDataset* dataset = gridDataset(frame);
        TfrmExport* dialog = ExportDataSet(dataset, frame.GetExportTitle(), &frame);
        dataset->setParent(dialog);
    };
    hooks.exportAsInsert = [](TDataFrame& frame) {
        if (!frame.resultModel() || !frame.resultModel()->isOpen())
            return;
        ResultModelDataset* dataset = gridDataset(frame);
        const int dialect = frame.database() ? frame.database()->identifierOptions().dialect : 3;
        TExportAsInsertForm* dialog = ExportAsInsert(frame.GetExportTitle(), dialect, dataset, frame.resultModel()->columns(), &frame);
        dataset->setParent(dialog);
    };
}

} // namespace data

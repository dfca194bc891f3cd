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
#include <QApplication>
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

// The dialogs over a grid leave its window usable: the export reads the rows on its own while
// the user goes on with the grid.
template <typename Dialog>
Dialog* openBesideGrid(Dialog* dialog)
{
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    dialog->setWindowModality(Qt::NonModal);
    dialog->show();
    dialog->raise();
    dialog->activateWindow();
    return dialog;
}

// The grid's query, read again to its end on the grid's connection when the export starts. A
// statement that is no SELECT (an EXECUTE PROCEDURE, which must not run twice) gave all its rows
// at once: the grid's own rows go as it shows them, in a dataset the dialog owns.
ExportSource gridSource(TDataFrame& frame, QObject* dialog)
{
    if (frame.resultModel()->selects() || !frame.resultModel()->atEnd())
        return ExportSource::Query(frame.connection(), frame.exportQuery(),
                                   [grid = QPointer<TDataFrame>(&frame)]() -> std::optional<ExportQuery> {
                                       if (!grid || !grid->resultModel() || !grid->resultModel()->isOpen())
                                           return std::nullopt;
                                       return grid->exportQuery();
                                   });
    auto* rows = new ResultModelDataset(*frame.resultModel(), dialog);
    rows->SetRows(frame.shownSourceRows());
    rows->Open();
    return ExportSource::Dataset(rows);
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
    // The wizard writes on a thread of its own; the clipboard is set on the UI thread.
    shell::exportFormats().add({"clipboard", "Windows Clipboard", "", "", 11, [] {
                                    auto writer = std::make_unique<TVClipboardExport>();
                                    writer->SetClipboardText = [](const QString& text) {
                                        QMetaObject::invokeMethod(
                                            qApp, [text] { QGuiApplication::clipboard()->setText(text); },
                                            Qt::QueuedConnection);
                                    };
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
    dialogs.exportListView = [](QAbstractItemView* view, const QString& title, QWidget* parent) -> QWidget* {
        return ExportListView(view, title, parent);
    };
    TDataFrame::Hooks& hooks = TDataFrame::hooks();
    hooks.exportData = [](TDataFrame& frame) {
        if (!frame.resultModel() || !frame.resultModel()->isOpen())
            return;
        auto* dialog = new TfrmExport(&frame);
        dialog->SetSource(gridSource(frame, dialog), frame.GetExportTitle());
        openBesideGrid(dialog);
    };
    hooks.exportAsInsert = [](TDataFrame& frame) {
        if (!frame.resultModel() || !frame.resultModel()->isOpen())
            return;
        const int dialect = frame.database() ? frame.database()->identifierOptions().dialect : 3;
        auto* dialog = new TExportAsInsertForm(&frame);
        dialog->SetDialect(dialect);
        dialog->SetSource(gridSource(frame, dialog), frame.resultModel()->columns().mid(0, frame.resultModel()->columnCount()));
        dialog->SetTableName(frame.GetExportTitle());
        openBesideGrid(dialog);
    };
}

} // namespace data

#pragma once
// The targets a dataset can be exported to. The data layer (and any later one) registers each
// target at start-up; the Export Data wizard lists `exportFormats().all()` by `order` and drives
// the writer the chosen target's factory makes over a dataset: it binds the dataset and the
// file, runs Execute and may ask Stop from the writer's record event. Empty until a target
// registers; windows offer their export commands only while one has.
//
// Registering a target, for example:
//     shell::exportFormats().add({.name = "csv", .caption = "CSV File", .extension = "csv",
//                                 .fileFilter = "CSV files (*.csv)", .order = 5,
//                                 .createWriter = [] { return makeCsvWriter(); }});
// One writer class may serve several targets (text, CSV, DIF and SYLK): each factory returns
// it set up for its target. UI thread only, like every registry.
#include "NamedRegistry.h"

#include <functional>
#include <memory>

class QWidget;

namespace fb {
struct ColumnInfo;
}

namespace kito {
class TkitoDataSet;
}

namespace shell {

// What the wizard needs of every writer; a writer's own options (fonts, styles, page texts)
// are set through its own class. Execute writes every record of the dataset from its first,
// returns true when it ran to its end or was stopped, and throws on a failure.
class ExportWriter {
public:
    virtual ~ExportWriter() = default;
    virtual void SetDataset(kito::TkitoDataSet* dataset) = 0;
    virtual void SetFileName(const QString& fileName) = 0;
    // The encoding of text output; empty is UTF-8.
    virtual void SetCodePage(const QString& codePage) = 0;
    virtual bool Execute() = 0;
    // Ends the export after the current record with a well-formed file.
    virtual void Stop() = 0;
};

struct ExportFormat {
    QString name;       // the key, for settings ("xls", "csv", ...)
    QString caption;    // what the wizard's target list shows ("MS Excel", "CSV File")
    QString extension;  // default file extension without the dot; empty: the target has no file
    QString fileFilter; // for the file dialog, "CSV files (*.csv)"
    int order = 0;      // position in the wizard's list (ascending; ties by registration)
    std::function<std::unique_ptr<ExportWriter>()> createWriter;
};

using ExportFormatRegistry = NamedRegistry<ExportFormat>;

ExportFormatRegistry& exportFormats();

// The export dialogs over a dataset, for windows of layers that cannot reach the data layer
// (a procedure's results). The data layer fills them at start-up; each opens its dialog without
// blocking and answers it (null when it did not open), and the caller parents the dataset to it
// so that the dataset lives as long as the dialog.
struct DatasetExportDialogs {
    std::function<QWidget*(kito::TkitoDataSet* dataset, const QString& title, QWidget* parent)> exportData;
    std::function<QWidget*(const QString& tableName, int dialect, kito::TkitoDataSet* dataset,
                           const QList<fb::ColumnInfo>& columns, QWidget* parent)>
        exportAsInsert;
};

DatasetExportDialogs& datasetExportDialogs();

} // namespace shell

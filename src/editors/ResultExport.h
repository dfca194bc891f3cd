#pragma once
// Writes a result set (column names and rows) into a file through one of the export formats
// registered with the shell. The file is replaced whole or left as it was.
#include <QList>
#include <QStringList>
#include <QVariantList>

#include <memory>

namespace shell {
struct ExportFormat;
}

namespace kito {
class TkitoMemoryDataSet;
}

namespace editors {

// The rows as a read-only dataset, open on its first record; each field's type is the kind of
// its column's first value that is not NULL.
std::unique_ptr<kito::TkitoMemoryDataSet> RowsDataset(const QStringList& columns, const QList<QVariantList>& rows);

// False with the reason in `error` when the format cannot write or the file cannot be saved.
bool ExportRowsToFile(const shell::ExportFormat& format, const QString& fileName, const QStringList& columns,
                      const QList<QVariantList>& rows, QString* error = nullptr);
// The registered format whose file filter is `filter`; null when none is.
const shell::ExportFormat* ExportFormatOfFilter(const QString& filter);
// The file filters of the registered formats, in their order, for a file dialog.
QStringList ExportFileFilters();

} // namespace editors

#pragma once
// The formats a data grid or result set can be exported to. An export layer registers each
// format at start-up; the export dialog lists `exportFormats().all()` and writes through the
// writer the chosen format's factory makes. Empty until a format registers.
#include "NamedRegistry.h"

#include <QVariantList>
#include <functional>
#include <memory>

class QIODevice;

namespace shell {

// Writes one result set into a device: the column names, then the rows, then the end.
// Throws on a failed write; the export dialog reports it.
class ExportWriter {
public:
    virtual ~ExportWriter() = default;
    virtual void begin(const QStringList& columns) = 0;
    virtual void writeRow(const QVariantList& values) = 0;
    virtual void finish() = 0;
};

struct ExportFormat {
    QString name;       // the key, for settings ("csv", "html", ...)
    QString caption;    // what the export dialog shows
    QString fileFilter; // for the file dialog, "CSV files (*.csv)"
    std::function<std::unique_ptr<ExportWriter>(QIODevice& output)> createWriter;
};

using ExportFormatRegistry = NamedRegistry<ExportFormat>;

ExportFormatRegistry& exportFormats();

} // namespace shell

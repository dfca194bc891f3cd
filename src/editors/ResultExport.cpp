#include "ResultExport.h"

#include "shell/ExportFormatRegistry.h"

#include <QSaveFile>

#include <exception>

namespace editors {

bool ExportRowsToFile(const shell::ExportFormat& format, const QString& fileName, const QStringList& columns,
                      const QList<QVariantList>& rows, QString* error)
{
    const auto fail = [error](const QString& text) {
        if (error)
            *error = text;
        return false;
    };
    if (!format.createWriter)
        return fail(QStringLiteral("The export format \"%1\" cannot write files.").arg(format.caption));
    QSaveFile file(fileName);
    if (!file.open(QIODevice::WriteOnly))
        return fail(QStringLiteral("Cannot write %1: %2").arg(fileName, file.errorString()));
    try {
        const std::unique_ptr<shell::ExportWriter> writer = format.createWriter(file);
        if (!writer)
            return fail(QStringLiteral("The export format \"%1\" cannot write files.").arg(format.caption));
        writer->begin(columns);
        for (const QVariantList& row : rows)
            writer->writeRow(row);
        writer->finish();
    } catch (const std::exception& failure) {
        file.cancelWriting();
        return fail(QStringLiteral("The export to %1 failed and the file stays as it was: %2")
                        .arg(fileName, QString::fromUtf8(failure.what())));
    }
    if (!file.commit())
        return fail(QStringLiteral("The file %1 was not saved and stays as it was: %2").arg(fileName, file.errorString()));
    return true;
}

const shell::ExportFormat* ExportFormatOfFilter(const QString& filter)
{
    for (const shell::ExportFormat& format : shell::exportFormats().all())
        if (format.fileFilter == filter)
            return &format;
    return nullptr;
}

QStringList ExportFileFilters()
{
    QStringList filters;
    for (const shell::ExportFormat& format : shell::exportFormats().all())
        filters << format.fileFilter;
    return filters;
}

} // namespace editors

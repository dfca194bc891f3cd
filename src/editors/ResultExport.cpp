#include "ResultExport.h"

#include "shell/ExportFormatRegistry.h"

#include "kito/TkitoMemoryDataSet.h"

#include <QFileInfo>
#include <QTemporaryFile>

#include <exception>
#include <filesystem>

namespace editors {

namespace {

// The field type a column's values ask for: that of its first non-null value.
kito::TFieldType columnType(const QList<QVariantList>& rows, qsizetype column)
{
    for (const QVariantList& row : rows) {
        const QVariant value = row.value(column);
        if (value.isNull())
            continue;
        switch (value.typeId()) {
        case QMetaType::Int:
        case QMetaType::Short:
            return kito::TFieldType::ftInteger;
        case QMetaType::LongLong:
        case QMetaType::UInt:
        case QMetaType::ULongLong:
            return kito::TFieldType::ftLargeint;
        case QMetaType::Double:
        case QMetaType::Float:
            return kito::TFieldType::ftFloat;
        case QMetaType::Bool:
            return kito::TFieldType::ftBoolean;
        case QMetaType::QDate:
            return kito::TFieldType::ftDate;
        case QMetaType::QTime:
            return kito::TFieldType::ftTime;
        case QMetaType::QDateTime:
            return kito::TFieldType::ftDateTime;
        case QMetaType::QByteArray:
            return kito::TFieldType::ftBlob;
        default:
            return kito::TFieldType::ftString;
        }
    }
    return kito::TFieldType::ftString;
}

} // namespace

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
    // The writer fills a file beside the target, which replaces the target only once complete.
    QTemporaryFile scratch(QFileInfo(fileName).absolutePath() + QStringLiteral("/.export-XXXXXX"));
    if (!scratch.open())
        return fail(QStringLiteral("Cannot write %1: %2").arg(fileName, scratch.errorString()));
    scratch.close();
    try {
        QList<kito::TkitoFieldDef> fields;
        for (qsizetype column = 0; column < columns.size(); ++column)
            fields.append({.name = columns[column], .type = columnType(rows, column)});
        kito::TkitoMemoryDataSet dataset(fields);
        for (const QVariantList& row : rows)
            dataset.AppendRecord(row);
        dataset.Open();
        const std::unique_ptr<shell::ExportWriter> writer = format.createWriter();
        if (!writer)
            return fail(QStringLiteral("The export format \"%1\" cannot write files.").arg(format.caption));
        writer->SetDataset(&dataset);
        writer->SetFileName(scratch.fileName());
        writer->Execute();
    } catch (const std::exception& failure) {
        return fail(QStringLiteral("The export to %1 failed and the file stays as it was: %2")
                        .arg(fileName, QString::fromUtf8(failure.what())));
    }
    std::error_code renameError;
    std::filesystem::rename(QFile::encodeName(scratch.fileName()).toStdString(),
                            QFile::encodeName(fileName).toStdString(), renameError);
    if (renameError)
        return fail(QStringLiteral("The file %1 was not saved and stays as it was: %2")
                        .arg(fileName, QString::fromStdString(renameError.message())));
    scratch.setAutoRemove(false);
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

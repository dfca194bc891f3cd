#include "ResultExport.h"

#include "shell/ExportFormatRegistry.h"

#include "kito/FileReplacement.h"
#include "kito/TkitoMemoryDataSet.h"

#include <exception>

namespace editors {

namespace {

// The field type a column's values ask for: the kind of its first value that is not NULL.
kito::TFieldType fieldTypeOf(const QList<QVariantList>& rows, int column)
{
    for (const QVariantList& row : rows) {
        if (column >= row.size() || row[column].isNull())
            continue;
        switch (row[column].typeId()) {
        case QMetaType::Bool: return kito::TFieldType::ftBoolean;
        case QMetaType::Short:
        case QMetaType::Int: return kito::TFieldType::ftInteger;
        case QMetaType::LongLong:
        case QMetaType::UInt:
        case QMetaType::ULongLong: return kito::TFieldType::ftLargeint;
        case QMetaType::Double:
        case QMetaType::Float: return kito::TFieldType::ftFloat;
        case QMetaType::QDate: return kito::TFieldType::ftDate;
        case QMetaType::QTime: return kito::TFieldType::ftTime;
        case QMetaType::QDateTime: return kito::TFieldType::ftDateTime;
        case QMetaType::QByteArray: return kito::TFieldType::ftBlob;
        default: return kito::TFieldType::ftString;
        }
    }
    return kito::TFieldType::ftString;
}

} // namespace

std::unique_ptr<kito::TkitoMemoryDataSet> RowsDataset(const QStringList& columns, const QList<QVariantList>& rows)
{
    QList<kito::TkitoFieldDef> fields;
    for (int column = 0; column < columns.size(); ++column)
        fields.append({.name = columns[column], .type = fieldTypeOf(rows, column)});
    auto dataset = std::make_unique<kito::TkitoMemoryDataSet>(fields);
    for (const QVariantList& row : rows)
        dataset->AppendRecord(row);
    dataset->SetReadOnly(true);
    dataset->Open();
    return dataset;
}

bool ExportRowsToFile(const shell::ExportFormat& format, const QString& fileName, const QStringList& columns,
                      const QList<QVariantList>& rows, QString* error)
{
    const auto fail = [error](const QString& text) {
        if (error)
            *error = text;
        return false;
    };
    if (!format.createWriter || format.extension.isEmpty())
        return fail(QStringLiteral("The export format \"%1\" cannot write files.").arg(format.caption));
    const std::unique_ptr<kito::TkitoMemoryDataSet> dataset = RowsDataset(columns, rows);

    // The writer fills a file of its own beside the target, under a hidden name, which replaces
    // the target only once it is complete: a failure leaves the old file as it was, and a program
    // killed meanwhile leaves no file in sight but the user's. A link is written through: the
    // copy is made beside the file it leads to.
    kito::StagedFile partial(fileName);
    if (!partial.error().isEmpty())
        return fail(QStringLiteral("Cannot write %1: %2").arg(fileName, partial.error()));
    try {
        const std::unique_ptr<shell::ExportWriter> writer = format.createWriter();
        if (!writer)
            return fail(QStringLiteral("The export format \"%1\" cannot write files.").arg(format.caption));
        writer->SetDataset(dataset.get());
        writer->SetFileName(partial.path());
        writer->SetCodePage({});
        writer->Execute();
    } catch (const std::exception& failure) {
        return fail(QStringLiteral("The export to %1 failed and the file stays as it was: %2")
                        .arg(fileName, QString::fromUtf8(failure.what())));
    }
    // A replaced file keeps its mode and owner; a new one gets the usual mode.
    if (const QString replaced = partial.commit(); !replaced.isEmpty())
        return fail(QStringLiteral("The file %1 was not saved and stays as it was: %2").arg(fileName, replaced));
    return true;
}

const shell::ExportFormat* ExportFormatOfFilter(const QString& filter)
{
    for (const shell::ExportFormat& format : shell::exportFormats().all())
        if (format.fileFilter == filter && !format.extension.isEmpty())
            return &format;
    return nullptr;
}

QStringList ExportFileFilters()
{
    QStringList filters;
    for (const shell::ExportFormat& format : shell::exportFormats().all()) {
        // Targets without a file (the clipboard) are not offered by a file dialog.
        if (!format.extension.isEmpty())
            filters << format.fileFilter;
    }
    return filters;
}

} // namespace editors

/*
 * Both functions build a memory dataset in the same order: field definitions, records, then
 * read-only and open. Values are appended by position, so they must keep the order of the
 * definitions.
 */
#include "ExportDatasets.h"

#include <QAbstractItemModel>

namespace data {

std::unique_ptr<kito::TkitoMemoryDataSet> CopyDataset(kito::TkitoDataSet& source)
{
    QList<kito::TkitoFieldDef> definitions;
    for (int index = 0; index < source.FieldCount(); ++index) {
        const kito::TkitoField& field = *source.Field(index);
        definitions.append({field.FieldName(), field.DataType(), field.Size(), field.Precision(), field.Scale(), field.Required()});
    }
    auto copy = std::make_unique<kito::TkitoMemoryDataSet>(definitions);
    // Moves the source's own cursor, and nothing here puts it back: a caller that needs its
    // position must save it first.
    source.First();
    QList<QVariant> values;
    while (!source.Eof()) {
        values.clear();
        for (int index = 0; index < source.FieldCount(); ++index)
            values << source.FieldValue(index);
        copy->AppendRecord(values);
        source.Next();
    }
    copy->SetReadOnly(true);
    copy->Open();
    return copy;
}

std::unique_ptr<kito::TkitoMemoryDataSet> ListViewDataset(const QAbstractItemModel& model)
{
    const int columns = model.columnCount();
    const int rows = model.rowCount();
    QList<kito::TkitoFieldDef> definitions;
    for (int column = 0; column < columns; ++column) {
        int longest = 1;
        // The size belongs to the definition, so all rows are measured before any is copied. A
        // column of empty texts keeps size 1. Rows that a lazily loading model has not fetched yet
        // are not in rowCount and so are left out.
        for (int row = 0; row < rows; ++row)
            longest = std::max(longest, int(model.index(row, column).data(Qt::DisplayRole).toString().size()));
        definitions.append({model.headerData(column, Qt::Horizontal, Qt::DisplayRole).toString(), kito::TFieldType::ftString, longest});
    }
    auto dataset = std::make_unique<kito::TkitoMemoryDataSet>(definitions);
    for (int row = 0; row < rows; ++row) {
        QList<QVariant> values;
        for (int column = 0; column < columns; ++column)
            values << model.index(row, column).data(Qt::DisplayRole).toString();
        dataset->AppendRecord(values);
    }
    dataset->SetReadOnly(true);
    dataset->Open();
    return dataset;
}

} // namespace data

/*
 * Holds either a query with its connection or a borrowed dataset, and makes an ExportRun from it
 * on demand. The query given at the start fixes the fields, while MakeRun asks for the current one
 * to get its filters and order. Connection and dataset are guarded pointers, so a source whose
 * object was destroyed becomes invalid instead of dangling.
 */
#include "ExportSource.h"

#include "ExportDatasets.h"
#include "ExportError.h"
#include "ExportRun.h"
#include "FieldDefinition.h"
#include "model/BackgroundConnection.h"

namespace data {

ExportSource ExportSource::Query(model::BackgroundConnection* connection, ExportQuery query,
                                 std::function<std::optional<ExportQuery>()> current)
{
    ExportSource source;
    source.m_isQuery = true;
    source.m_connection = connection;
    source.m_query = std::move(query);
    source.m_current = std::move(current);
    return source;
}

ExportQuery ExportSource::queryNow() const
{
    if (!m_current)
        return m_query;
    const std::optional<ExportQuery> now = m_current();
    if (!now)
        throw ExportError(QStringLiteral("The grid is closed: open the data again to export it."));
    // The source is compared and not the sql, so a grid that was only sorted anew still passes. Of
    // the parameters only their number counts, so new values are accepted and used.
    if (now->source != m_query.source || now->parameters.size() != m_query.parameters.size()
        || !SameResultColumns(now->columns, m_query.columns) || now->shownColumns != m_query.shownColumns)
        throw ExportError(QStringLiteral("The grid shows another statement now: open Export Data again to export it."));
    return *now;
}

ExportSource ExportSource::Dataset(kito::TkitoDataSet* dataset)
{
    ExportSource source;
    source.m_dataset = dataset;
    return source;
}

model::BackgroundConnection* ExportSource::Connection() const
{
    return m_connection.data();
}

bool ExportSource::IsValid() const
{
    // The flag decides, not the pointers: a query whose connection is gone is an invalid query,
    // and a default source is an invalid dataset.
    return m_isQuery ? !m_connection.isNull() : !m_dataset.isNull();
}

QList<kito::TkitoFieldDef> ExportSource::Fields() const
{
    QList<kito::TkitoFieldDef> fields;
    if (m_isQuery) {
        // The second bound covers a shownColumns larger than the list of columns.
        for (int column = 0; column < m_query.shownColumns && column < m_query.columns.size(); ++column)
            fields << FieldDefinitionOf(m_query.columns[column]);
    } else if (m_dataset) {
        for (int index = 0; index < m_dataset->FieldCount(); ++index) {
            const kito::TkitoField& field = *m_dataset->Field(index);
            fields.append({field.FieldName(), field.DataType(), field.Size(), field.Precision(), field.Scale(), field.Required()});
        }
    }
    return fields;
}

QList<fb::ColumnInfo> ExportSource::Columns() const
{
    return m_isQuery ? m_query.columns.mid(0, m_query.shownColumns) : QList<fb::ColumnInfo>();
}

std::unique_ptr<ExportRun> ExportSource::MakeRun(const QStringList& chosenFields, QObject* parent) const
{
    if (!m_isQuery) {
        if (!m_dataset)
            throw ExportError(QStringLiteral("Dataset not assigned!"));
        if (!m_dataset->Active())
            throw ExportError(QStringLiteral("Dataset not active!"));
        // The run owns the copy, so its thread never touches the borrowed dataset.
        return std::make_unique<ExportRun>(CopyDataset(*m_dataset), parent);
    }
    if (!m_connection)
        throw ExportError(QStringLiteral("The grid's connection is closed: open the data again to export it."));
    // The grid's filters and order when the run starts, not when the dialog opened.
    const ExportQuery query = queryNow();
    // BLOB contents are read for the BLOB fields chosen, and for the text BLOBs the filters look at.
    QList<int> blobs;
    // The fields come from the first query and the columns from the current one; queryNow has
    // checked that both have the same layout, so one index serves both.
    const QList<kito::TkitoFieldDef> fields = Fields();
    for (int column = 0; column < fields.size(); ++column) {
        const bool blob = IsBlobColumn(query.columns[column]);
        const bool chosen = chosenFields.contains(fields[column].name, Qt::CaseInsensitive);
        // With columns ID, NOTE (text BLOB) and PHOTO (binary BLOB), choosing PHOTO and filtering
        // on NOTE gives 1 and 2. A filter on PHOTO alone would not bring its contents.
        const bool filtered = query.columns[column].isTextBlob() && query.filterColumns.contains(column);
        if (blob && (chosen || filtered))
            blobs << column;
    }
    return std::make_unique<ExportRun>(m_connection.data(), query, blobs, parent);
}

} // namespace data

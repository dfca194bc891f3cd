#include "ExtractTableRows.h"

#include "ExtractDataWriter.h"
#include "ExtractNameFormat.h"
#include "FieldTypeToSQL.h"

namespace model {

ExtractTableRows::ExtractTableRows(fb::Attachment& attachment, fb::Transaction& transaction,
                                   const ExtractRelation& table, int dialect)
    : m_statement(attachment), m_columns(ExtractDataWriter::writtenColumns(table))
{
    if (m_columns.empty())
        return;
    QStringList names;
    for (const ExtractColumn* column : m_columns)
        names << ExtractNameFormat::format(column->name, dialect);
    m_statement.prepare(transaction, QStringLiteral("SELECT ") + names.join(QStringLiteral(", "))
                                         + QStringLiteral(" FROM ") + ExtractNameFormat::format(table.name, dialect));
    m_statement.execute(transaction);
}

bool ExtractTableRows::next(std::vector<ExtractValue>& values)
{
    if (m_columns.empty() || !m_statement.fetch())
        return false;
    values.resize(m_columns.size());
    for (size_t i = 0; i < m_columns.size(); ++i)
        values[i] = value(int(i));
    return true;
}

ExtractValue ExtractTableRows::value(int column) const
{
    if (m_statement.isNull(column))
        return {};
    const TjxFieldInfo& field = m_columns[size_t(column)]->field;
    switch (field.fieldType) {
    case FieldType::SmallInt:
    case FieldType::Integer:
    case FieldType::BigInt:
        if (field.scale < 0)
            return *m_statement.getNumeric(column);
        return *m_statement.getInt64(column);
    case FieldType::Float:
    case FieldType::DFloat:
    case FieldType::Double:
        return *m_statement.getDouble(column);
    case FieldType::Boolean:
        return *m_statement.getBool(column);
    case FieldType::Date:
        return *m_statement.getDate(column);
    case FieldType::Time:
        return *m_statement.getTime(column);
    case FieldType::Timestamp:
        return *m_statement.getTimestamp(column);
    default:
        if (m_statement.column(column).isBinaryText())
            return *m_statement.getBytes(column);
        return *m_statement.getString(column);
    }
}

} // namespace model

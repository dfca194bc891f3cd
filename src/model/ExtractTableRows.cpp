/*
 * Streams a table's rows through one SELECT that the constructor prepares and executes; next()
 * then fetches a row per call and has value() convert each column. The select list, m_columns and
 * m_codecs run in parallel, so a single index finds the statement column, its catalogue field and
 * its codec. A table with no written columns gets no statement, and next() answers false at once.
 * The column pointers are followed for every row, so what they point to must outlive the reader.
 */
#include "ExtractTableRows.h"

#include "ExtractDataWriter.h"
#include "ExtractNameFormat.h"
#include "ServerType.h"

namespace model {

ExtractTableRows::ExtractTableRows(fb::Attachment& attachment, fb::Transaction& transaction,
                                   const ExtractRelation& table, int dialect)
    : m_statement(attachment), m_columns(ExtractDataWriter::writtenColumns(table))
{
    if (m_columns.empty())
        return;
    QStringList names;
    for (const ExtractColumn* column : m_columns) {
        const QString columnName = ExtractNameFormat::format(column->name, dialect);
        const TjxFieldInfo& field = column->field;
        // A wide single-byte column may not fit the connection's set (a VARCHAR(9000) of WIN1252
        // over UTF8 exceeds the longest string): it is read as its bytes and decoded here.
        const auto type = ServerType(field.fieldType);
        const bool text = type == ServerType::Char || type == ServerType::VarChar;
        const bool singleByte = field.characterLength > 0 && field.fieldLength == field.characterLength;
        const bool special = field.characterSetName.isEmpty() || field.characterSetName == QLatin1String("NONE")
                             || field.characterSetName == QLatin1String("OCTETS");
        // The factor 4 is the most bytes a character takes in UTF8. VARCHAR(8191) gives 32764 and
        // is read as text; VARCHAR(8192) gives 32768, exceeds the limit and is cast.
        if (text && singleByte && !special && field.fieldLength * 4 > MaximumStringBytes) {
            m_codecs.emplace_back(std::in_place, field.characterSetName);
            names << QStringLiteral("CAST(%1 AS %2(%3) CHARACTER SET OCTETS)")
                         .arg(columnName,
                              type == ServerType::Char ? QStringLiteral("CHAR") : QStringLiteral("VARCHAR"),
                              QString::number(field.fieldLength));
        } else {
            // The empty entry keeps m_codecs in step with m_columns.
            m_codecs.emplace_back();
            names << columnName;
        }
    }
    m_statement.prepare(transaction, QStringLiteral("SELECT ") + names.join(QStringLiteral(", "))
                                         + QStringLiteral(" FROM ") + ExtractNameFormat::format(table.name, dialect));
    m_statement.execute(transaction);
}

bool ExtractTableRows::next(std::vector<ExtractValue>& values)
{
    // The emptiness test must come first, because without columns the statement was never
    // prepared.
    if (m_columns.empty() || !m_statement.fetch())
        return false;
    values.resize(m_columns.size());
    for (size_t i = 0; i < m_columns.size(); ++i)
        values[i] = value(int(i));
    return true;
}

ExtractValue ExtractTableRows::value(int column) const
{
    // The getters below are dereferenced unchecked, which relies on NULL having been answered
    // here.
    if (m_statement.isNull(column))
        return {};
    const TjxFieldInfo& field = m_columns[size_t(column)]->field;
    switch (ServerType(field.fieldType)) {
    case ServerType::SmallInt:
    case ServerType::Integer:
    case ServerType::BigInt:
        if (field.scale < 0)
            return *m_statement.getNumeric(column);
        return *m_statement.getInt64(column);
    case ServerType::Float:
    case ServerType::DFloat:
    case ServerType::Double:
        return *m_statement.getDouble(column);
    case ServerType::Boolean:
        return *m_statement.getBool(column);
    case ServerType::Date:
        return *m_statement.getDate(column);
    case ServerType::Time:
        return *m_statement.getTime(column);
    case ServerType::Timestamp:
        return *m_statement.getTimestamp(column);
    case ServerType::Blob:
        if (field.subType == 1)
            return *m_statement.getString(column);
        return *m_statement.getBytes(column);
    default:
        // The codec is asked first: its column was cast to OCTETS, yet its bytes are text that
        // still needs decoding.
        if (const auto& codec = m_codecs[size_t(column)])
            return codec->decode(*m_statement.getBytes(column));
        if (m_statement.column(column).isBinaryText())
            return *m_statement.getBytes(column);
        return *m_statement.getString(column);
    }
}

} // namespace model

/*
 * Walks the rows of a prepared statement forward, with one current row at a time. Open, First and
 * Refresh go through run(), which executes and fetches the first row; Next fetches the others and
 * closes the cursor at the end. A set m_eof therefore also means that there is no row to read, and
 * both value methods test it before touching the statement. The statement is borrowed: running or
 * closing it elsewhere while the dataset is active would upset the position kept here.
 */
#include "StatementDataset.h"

#include "FieldDefinition.h"
#include "fb/Statement.h"

namespace data {

namespace {

using kito::TFieldType;

// NULL becomes an invalid QVariant, the same result FieldValue gives when there is no current row.
template <typename T>
QVariant optionalValue(const std::optional<T>& value)
{
    return value ? QVariant::fromValue(*value) : QVariant();
}

} // namespace

StatementDataset::StatementDataset(fb::Statement& statement, QObject* parent)
    : ReadOnlyDataset(QStringLiteral("the dataset reads its rows forward only"), parent), m_statement(statement)
{
}

StatementDataset::~StatementDataset()
{
    // An exception leaving a destructor would end the program, hence closeQuietly here and not the
    // close() used elsewhere.
    if (m_statement.isOpen())
        m_statement.closeQuietly();
}

void StatementDataset::Open()
{
    if (Active())
        return;
    QList<kito::TkitoFieldDef> definitions;
    for (int column = 0; column < m_statement.columnCount(); ++column)
        definitions << FieldDefinitionOf(m_statement.column(column));
    SetFieldDefs(definitions);
    // The state changes only after run(), so an exception from the query does not leave the
    // dataset in browse state.
    run();
    SetState(kito::TDataSetState::dsBrowse);
    emit dataChanged(-1);
}

void StatementDataset::Close()
{
    if (!Active())
        return;
    // The cursor may be closed already: run() and Next() close it when the rows end.
    if (m_statement.isOpen())
        m_statement.close();
    m_recordNumber = 0;
    m_bof = m_eof = true;
    SetState(kito::TDataSetState::dsInactive);
}

void StatementDataset::run()
{
    if (m_statement.isOpen())
        m_statement.close();
    m_statement.execute();
    m_bof = true;
    // The first fetch happens here to learn whether there are rows at all: an empty result gives
    // m_eof with record number 0, and its cursor is closed at once.
    m_eof = !m_statement.fetch();
    m_recordNumber = m_eof ? 0 : 1;
    if (m_eof)
        m_statement.close();
}

void StatementDataset::First()
{
    if (!Active())
        refuse("move to the first record of a closed dataset");
    // Row 1 and an empty result (number 0) need no new run. A one-row result that was read through
    // also has number 1, but m_eof is set and its row is gone, so the statement must run again.
    if (m_recordNumber <= 1 && !(m_eof && m_recordNumber == 1))
        return;
    run();
    emit dataChanged(-1);
}

void StatementDataset::Prior()
{
    refuse("move back");
}

void StatementDataset::Next()
{
    if (!Active() || m_eof)
        return;
    if (m_statement.fetch()) {
        ++m_recordNumber;
        m_bof = false;
    } else {
        // The record number is left alone: after three rows RecNo() stays 3 while Eof() is true.
        m_eof = true;
        // The server's cursor goes as soon as the last row is read.
        m_statement.close();
    }
    emit dataChanged(-1);
}

void StatementDataset::Last()
{
    // Ends past the last row, not on it, so FieldValue then returns nothing.
    while (Active() && !m_eof)
        Next();
}

void StatementDataset::Refresh()
{
    if (!Active())
        return;
    // Starts over at the first row; the former position is not restored.
    run();
    emit dataChanged(-1);
}

QVariant StatementDataset::FieldValue(int index) const
{
    if (!Active() || m_eof)
        return {};
    switch (Field(index)->DataType()) {
    case TFieldType::ftSmallint:
    case TFieldType::ftInteger:
    case TFieldType::ftLargeint: return optionalValue(m_statement.getInt64(index));
    case TFieldType::ftBCD: {
        const auto number = m_statement.getNumeric(index);
        return number ? QVariant::fromValue(*number) : QVariant();
    }
    case TFieldType::ftFloat: return optionalValue(m_statement.getDouble(index));
    case TFieldType::ftBoolean: return optionalValue(m_statement.getBool(index));
    case TFieldType::ftDate: return optionalValue(m_statement.getDate(index));
    case TFieldType::ftTime: {
        const auto time = m_statement.getTime(index);
        return time ? QVariant(time->toQTime()) : QVariant();
    }
    case TFieldType::ftDateTime: {
        const auto timestamp = m_statement.getTimestamp(index);
        // UTC: the value has no zone, and a local one would move a time inside a daylight-saving gap.
        return timestamp ? QVariant(QDateTime(timestamp->date, timestamp->time.toQTime(), Qt::UTC)) : QVariant();
    }
    case TFieldType::ftBlob: return optionalValue(m_statement.getBytes(index));
    default: return optionalValue(m_statement.getString(index));
    }
}

QVariant StatementDataset::ExactValue(int index) const
{
    if (!Active() || m_eof)
        return {};
    const TFieldType type = Field(index)->DataType();
    const fb::ColumnInfo& column = m_statement.column(index);
    // QTime stops at milliseconds, so FieldValue would lose the fourth decimal of a time; these
    // types take the statement's own value instead.
    if (type == TFieldType::ftTime || type == TFieldType::ftDateTime || column.isBinaryText())
        return m_statement.value(index);
    // A NONE column keeps whatever bytes were stored: bytes that are no text in the connection's
    // set go out as they are, not as the replacement characters their text shows.
    if (column.isText() && (column.subType & 0xFF) == 0 && !m_statement.textReadsBack(index))
        return *m_statement.getBytes(index);
    return FieldValue(index);
}

} // namespace data

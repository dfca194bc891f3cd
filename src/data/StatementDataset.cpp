#include "StatementDataset.h"

#include "fb/Statement.h"
#include "kito/KitoError.h"

namespace data {

namespace {

using kito::TFieldType;

int bytesPerCharacter(int characterSet)
{
    switch (characterSet) {
    case 3: return 3; // UNICODE_FSS
    case 4: return 4; // UTF8
    default: return 1;
    }
}

kito::TkitoFieldDef definitionOf(const fb::ColumnInfo& column)
{
    kito::TkitoFieldDef definition;
    definition.name = column.alias.isEmpty() ? column.name : column.alias;
    definition.required = !column.nullable;
    if (column.isScaledInteger()) {
        definition.type = TFieldType::ftBCD;
        definition.precision = column.sqlType == SQL_SHORT ? 4 : column.sqlType == SQL_LONG ? 9 : 18;
        definition.scale = -column.scale;
        return definition;
    }
    switch (column.sqlType) {
    case SQL_SHORT: definition.type = TFieldType::ftSmallint; break;
    case SQL_LONG: definition.type = TFieldType::ftInteger; break;
    case SQL_INT64: definition.type = TFieldType::ftLargeint; break;
    case SQL_FLOAT:
    case SQL_DOUBLE:
    case SQL_D_FLOAT: definition.type = TFieldType::ftFloat; break;
    case SQL_BOOLEAN: definition.type = TFieldType::ftBoolean; break;
    case SQL_TYPE_DATE: definition.type = TFieldType::ftDate; break;
    case SQL_TYPE_TIME: definition.type = TFieldType::ftTime; break;
    case SQL_TIMESTAMP: definition.type = TFieldType::ftDateTime; break;
    case SQL_TEXT:
    case SQL_VARYING:
        definition.type = TFieldType::ftString;
        definition.size = column.length / bytesPerCharacter(column.subType & 0xFF);
        break;
    case SQL_BLOB: definition.type = column.isTextBlob() ? TFieldType::ftMemo : TFieldType::ftBlob; break;
    default: definition.type = TFieldType::ftUnknown; break;
    }
    return definition;
}

template <typename T>
QVariant optionalValue(const std::optional<T>& value)
{
    return value ? QVariant::fromValue(*value) : QVariant();
}

} // namespace

StatementDataset::StatementDataset(fb::Statement& statement, QObject* parent)
    : TkitoDataSet(parent), m_statement(statement)
{
}

StatementDataset::~StatementDataset()
{
    if (m_statement.isOpen())
        m_statement.closeQuietly();
}

void StatementDataset::Open()
{
    if (Active())
        return;
    QList<kito::TkitoFieldDef> definitions;
    for (int column = 0; column < m_statement.columnCount(); ++column)
        definitions << definitionOf(m_statement.column(column));
    SetFieldDefs(definitions);
    run();
    SetState(kito::TDataSetState::dsBrowse);
    emit dataChanged(-1);
}

void StatementDataset::Close()
{
    if (!Active())
        return;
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
    m_eof = !m_statement.fetch();
    m_recordNumber = m_eof ? 0 : 1;
    if (m_eof)
        m_statement.close();
}

void StatementDataset::refuse(const char* action) const
{
    throw kito::KitoError(QStringLiteral("Cannot %1: the dataset reads its rows forward only").arg(QLatin1String(action)));
}

void StatementDataset::First()
{
    if (!Active())
        refuse("move to the first record of a closed dataset");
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
        m_eof = true;
        // The server's cursor goes as soon as the last row is read.
        m_statement.close();
    }
    emit dataChanged(-1);
}

void StatementDataset::Last()
{
    while (Active() && !m_eof)
        Next();
}

void StatementDataset::Insert() { refuse("insert"); }
void StatementDataset::Delete() { refuse("delete"); }
void StatementDataset::Edit() { refuse("edit"); }
void StatementDataset::Post() { refuse("post"); }
void StatementDataset::Cancel() {}

void StatementDataset::Refresh()
{
    if (!Active())
        return;
    run();
    emit dataChanged(-1);
}

void StatementDataset::SetFieldValue(int, const QVariant&)
{
    refuse("change a value");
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
        return number ? QVariant(number->toString()) : QVariant();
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

} // namespace data

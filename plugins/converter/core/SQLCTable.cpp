/*
 * Models a table from an ODBC catalogue and carries it into Firebird. Construction reads the
 * columns before the key and indexes, whose rows name those columns. Preparation settles types,
 * auto-increment and index rules; copying then streams source rows through a callback that
 * converts values field by field. A value that cannot be converted refuses its record, not the
 * whole table.
 */
#include "core/SQLCTable.h"

#include "core/ConversionHost.h"
#include "core/ConverterError.h"
#include "core/IBTargetWriter.h"
#include "core/SQLField.h"

#include "fb/TextCodec.h"

namespace converter {

TSQLCTable::TSQLCTable(ConversionContext& context, OdbcCatalog& catalog, const OdbcTable& table, const QString& name)
    : TConvertTable(context), m_catalog(catalog), m_table(table), m_name(name)
{
    // Field order follows the catalogue's columns, and CopyData later matches values to fields by
    // that position.
    for (const OdbcColumn& column : catalog.columns(table))
        AddField(std::make_unique<TSQLField>(context, column));
    ReadIndexes();
}

// The primary key comes first; an index under the key's own name is the key.
void TSQLCTable::ReadIndexes()
{
    QList<IndexColumnRow> rows;
    const OdbcPrimaryKey key = m_catalog.primaryKey(m_table);
    // An unnamed key of a table Orders becomes PK_Orders. A table without key columns adds no key
    // row.
    const QString keyName = key.name.isEmpty() ? QStringLiteral("PK_") + GetSrcName() : key.name;
    for (const QString& column : key.columns)
        rows << IndexColumnRow{keyName, column, 0, true, true, true};
    // The comparison uses the catalogue's key name, not the made-up one, so with an unnamed key
    // all index rows are kept.
    for (const OdbcIndexColumn& column : m_catalog.indexes(m_table))
        if (key.name.isEmpty() || column.index != key.name)
            rows << IndexColumnRow{column.index, column.column, 1, column.unique, true, column.ascending};
    AddIndexRows(rows);
}

QString TSQLCTable::ReadDescription() { return m_catalog.description(m_table); }

void TSQLCTable::Prepare(DatabaseKind kind)
{
    if (!Convert)
        return;
    if (kind != DatabaseKind::InterBase)
        ThrowInvalidTarget();
    TConvertTable::Prepare(kind);
    // The cast holds because the constructor adds only TSQLField objects.
    for (int i = 0; i < FieldCount(); ++i)
        GetField(i)->AutoInc = static_cast<const TSQLField*>(GetField(i))->column().autoIncrement;
    ApplyIndexRules();
}

void TSQLCTable::CreateTable() { CreateIBTable(*this, context(), true); }

void TSQLCTable::AlterTable() { AlterIBTable(*this, context()); }

namespace {

// A bit goes into a text column as "1" or "0"; everything else as the driver gave it. Text of a
// date or time column is what the reader could not read as one ("now", a zone, a day number):
// the server would read some of it as another moment, so its record is refused.
fb::ParameterValue ValueOf(const fb::ParameterValue& value, const TSQLField& field)
{
    const int kind = ADOTypeOfODBC(field.column());
    const int targetType = field.IBType();
    const bool moment = targetType == 12 || targetType == 13 || targetType == 35;
    // Both sides must be date or time types: text from a character column passes through
    // unchanged.
    if (const auto* text = std::get_if<QString>(&value.storage());
        text && moment && (kind == 133 || kind == 134 || kind == 135))
        throw ConverterError(QStringLiteral("The value %1 of the field %2 is no date or time the column %3 keeps.")
                                 .arg(fb::TextCodec::shownValue(*text), field.GetSrcName(), field.ShownDstName()));
    const auto* bit = std::get_if<bool>(&value.storage());
    const int type = field.IBType();
    // Other targets, such as SMALLINT, receive the bool itself.
    if (bit && (type == 14 || type == 37 || type == 261))
        return *bit ? QStringLiteral("1") : QStringLiteral("0");
    return value;
}

} // namespace

void TSQLCTable::CopyData()
{
    if (!StartIBCopy(*this, context()))
        return;
    // Columns are requested by name in field order, so value i of a row belongs to field i.
    QStringList columns;
    for (int i = 0; i < FieldCount(); ++i)
        columns << static_cast<const TSQLField*>(GetField(i))->column().name;
    std::unique_ptr<OdbcRows> rows = m_catalog.rows(m_table, columns);
    qint64 number = 0;
    const IBCopyResult copy = CopyIBRows(*this, context(), [&](IBRow& row) {
        std::optional<OdbcRow> read = rows->next();
        if (!read)
            return IBRead::End;
        // Refused records are counted too, so the logged number is the record's place in the
        // source rows, from 1.
        ++number;
        try {
            for (int i = 0; i < read->size() && i < FieldCount(); ++i)
                row << ValueOf(read->at(i), static_cast<const TSQLField&>(*GetField(i)));
        } catch (const ConverterError& error) {
            // Only conversion errors are handled here; an error while fetching the row arises
            // outside the try and leaves the callback.
            ++context().failures;
            if (ConversionHost* host = context().host)
                host->addLog(QStringLiteral("Record %1 of %2 was refused: %3").arg(number).arg(GetSrcName(), error.message()), 5);
            return IBRead::Refused;
        }
        return IBRead::Row;
    });
    rows.reset();
    // A stopped copy must not be logged as done.
    if (copy.stopped)
        return;
    if (ConversionHost* host = context().host)
        host->addLog(QStringLiteral("Importing table's data done"), 4);
}

} // namespace converter

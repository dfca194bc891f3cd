#include "core/SQLCTable.h"

#include "core/ConversionHost.h"
#include "core/IBTargetWriter.h"
#include "core/SQLField.h"

namespace converter {

TSQLCTable::TSQLCTable(ConversionContext& context, OdbcCatalog& catalog, const OdbcTable& table, const QString& name)
    : TConvertTable(context), m_catalog(catalog), m_table(table), m_name(name)
{
    for (const OdbcColumn& column : catalog.columns(table))
        AddField(std::make_unique<TSQLField>(context, column));
    ReadIndexes();
}

// The primary key comes first; an index under the key's own name is the key.
void TSQLCTable::ReadIndexes()
{
    QList<IndexColumnRow> rows;
    const OdbcPrimaryKey key = m_catalog.primaryKey(m_table);
    const QString keyName = key.name.isEmpty() ? QStringLiteral("PK_") + GetSrcName() : key.name;
    for (const QString& column : key.columns)
        rows << IndexColumnRow{keyName, column, 0, true, true, true};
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
    for (int i = 0; i < FieldCount(); ++i)
        GetField(i)->AutoInc = static_cast<const TSQLField*>(GetField(i))->column().autoIncrement;
    ApplyIndexRules();
}

void TSQLCTable::CreateTable() { CreateIBTable(*this, context(), true); }

void TSQLCTable::AlterTable() { AlterIBTable(*this, context()); }

namespace {

// A bit goes into a text column as "1" or "0"; everything else as the driver gave it.
fb::ParameterValue ValueOf(const fb::ParameterValue& value, const TIBTargetField& field)
{
    const auto* bit = std::get_if<bool>(&value.storage());
    const int type = field.IBType();
    if (bit && (type == 14 || type == 37 || type == 261))
        return *bit ? QStringLiteral("1") : QStringLiteral("0");
    return value;
}

} // namespace

void TSQLCTable::CopyData()
{
    if (!StartIBCopy(*this, context()))
        return;
    QStringList columns;
    for (int i = 0; i < FieldCount(); ++i)
        columns << static_cast<const TSQLField*>(GetField(i))->column().name;
    std::unique_ptr<OdbcRows> rows = m_catalog.rows(m_table, columns);
    const IBCopyResult copy = CopyIBRows(*this, context(), [&](IBRow& row) {
        std::optional<OdbcRow> read = rows->next();
        if (!read)
            return IBRead::End;
        for (int i = 0; i < read->size() && i < FieldCount(); ++i)
            row << ValueOf(read->at(i), static_cast<const TIBTargetField&>(*GetField(i)));
        return IBRead::Row;
    });
    rows.reset();
    if (copy.stopped)
        return;
    if (ConversionHost* host = context().host)
        host->addLog(QStringLiteral("Importing table's data done"), 4);
}

} // namespace converter

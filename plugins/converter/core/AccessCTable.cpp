/*
 * Loads an Access table's columns and indexes from the catalogue on construction, then hands
 * creation, copying and altering to the shared Firebird writer functions. Fields are added in
 * catalogue column order, and CopyData relies on that order to pair each value of a row with its
 * field. Value conversion follows the DAO type and, for decimals, the target type chosen during
 * preparation.
 */
#include "core/AccessCTable.h"

#include "core/AccessCatalog.h"
#include "core/AccessField.h"
#include "core/ConversionHost.h"
#include "core/IBTargetWriter.h"

#include <QStringList>

namespace converter {

TAccessCTable::TAccessCTable(ConversionContext& context, AccessCatalog& catalog, const QString& name)
    : TConvertTable(context), m_catalog(catalog), m_name(name)
{
    for (const AccessColumn& column : m_catalog.columns(m_name))
        AddField(std::make_unique<TAccessField>(context, column));
    // Index rows refer to columns by name, so the fields have to be in place first.
    ReadIndexes();
}

// Each part of the fields text is a direction and a column name; the last part's direction is
// the index's.
void TAccessCTable::ReadIndexes()
{
    QList<IndexColumnRow> rows;
    // A primary index with "+Id;-Name" gives two rows: Id with 0 and true, Name with 0 and false.
    // The first character is cut from every part, so each needs its sign.
    for (const AccessIndexEntry& entry : m_catalog.indexes(m_name))
        for (const QString& part : entry.fields.split(u';', Qt::SkipEmptyParts))
            rows << IndexColumnRow{entry.name, part.mid(1), quint8(entry.primary ? 0 : 1), entry.unique, true,
                                   !part.startsWith(u'-')};
    AddIndexRows(rows);
}

QString TAccessCTable::ReadDescription() { return m_catalog.tableDescription(m_name); }

void TAccessCTable::Prepare(DatabaseKind kind)
{
    TConvertTable::Prepare(kind);
    if (Convert)
        ApplyIndexRules();
}

void TAccessCTable::CreateTable() { CreateIBTable(*this, context(), true); }

void TAccessCTable::AlterTable() { AlterIBTable(*this, context()); }

namespace {

// Goes through the decimal text so that no digits are lost to binary rounding; only text Numeric
// cannot parse becomes a double.
fb::ParameterValue ExactOrDouble(const QVariant& value)
{
    if (const auto exact = fb::Numeric::fromString(value.toString()))
        return *exact;
    return value.toDouble();
}

fb::ParameterValue ValueOf(const QVariant& value, const TAccessField& field)
{
    // An empty parameter stands for NULL, whatever the column's type.
    if (!value.isValid() || value.isNull())
        return {};
    switch (field.DAOType()) {
    // Matches the one-character column that TAccessField::PrepareType chooses for type 1.
    case 1: return value.toBool() ? QStringLiteral("T") : QStringLiteral("F");
    case 2:
    case 3:
    case 4:
    case 16: return value.toLongLong();
    case 5: return ExactOrDouble(value);
    case 19:
    // Exact only where PrepareType settled on type 16; otherwise the target is a double and gets
    // one.
    case 20: return field.IBType() == 16 ? ExactOrDouble(value) : fb::ParameterValue(value.toDouble());
    case 6:
    case 7:
    case 21: return value.toDouble();
    default: return fb::ParameterValue::fromVariant(value);
    }
}

} // namespace

void TAccessCTable::CopyData()
{
    if (!StartIBCopy(*this, context()))
        return;
    ConversionHost* host = context().host;
    std::unique_ptr<AccessRowReader> rows = m_catalog.openRows(m_name);
    const auto nextRow = [&](IBRow& row) {
        const std::optional<QVariantList> values = rows->next();
        if (!values)
            return IBRead::End;
        // A row shorter than the field list yields invalid values, which ValueOf turns into NULL.
        // The cast holds because the constructor adds only TAccessField objects.
        for (int i = 0; i < FieldCount(); ++i)
            row << ValueOf(values->value(i), static_cast<const TAccessField&>(*GetField(i)));
        return IBRead::Row;
    };
    // A stopped copy leaves before the log line that reports completion.
    if (CopyIBRows(*this, context(), nextRow).stopped)
        return;
    if (host)
        host->addLog(QStringLiteral("Importing table's data done"), 4);
}

} // namespace converter

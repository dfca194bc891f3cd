#pragma once
// One SQL Server table (read through ODBC) as a conversion source: its columns in ordinal order,
// its primary key and indexes (an index naming a column the table lacks is left out whole and
// logged) and its description. Into Firebird it creates the table with its indexes and key,
// copies the rows through one prepared INSERT, and adds descriptions, generators and triggers
// for identity columns. Reads through the source's catalogue, which outlives it.
#include "core/ConvertTable.h"
#include "core/OdbcCatalog.h"

namespace converter {

class TSQLCTable : public TConvertTable {
public:
    // Reads the columns, the primary key and the indexes; the catalogue's errors propagate.
    TSQLCTable(ConversionContext& context, OdbcCatalog& catalog, const OdbcTable& table, const QString& name);

    QString GetSrcName() const override { return m_name.trimmed(); }
    const OdbcTable& table() const { return m_table; }
    // Firebird only; identity columns become auto-increment, then the index rules apply.
    void Prepare(DatabaseKind kind) override;
    void CreateTable() override;
    void CopyData() override;
    void AlterTable() override;

protected:
    QString ReadDescription() override;

private:
    void ReadIndexes();

    OdbcCatalog& m_catalog;
    OdbcTable m_table;
    QString m_name;
};

} // namespace converter

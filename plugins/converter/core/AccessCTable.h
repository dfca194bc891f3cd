#pragma once
// One table of an Access database as a conversion source: one TAccessField per column and its
// indexes, read from the catalogue. Into Firebird it creates the table with its indexes and
// primary key, copies the rows and adds descriptions and generators for auto-number columns.
// Keeps a reference to the catalogue, which outlives it.
#include "core/ConvertTable.h"

namespace converter {

class AccessCatalog;

class TAccessCTable : public TConvertTable {
public:
    // Reads the columns and indexes; the catalogue's errors propagate. An index naming a column
    // the table lacks is left out whole and logged.
    TAccessCTable(ConversionContext& context, AccessCatalog& catalog, const QString& name);

    QString GetSrcName() const override { return m_name.trimmed(); }
    // The shared preparation, then NOT NULL for key columns, the Firebird key-length cap and the
    // needless index on the primary key's columns.
    void Prepare(DatabaseKind kind) override;
    void CreateTable() override;
    void CopyData() override;
    void AlterTable() override;

protected:
    QString ReadDescription() override;

private:
    void ReadIndexes();

    AccessCatalog& m_catalog;
    QString m_name;
};

} // namespace converter

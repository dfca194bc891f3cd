#pragma once
// An MS SQL Server database (or any database an ODBC connection string reaches) as a conversion
// source: its user tables, each read with its columns, key, indexes and description, and the
// foreign keys between them with their columns paired in key order. Owns the catalogue it reads
// through.
#include "core/ConversionSource.h"
#include "core/OdbcCatalog.h"

#include <QList>
#include <QPair>

namespace converter {

class OdbcSource : public ConversionSource {
public:
    // Connects through unixODBC; a refused connection throws with the driver's message and the
    // connection string's password masked.
    explicit OdbcSource(const QString& connectionString);
    explicit OdbcSource(std::unique_ptr<OdbcCatalog> catalog);
    ~OdbcSource() override;

    DatabaseKind Kind() const override { return DatabaseKind::SqlServer; }
    // A table name found in more than one schema is given as "schema.table".
    QStringList TableNames(TConvertStructure& structure) override;
    std::unique_ptr<TConvertTable> CreateTable(ConversionContext& context, const QString& name) override;
    // A key whose table or referenced table is not listed is left out; a column its table lacks
    // throws "Could not find field %s in %s".
    void ReadRelations(TConvertStructure& structure) override;
    OdbcCatalog& catalog() { return *m_catalog; }

private:
    QString NameOf(const OdbcTable& table) const;

    std::unique_ptr<OdbcCatalog> m_catalog;
    QList<QPair<QString, OdbcTable>> m_tables;
};

} // namespace converter

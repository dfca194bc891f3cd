#pragma once
// A folder of dBase tables as a conversion source: its ".dbf" files are the tables, read through
// the dBase engine; dBase tables have no relations. Owns the folder connection.
#include "core/ConversionSource.h"
#include "core/DBFDatabase.h"

namespace converter {

class DBFSource : public ConversionSource {
public:
    // Connects to the folder; the engine's errors propagate. Tables whose header names no code
    // page are read in defaultCharset.
    explicit DBFSource(const QString& folder, const QString& defaultCharset = QStringLiteral("WIN1251"));

    DatabaseKind Kind() const override { return DatabaseKind::DBase; }
    QStringList TableNames(TConvertStructure& structure) override;
    std::unique_ptr<TConvertTable> CreateTable(ConversionContext& context, const QString& name) override;
    TDBFDatabase& database() { return m_database; }

private:
    TDBFDatabase m_database;
};

} // namespace converter

#pragma once
// An Access database (.mdb or .accdb) as a conversion source: its user tables (system tables
// hidden), each read with its columns and indexes, and the relations of MSysRelationships. Reads
// through an AccessCatalog, which it owns; a file is opened through libmdb.
#include "core/ConversionSource.h"

#include <memory>

namespace converter {

class AccessCatalog;

class AccessSource : public ConversionSource {
public:
    // Opens the file; a missing file or one that is not an Access database throws.
    explicit AccessSource(const QString& fileName);
    explicit AccessSource(std::unique_ptr<AccessCatalog> catalog);
    ~AccessSource() override;

    DatabaseKind Kind() const override { return DatabaseKind::Access; }
    QStringList TableNames(TConvertStructure& structure) override;
    std::unique_ptr<TConvertTable> CreateTable(ConversionContext& context, const QString& name) override;
    // A relation whose table or referenced table is not listed, or that names a column its table
    // lacks, is left out (the latter logged).
    void ReadRelations(TConvertStructure& structure) override;

private:
    std::unique_ptr<AccessCatalog> m_catalog;
};

} // namespace converter

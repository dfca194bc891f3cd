#pragma once
// A Firebird database as a conversion source: its user tables and views, each read with its
// columns and indexes, and the foreign keys between them with their columns paired in key order.
// Works through the structure's shared statement and transaction on the plug-in's connection.
#include "core/ConversionSource.h"

namespace converter {

class IBSource : public ConversionSource {
public:
    DatabaseKind Kind() const override { return DatabaseKind::InterBase; }
    QStringList TableNames(TConvertStructure& structure) override;
    std::unique_ptr<TConvertTable> CreateTable(ConversionContext& context, const QString& name) override;
    // A key whose table or referenced table is not listed is left out; a column its table lacks
    // throws "Could not find field %s in %s".
    void ReadRelations(TConvertStructure& structure) override;
};

} // namespace converter

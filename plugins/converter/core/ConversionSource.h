#pragma once
// What one source kind gives the conversion structure: its table names, a table object per name
// (which reads its fields and indexes) and the relations between its tables.
#include "core/ConversionContext.h"

#include <QStringList>

#include <memory>

namespace converter {

class TConvertStructure;
class TConvertTable;

class ConversionSource {
public:
    virtual ~ConversionSource() = default;

    virtual DatabaseKind Kind() const = 0;
    virtual QStringList TableNames(TConvertStructure& structure) = 0;
    virtual std::unique_ptr<TConvertTable> CreateTable(ConversionContext& context, const QString& name) = 0;
    // Adds the foreign keys between the structure's tables (AddRelation); a dBase source has none.
    virtual void ReadRelations(TConvertStructure& structure) { Q_UNUSED(structure); }
};

} // namespace converter

#pragma once
// One column of an Access table as a conversion source: its name, DAO type, size, auto-number
// flag, Required flag and description from the catalogue, mapped to a Firebird target type.
// Owned by its TAccessCTable.
#include "core/AccessCatalog.h"
#include "core/IBTargetField.h"

namespace converter {

class TAccessField : public TIBTargetField {
public:
    TAccessField(ConversionContext& context, const AccessColumn& column);

    QString GetSrcName() const override { return m_column.name.trimmed(); }
    // The Access type name; a code without a name throws "Undefined access data type (%d)".
    QString GetSrcType() const override;
    QString GetSrcLength() const override { return QString::number(m_column.size); }
    int DAOType() const { return m_column.type; }
    // A type Firebird has no column for leaves the field marked changed.
    void Prepare(DatabaseKind kind) override;

protected:
    void PrepareType(DatabaseKind kind) override;

private:
    AccessColumn m_column;
    bool m_unsupported = false;
};

} // namespace converter

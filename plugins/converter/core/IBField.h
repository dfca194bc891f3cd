#pragma once
// One column of a Firebird table as a conversion source, read from the system tables: type code,
// sub type, lengths, scale, precision, description and NOT NULL. Its only target is Access, whose
// type it maps. Owned by its TIBCTable.
#include "core/IBTargetField.h"

#include "model/ColumnType.h"

namespace fb {
class Statement;
class Transaction;
} // namespace fb

namespace converter {

struct IBColumn {
    QString name;
    model::ColumnType type;
    QString description;
    bool notNull = false;
};

class TIBField : public TIBTargetField {
public:
    TIBField(ConversionContext& context, const IBColumn& column);

    QString GetSrcName() const override { return m_column.name.trimmed(); }
    QString GetSrcType() const override;
    QString GetSrcLength() const override { return QString::number(m_column.type.byteLength); }
    // The Access type of a Firebird column has no choice to make.
    void SetDstType(const QString&) override {}
    const IBColumn& column() const { return m_column; }
    int AccessTypeCode() const { return AccessType(); }

protected:
    void PrepareType(DatabaseKind kind) override;

private:
    IBColumn m_column;
};

} // namespace converter

/*
 * Describes one Firebird column as a source field and picks its Access type from the storage type,
 * scale, length and SQL dialect. The constructor keeps the catalogue data that GetSrcType and
 * PrepareType later work from.
 */
#include "core/IBField.h"

#include "model/SqlTypeText.h"

namespace converter {

TIBField::TIBField(ConversionContext& context, const IBColumn& column) : TIBTargetField(context), m_column(column)
{
    NotNull = column.notNull;
    SetDescription(column.description);
}

QString TIBField::GetSrcType() const
{
    return model::SqlTypeText(m_column.type, {.dialect = context().sqlDialect()});
}

void TIBField::PrepareType(DatabaseKind kind)
{
    if (kind != DatabaseKind::Access)
        ThrowInvalidTarget();
    using model::ServerType;
    const model::ColumnType& type = m_column.type;
    // Firebird stores the scale as a negative power of ten: NUMERIC(9,2) has -2, which becomes 2
    // decimals here.
    const int scale = -type.scale;
    switch (type.type) {
    case ServerType::SmallInt: SetAccessType(3, 0, 0); break;
    case ServerType::Integer: scale == 0 ? SetAccessType(4, 0, 0) : SetAccessType(5, 9, scale); break;
    case ServerType::Float: SetAccessType(7, 0, 0); break;
    case ServerType::Date: SetAccessType(8, 0, 0); break;
    case ServerType::Time: SetAccessType(22, 0, 0); break;
    case ServerType::Char:
    case ServerType::VarChar:
    case ServerType::CString: {
        // Access counts characters; a multi-byte character set stores several bytes for each.
        const int characters = type.characterLength > 0 ? type.characterLength : type.byteLength;
        // A length of 254 stays type 10 with its size, while 255 or more becomes type 12 without
        // one.
        characters < 255 ? SetAccessType(10, characters, 0) : SetAccessType(12, 0, 0);
        break;
    }
    case ServerType::BigInt: SetAccessType(16, 18, scale); break;
    // Dialect 1 keeps NUMERIC(15,2) in a double with scale -2, so a scaled double becomes type 5
    // with 15 digits and 2 decimals.
    case ServerType::Double: scale == 0 ? SetAccessType(7, 0, 0) : SetAccessType(5, 15, scale); break;
    case ServerType::Timestamp: SetAccessType(context().sqlDialect() == 3 ? 23 : 8, 0, 0); break;
    // Subtype 1 is a text blob; other subtypes go to type 11.
    case ServerType::Blob: SetAccessType(type.subType == 1 ? 12 : 11, 0, 0); break;
    default: SetAccessType(0, 0, 0); break;
    }
}

} // namespace converter

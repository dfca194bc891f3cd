#include "core/IBField.h"

#include "model/FieldTypeToSQL.h"

namespace converter {

TIBField::TIBField(ConversionContext& context, const IBColumn& column) : TIBTargetField(context), m_column(column)
{
    NotNull = column.notNull;
    SetDescription(column.description);
}

QString TIBField::GetSrcType() const
{
    return model::FieldTypeToSQL(m_column.type, m_column.subType, m_column.length, m_column.scale,
                                 m_column.segmentLength, m_column.characterLength, m_column.precision,
                                 context().sqlDialect(), true);
}

void TIBField::PrepareType(DatabaseKind kind)
{
    if (kind != DatabaseKind::Access)
        ThrowInvalidTarget();
    const int scale = -m_column.scale;
    switch (m_column.type) {
    case 7: SetAccessType(3, 0, 0); break;
    case 8: scale == 0 ? SetAccessType(4, 0, 0) : SetAccessType(5, 9, scale); break;
    case 10: SetAccessType(7, 0, 0); break;
    case 12: SetAccessType(8, 0, 0); break;
    case 13: SetAccessType(22, 0, 0); break;
    case 14:
    case 37:
    case 40: {
        // Access counts characters; a multi-byte character set stores several bytes for each.
        const int characters = m_column.characterLength > 0 ? m_column.characterLength : m_column.length;
        characters < 255 ? SetAccessType(10, characters, 0) : SetAccessType(12, 0, 0);
        break;
    }
    case 16: SetAccessType(16, 18, scale); break;
    case 27: scale == 0 ? SetAccessType(7, 0, 0) : SetAccessType(5, 15, scale); break;
    case 35: SetAccessType(context().sqlDialect() == 3 ? 23 : 8, 0, 0); break;
    case 261: SetAccessType(m_column.subType == 1 ? 12 : 11, 0, 0); break;
    default: SetAccessType(0, 0, 0); break;
    }
}

} // namespace converter

/*
 * Maps a DAO type code to a Firebird type, length and scale, with the SQL dialect deciding some
 * cases. Preparation runs the mapping through the base class and afterwards marks the field
 * changed if no type was found.
 */
#include "core/AccessField.h"

#include "core/TypeTables.h"

namespace converter {

TAccessField::TAccessField(ConversionContext& context, const AccessColumn& column)
    : TIBTargetField(context), m_column(column)
{
    AutoInc = column.autoNumber;
    NotNull = column.required;
    SetDescription(column.description);
}

QString TAccessField::GetSrcType() const { return DAOTypeName(m_column.type); }

void TAccessField::Prepare(DatabaseKind kind)
{
    TIBTargetField::Prepare(kind);
    // Added after the base call, since TConvField::Prepare assigns Changed from the name
    // comparison alone and would overwrite an earlier mark.
    Changed = Changed || m_unsupported;
}

// Firebird 3 keeps every Access value: Date/Time stays TIMESTAMP, Byte (0 to 255) is a number, a
// GUID's text needs 38 characters, and a Decimal keeps its digits while NUMERIC can hold them.
void TAccessField::PrepareType(DatabaseKind kind)
{
    if (kind != DatabaseKind::InterBase)
        ThrowInvalidTarget();
    const bool dialect3 = context().sqlDialect() == 3;
    // Cleared on each run, so a repeated preparation does not keep an old result.
    m_unsupported = false;
    switch (m_column.type) {
    case 1: SetIBType(14, 0, 1, 0); break;
    case 2:
    case 3: SetIBType(7, 0, 0, 0); break;
    case 4: SetIBType(8, 0, 0, 0); break;
    // Four decimal places, filled from the exact text by ValueOf in the table's copy.
    case 5: SetIBType(8, 0, 15, 4); break;
    case 6:
    case 21: SetIBType(10, 0, 0, 0); break;
    case 7: SetIBType(27, 0, 0, 0); break;
    case 8:
    case 23: SetIBType(35, 0, 0, 0); break;
    case 9:
    case 10:
    case 17: SetIBType(37, 0, m_column.size, 0); break;
    case 11: SetIBType(261, 0, 0, 0); break;
    case 12: SetIBType(261, 1, 0, 0); break;
    case 15: SetIBType(14, 0, 38, 0); break;
    case 16: dialect3 ? SetIBType(16, 0, 0, 0) : SetIBType(27, 0, 0, 0); break;
    case 18: SetIBType(14, 0, m_column.size, 0); break;
    case 19:
    case 20:
        // In dialect 3, precision 18 with scale 4 stays exact as type 16; precision 19, an unknown
        // precision of 0, or another dialect falls back to type 27. ValueOf reads this choice back
        // through IBType.
        if (dialect3 && m_column.precision > 0 && m_column.precision <= 18)
            SetIBType(16, 0, m_column.precision, m_column.scale);
        else
            SetIBType(27, 0, 0, 0);
        break;
    case 22: dialect3 ? SetIBType(13, 0, 0, 0) : SetIBType(35, 0, 0, 0); break;
    default:
        // Does not throw: the field is left with type 0, and Prepare reports it through Changed.
        SetIBType(0, 0, 0, 0);
        m_unsupported = true;
        break;
    }
}

} // namespace converter

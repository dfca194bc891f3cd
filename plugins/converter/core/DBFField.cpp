#include "core/DBFField.h"

#include "core/TypeTables.h"

#include <algorithm>

namespace converter {

TDBFField::TDBFField(ConversionContext& context, const DBFDescriptor& descriptor)
    : TIBTargetField(context), m_name(descriptor.name), m_letter(QChar(descriptor.type).toUpper()),
      m_length(descriptor.length), m_decimals(descriptor.decimals), m_double(descriptor.binaryDouble)
{
}

QString TDBFField::GetSrcName() const
{
    const qsizetype nul = m_name.indexOf(QChar(0));
    return (nul < 0 ? m_name : m_name.left(nul)).left(10).trimmed().toUpper();
}

QString TDBFField::GetSrcType() const { return m_double ? QStringLiteral("DOUBLE") : DBFTypeName(m_letter); }

// dBase numbers go to types that keep them exactly in the target's dialect. Whole numbers of up
// to 9 digits become INTEGER. In dialect 3 wider whole numbers become BIGINT and those with
// decimals NUMERIC, at most 18 digits wide with the field's own decimals; only more than 18
// decimals go to DOUBLE PRECISION. Dialect 1 has no BIGINT and keeps a NUMERIC of more than 9
// digits in a double: a number that needs more digits goes to DOUBLE PRECISION, which holds 15
// digits exactly. A value the column cannot keep exactly refuses its record when it is copied.
// Dates become TIMESTAMP. A Visual FoxPro double stays a double.
void TDBFField::PrepareType(DatabaseKind kind)
{
    const char letter = m_double ? 'F' : m_letter.toLatin1();
    if (kind == DatabaseKind::Access) {
        switch (letter) {
        case 'B': SetAccessType(11, 0, 0); break;
        case 'C': SetAccessType(18, m_length, 0); break;
        case 'D': SetAccessType(8, 0, 0); break;
        case 'F': SetAccessType(7, m_length, m_decimals); break;
        case 'L': SetAccessType(1, 0, 0); break;
        case 'M': SetAccessType(12, 0, 0); break;
        default: SetAccessType(19, m_length, m_decimals); break;
        }
        return;
    }
    if (kind != DatabaseKind::InterBase)
        ThrowInvalidTarget();
    switch (letter) {
    case 'B': SetIBType(261, 0, 0, 0); break;
    case 'C': SetIBType(14, 0, m_length, 0); break;
    case 'D': SetIBType(35, 0, 0, 0); break;
    case 'F': SetIBType(27, 0, 0, 0); break;
    case 'L': SetIBType(14, 0, 1, 0); break;
    case 'M': SetIBType(261, 1, 0, 0); break;
    default: PrepareNumberType(); break;
    }
}

void TDBFField::PrepareNumberType()
{
    constexpr int widestNumeric = 18;
    constexpr int widestIntegerBacked = 9;
    if (m_decimals == 0 && m_length <= widestIntegerBacked) {
        SetIBType(8, 0, 0, 0);
        return;
    }
    if (context().sqlDialect() == 3) {
        if (m_decimals == 0)
            SetIBType(16, 0, 0, 0);
        else if (m_decimals <= widestNumeric)
            SetIBType(16, 0, std::clamp(m_length, m_decimals, widestNumeric), m_decimals);
        else
            SetIBType(27, 0, 0, 0);
        return;
    }
    // The point takes one of the field's places.
    const int digits = m_length - 1;
    if (m_decimals > 0 && digits <= widestIntegerBacked)
        SetIBType(8, 0, std::clamp(m_length, m_decimals, widestIntegerBacked), m_decimals);
    else
        SetIBType(27, 0, 0, 0);
}

} // namespace converter

#include "core/DBFField.h"

#include "core/TypeTables.h"

#include <algorithm>

namespace converter {

TDBFField::TDBFField(ConversionContext& context, const DBFDescriptor& descriptor)
    : TIBTargetField(context), m_name(descriptor.name), m_letter(QChar(descriptor.type).toUpper()),
      m_length(descriptor.length), m_decimals(descriptor.decimals)
{
}

QString TDBFField::GetSrcName() const
{
    const qsizetype nul = m_name.indexOf(QChar(0));
    return (nul < 0 ? m_name : m_name.left(nul)).left(10).trimmed().toUpper();
}

QString TDBFField::GetSrcType() const { return DBFTypeName(m_letter); }

// Firebird 3 keeps dBase numbers exactly: whole numbers of 10 digits or more go to BIGINT, those
// with decimals to NUMERIC, at most 18 digits wide with the field's own decimals; a value wider
// than the column is refused when its record is copied. Only more than 18 decimals, which no
// NUMERIC keeps, go to DOUBLE PRECISION. Dates become TIMESTAMP.
void TDBFField::PrepareType(DatabaseKind kind)
{
    const char letter = m_letter.toLatin1();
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
    if (m_decimals == 0 && m_length <= 9)
        SetIBType(8, 0, 0, 0);
    else if (m_decimals == 0)
        SetIBType(16, 0, 0, 0);
    else if (m_decimals <= widestNumeric)
        SetIBType(16, 0, std::clamp(m_length, m_decimals, widestNumeric), m_decimals);
    else
        SetIBType(27, 0, 0, 0);
}

} // namespace converter

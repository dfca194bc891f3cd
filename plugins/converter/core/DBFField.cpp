#include "core/DBFField.h"

#include "core/TypeTables.h"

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

// Firebird 3 keeps every dBase value: N(10..18,0) needs BIGINT, a longer whole number or one
// with more digits than NUMERIC holds goes to DOUBLE PRECISION, dates become TIMESTAMP.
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
    default:
        if (m_decimals == 0 && m_length <= 9)
            SetIBType(8, 0, 0, 0);
        else if (m_length <= 18)
            SetIBType(16, 0, m_decimals == 0 ? 0 : m_length, m_decimals);
        else
            SetIBType(27, 0, 0, 0);
        break;
    }
}

} // namespace converter

#include "core/IBTargetField.h"

#include "core/TypeTables.h"

namespace converter {

QString IBTypeText(int type, int scale)
{
    switch (type) {
    case 7: return scale != 0 ? QStringLiteral("NUMERIC") : QStringLiteral("SMALLINT");
    case 8: return scale != 0 ? QStringLiteral("NUMERIC") : QStringLiteral("INTEGER");
    case 10: return QStringLiteral("FLOAT");
    case 12: return QStringLiteral("DATE");
    case 13: return QStringLiteral("TIME");
    case 14: return QStringLiteral("CHAR");
    case 16: return scale != 0 ? QStringLiteral("NUMERIC") : QStringLiteral("BIGINT");
    case 27: return scale != 0 ? QStringLiteral("NUMERIC") : QStringLiteral("DOUBLE PRECISION");
    case 35: return QStringLiteral("TIMESTAMP");
    case 37: return QStringLiteral("VARCHAR");
    case 40: return QStringLiteral("CSTRING");
    case 261: return QStringLiteral("BLOB");
    default: return {};
    }
}

void TIBTargetField::SetIBType(int type, int subType, int length, int scale, const QString& characterSet)
{
    m_characterSet = characterSet;
    m_ibType = type;
    m_ibSubType = subType;
    m_dstLength = length;
    m_dstScale = scale;
    m_dstType = IBTypeText(type, scale);
}

void TIBTargetField::SetAccessType(int daoType, int length, int scale)
{
    m_accessType = daoType;
    m_dstLength = length;
    m_dstScale = scale;
    m_dstType = DAOTypeName(daoType);
}

void TIBTargetField::SetDstType(const QString& name)
{
    if (Target != DatabaseKind::InterBase)
        return;
    QList<IBTypeEntry> types;
    FillIBTypeList(types);
    const auto found = std::find_if(types.cbegin(), types.cend(), [&](const IBTypeEntry& entry) { return entry.name == name; });
    if (found == types.cend())
        return;
    m_ibType = found->code;
    // SMALLINT, INTEGER and BIGINT chosen by name are whole numbers: a scale left from an
    // earlier NUMERIC would make them NUMERIC again.
    if (found->code == 7 || found->code == 8 || found->code == 16)
        m_dstScale = 0;
    if (found->code == 0) {
        m_ibType = m_dstLength <= 8 ? 8 : m_dstLength <= 15 ? 27 : 16;
        // A column without a length (a date, a memo) gets nine digits, which an INTEGER holds.
        if (m_dstLength <= 0)
            m_dstLength = 9;
        if (m_dstScale > m_dstLength)
            m_dstScale = m_dstLength - 2;
        if (m_dstScale < 1)
            m_dstScale = 1;
    }
    m_dstType = name;
}

void TIBTargetField::SetDstPrec(int value)
{
    m_dstScale = value;
    if (Target == DatabaseKind::InterBase)
        m_dstType = IBTypeText(m_ibType, m_dstScale);
}

bool TIBTargetField::DstHasLength() const
{
    switch (Target) {
    case DatabaseKind::Access: return AccessHasLength(m_accessType);
    case DatabaseKind::InterBase:
        // BIGINT takes no length.
        return m_ibType == 16 && m_dstScale == 0 ? false : IBHasLength(m_ibType, m_dstScale);
    default: ThrowInvalidTarget();
    }
}

bool TIBTargetField::DstHasPrec() const
{
    switch (Target) {
    case DatabaseKind::Access: return AccessHasScale(m_accessType);
    case DatabaseKind::InterBase: return m_ibType == 16 && m_dstScale == 0 ? false : IBHasScale(m_ibType, m_dstScale);
    default: ThrowInvalidTarget();
    }
}

QString TIBTargetField::ColumnText() const
{
    if (Target != DatabaseKind::InterBase)
        ThrowInvalidTarget();
    QString text = GetDstName().sql(context().nameOptions()) + u' ' + m_dstType;
    if (m_ibType == 261) {
        text += QStringLiteral(" sub_type ") + QString::number(m_ibSubType);
    } else if (DstHasLength() && m_dstLength > 0) {
        text += u'(' + QString::number(m_dstLength);
        if (DstHasPrec() && m_dstScale > 0)
            text += u',' + QString::number(m_dstScale);
        text += u')';
    }
    const bool isText = m_ibType == 14 || m_ibType == 37 || (m_ibType == 261 && m_ibSubType == 1);
    if (isText && !m_characterSet.isEmpty())
        text += QStringLiteral(" CHARACTER SET ") + m_characterSet;
    if (NotNull)
        text += QStringLiteral(" NOT NULL ");
    return text;
}

} // namespace converter

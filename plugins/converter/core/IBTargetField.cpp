#include "core/IBTargetField.h"

#include "core/TypeTables.h"

#include "model/SqlTypeText.h"

#include <limits>

namespace converter {

namespace {

bool IsScaledNumber(int type, int scale)
{
    return scale != 0 && (type == 7 || type == 8 || type == 16 || type == 27);
}

// The type's name in the wizard's type list: NUMERIC for a scaled number.
QString TypeListName(const model::ColumnType& type)
{
    if (type.scale != 0)
        return QStringLiteral("NUMERIC");
    return model::SqlTypeText(type, {.spelling = model::SqlTypeSpelling::Compact, .withSize = false});
}

} // namespace

void TIBTargetField::SetIBType(int type, int subType, int length, int scale, const QString& characterSet)
{
    m_characterSet = characterSet;
    m_ibType = type;
    m_ibSubType = subType;
    m_dstLength = length;
    m_dstScale = scale;
    m_dstType = TypeListName(TargetType());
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
    FillIBTypeList(types, context().sqlDialect());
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
    if (Target != DatabaseKind::InterBase)
        return;
    // Dialect 1 has no BIGINT: a wide NUMERIC without decimals is the double it keeps one in.
    if (m_ibType == 16 && m_dstScale == 0 && context().sqlDialect() == 1)
        m_ibType = 27;
    m_dstType = TypeListName(TargetType());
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

TIBTargetField::NumberStorage TIBTargetField::StorageOfNumbers() const
{
    // Dialect 1 keeps a NUMERIC of more than 9 digits in a double.
    constexpr int WidestIntegerBacked = 9;
    if (IsScaledNumber(m_ibType, m_dstScale))
        return context().sqlDialect() == 3 || m_dstLength <= WidestIntegerBacked ? NumberStorage::Exact
                                                                                : NumberStorage::Double;
    switch (m_ibType) {
    case 7:
    case 8:
    case 16: return NumberStorage::Exact;
    case 10: return NumberStorage::Float;
    case 27: return NumberStorage::Double;
    default: return NumberStorage::NotANumber;
    }
}

qint64 TIBTargetField::LargestStoredInteger() const
{
    int type = m_ibType;
    // A NUMERIC is kept in the narrowest integer its precision fits.
    if (IsScaledNumber(m_ibType, m_dstScale))
        type = m_dstLength <= 4 ? 7 : m_dstLength <= 9 ? 8 : 16;
    switch (type) {
    case 7: return std::numeric_limits<qint16>::max();
    case 8: return std::numeric_limits<qint32>::max();
    default: return std::numeric_limits<qint64>::max();
    }
}

model::ColumnType TIBTargetField::TargetType() const
{
    model::ColumnType type{.type = model::ServerType(m_ibType)};
    if (IsScaledNumber(m_ibType, m_dstScale)) {
        // Written as the NUMERIC it stands for, whichever integer or double stores it.
        type.type = model::ServerType::BigInt;
        type.precision = m_dstLength;
        type.scale = -m_dstScale;
        return type;
    }
    switch (m_ibType) {
    case 14:
    case 37:
        type.characterSet = m_characterSet;
        [[fallthrough]];
    case 40: type.byteLength = m_dstLength; break;
    case 261:
        type.subType = m_ibSubType;
        if (m_ibSubType == 1)
            type.characterSet = m_characterSet;
        break;
    default: break;
    }
    return type;
}

QString TIBTargetField::ColumnText() const
{
    if (Target != DatabaseKind::InterBase)
        ThrowInvalidTarget();
    QString text = GetDstName().sql(context().nameOptions()) + u' '
                   + model::SqlTypeText(TargetType(), {.spelling = model::SqlTypeSpelling::Compact,
                                                       .withCharacterSet = true,
                                                       .lowerCaseBlobWords = true});
    if (NotNull)
        text += QStringLiteral(" NOT NULL ");
    return text;
}

} // namespace converter

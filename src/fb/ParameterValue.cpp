/*
 * Converts between QVariant and the typed storage of a bound value, choosing the alternative by
 * the variant's runtime type on the way in and by the held type on the way out.
 */
#include "fb/ParameterValue.h"

namespace fb {

ParameterValue ParameterValue::fromVariant(const QVariant& value)
{
    if (!value.isValid() || value.isNull())
        return {};
    // These three types have no case in the switch below, so without the checks they would reach
    // its default and be turned into text.
    if (value.metaType() == QMetaType::fromType<Numeric>())
        return value.value<Numeric>();
    if (value.metaType() == QMetaType::fromType<TimeOfDay>())
        return value.value<TimeOfDay>();
    if (value.metaType() == QMetaType::fromType<Timestamp>())
        return value.value<Timestamp>();
    switch (value.typeId()) {
    case QMetaType::Bool: return value.toBool();
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::Short:
    case QMetaType::UShort:
    case QMetaType::LongLong: return value.toLongLong();
    case QMetaType::Double:
    case QMetaType::Float: return value.toDouble();
    case QMetaType::QByteArray: return value.toByteArray();
    case QMetaType::QDate: return value.toDate();
    case QMetaType::QTime: return TimeOfDay::fromQTime(value.toTime());
    case QMetaType::QDateTime: return value.toDateTime();
    // Types without a case travel as text; an unsigned 64-bit integer lands here, so a value above
    // the qint64 range keeps its digits.
    default: return value.toString();
    }
}

QVariant ParameterValue::toVariant() const
{
    return std::visit(
        [](const auto& held) -> QVariant {
            using Held = std::decay_t<decltype(held)>;
            if constexpr (std::is_same_v<Held, std::monostate>)
                return {};
            else if constexpr (std::is_same_v<Held, BlobId>)
                return QByteArray(reinterpret_cast<const char*>(&held.id), sizeof held.id);
            else
                return QVariant::fromValue(held);
        },
        m_value);
}

} // namespace fb

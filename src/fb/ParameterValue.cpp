#include "fb/ParameterValue.h"

namespace fb {

ParameterValue ParameterValue::fromVariant(const QVariant& value)
{
    if (!value.isValid() || value.isNull())
        return {};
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
    default: return value.toString();
    }
}

} // namespace fb

#include "PluginVariantValues.h"

#include "kito/Error.h"
#include "kito/Numeric.h"

#include <QString>

#include <cmath>
#include <limits>

namespace shell::pluginvalues {

namespace {

const qint64 DayZero = QDate(1899, 12, 30).toJulianDay();
constexpr double FractionsPerDay = 86400.0 * fb::TimeOfDay::FractionsPerSecond;

[[noreturn]] void fail(const QString& message)
{
    throw kito::Error(message);
}

} // namespace

double daysOf(const QDate& date)
{
    // Dates before day zero give negative counts; 1900-01-01 gives 2.
    return double(date.toJulianDay() - DayZero);
}

double dayFractionOf(const fb::TimeOfDay& time)
{
    // The share of the day that has passed: 06:00 gives 0.25.
    return double(time.fractions) / FractionsPerDay;
}

fb::Timestamp timestampOf(double value)
{
    // Checked before any cast to an integer, since converting NaN, an infinity or a huge double
    // would be undefined. NaN needs isfinite(), as it compares false with any bound.
    if (!std::isfinite(value) || std::fabs(value) > 3.0e6)
        fail(QStringLiteral("The date-time value is out of range."));
    // floor() rather than truncation keeps the remainder from going negative, which the unsigned
    // fraction count below relies on. 2.75 splits into day 2 and 0.75, that is 1900-01-01 at
    // 18:00.
    const double days = std::floor(value);
    qint64 fractions = std::llround((value - days) * FractionsPerDay);
    qint64 whole = qint64(days);
    // A time just short of midnight can round up to a full day's fractions. It then becomes
    // fraction 0 of the next day, so the time of day stays below 24 hours.
    if (fractions >= qint64(FractionsPerDay)) {
        fractions -= qint64(FractionsPerDay);
        ++whole;
    }
    fb::TimeOfDay time;
    time.fractions = quint32(fractions);
    return {QDate::fromJulianDay(DayZero + whole), time};
}

namespace {

QString variantText(const TjxPluginVariant& value)
{
    if (!value.Value.AsText)
        return {};
    return QString::fromUtf8(value.Value.AsText, qsizetype(value.TextLength));
}

} // namespace

fb::ParameterValue asIs(const TjxPluginVariant& value)
{
    switch (value.Type) {
    case ORV_VARIANT_NULL: return {};
    // Widened so that both integer types arrive as the same 64-bit alternative of the parameter
    // value.
    case ORV_VARIANT_INT32: return qint64(value.Value.AsInt32);
    case ORV_VARIANT_INT64: return qint64(value.Value.AsInt64);
    case ORV_VARIANT_DOUBLE: return value.Value.AsDouble;
    case ORV_VARIANT_DATETIME: return timestampOf(value.Value.AsDateTime);
    case ORV_VARIANT_TEXT: return variantText(value);
    case ORV_VARIANT_BOOLEAN: return value.Value.AsBoolean != 0;
    default: fail(QStringLiteral("The value has the unknown type %1.").arg(value.Type));
    }
}

namespace {

qint64 toInteger(const TjxPluginVariant& value)
{
    switch (value.Type) {
    case ORV_VARIANT_INT32: return value.Value.AsInt32;
    case ORV_VARIANT_INT64: return value.Value.AsInt64;
    case ORV_VARIANT_BOOLEAN: return value.Value.AsBoolean ? 1 : 0;
    case ORV_VARIANT_DOUBLE:
    case ORV_VARIANT_DATETIME: {
        // Halves round away from zero: 2.5 becomes 3 and -2.5 becomes -3.
        const double number = std::round(value.Value.AsDouble);
        // The bound lies a little under 2^63 (about 9.223e18), so the cast below cannot overflow.
        if (!std::isfinite(number) || std::fabs(number) >= 9.2e18)
            fail(QStringLiteral("The number %1 is out of the integer range.").arg(value.Value.AsDouble));
        return qint64(number);
    }
    case ORV_VARIANT_TEXT: {
        bool ok = false;
        const qint64 number = variantText(value).trimmed().toLongLong(&ok);
        if (!ok)
            fail(QStringLiteral("\"%1\" is not an integer.").arg(variantText(value)));
        return number;
    }
    default: fail(QStringLiteral("The value cannot be converted to an integer."));
    }
}

double toDouble(const TjxPluginVariant& value)
{
    switch (value.Type) {
    case ORV_VARIANT_DOUBLE:
    case ORV_VARIANT_DATETIME: return value.Value.AsDouble;
    case ORV_VARIANT_TEXT: {
        bool ok = false;
        const double number = variantText(value).trimmed().toDouble(&ok);
        if (!ok)
            fail(QStringLiteral("\"%1\" is not a number.").arg(variantText(value)));
        return number;
    }
    // Integers and booleans take this way; integers beyond 2^53 may lose their last digits in a
    // double.
    default: return double(toInteger(value));
    }
}

QString toText(const TjxPluginVariant& value)
{
    switch (value.Type) {
    case ORV_VARIANT_TEXT: return variantText(value);
    case ORV_VARIANT_DOUBLE: return kito::ShortestDoubleText(value.Value.AsDouble);
    case ORV_VARIANT_DATETIME: return timestampOf(value.Value.AsDateTime).toString();
    case ORV_VARIANT_BOOLEAN: return value.Value.AsBoolean ? QStringLiteral("True") : QStringLiteral("False");
    default: return QString::number(toInteger(value));
    }
}

bool toBoolean(const TjxPluginVariant& value)
{
    if (value.Type == ORV_VARIANT_TEXT) {
        const QString word = variantText(value).trimmed();
        if (word.compare(QLatin1String("true"), Qt::CaseInsensitive) == 0)
            return true;
        if (word.compare(QLatin1String("false"), Qt::CaseInsensitive) == 0)
            return false;
    }
    // Other text must be an integer, so "1" is true, "0" is false and "yes" throws. Doubles are
    // rounded first: 0.4 counts as false, 0.5 as true.
    return toInteger(value) != 0;
}

} // namespace

// Converted by the server's field type code of the column the parameter feeds.
fb::ParameterValue typed(int32_t fieldType, const TjxPluginVariant& value)
{
    // Null is settled first because the converters have no case for it and would throw.
    if (value.Type == ORV_VARIANT_NULL)
        return {};
    switch (fieldType) {
    case 7:
    case 8: {
        const qint64 number = toInteger(value);
        // Tested after the conversion, so text and doubles meet the same limits as integers:
        // "3000000000" is refused here. The result is still passed on as 64 bits.
        if (number < std::numeric_limits<qint32>::min() || number > std::numeric_limits<qint32>::max())
            fail(QStringLiteral("The number %1 does not fit a 32-bit integer.").arg(number));
        return number;
    }
    case 9:
    case 10:
    case 11:
    case 27: return toDouble(value);
    // Text must hold the day number, not a written date: "2.75" gives 1900-01-01 here and 18:00 in
    // the next case.
    case 12: return timestampOf(toDouble(value)).date;
    case 13: return timestampOf(toDouble(value)).time;
    case 35: return timestampOf(toDouble(value));
    case 14:
    case 37: return toText(value);
    case 16: return toInteger(value); // all 64 bits
    case 23: return toBoolean(value);
    default: return asIs(value);
    }
}

} // namespace shell::pluginvalues

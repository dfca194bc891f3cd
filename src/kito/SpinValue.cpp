#include "SpinValue.h"

#include <QLocale>
#include <cmath>
#include <limits>

namespace kito {

long double SpinLimits::Check(long double value) const
{
    if (MinValue == MaxValue)
        return value;
    if (value < MinValue)
        return MinValue;
    if (value > MaxValue)
        return MaxValue;
    return value;
}

qint64 RoundHalfEven(long double value)
{
    if (std::isnan(value))
        return 0;
    const long double whole = std::floor(value);
    const long double fraction = value - whole;
    long double rounded = whole;
    if (fraction > 0.5L || (fraction == 0.5L && std::fmod(whole, 2.0L) != 0))
        rounded = whole + 1;
    constexpr long double limit = 9223372036854775808.0L;
    if (rounded >= limit)
        return std::numeric_limits<qint64>::max();
    if (rounded < -limit)
        return std::numeric_limits<qint64>::min();
    return qint64(rounded);
}

QString SpinText(long double value, TValueType type, int decimals, QChar decimalSeparator)
{
    if (type != TValueType::vtFloat)
        return QString::number(RoundHalfEven(value));
    return QString::number(double(value), 'f', qBound(0, decimals, 18)).replace(QLatin1Char('.'), decimalSeparator);
}

long double SpinTextValue(const QString& text, TValueType type, long double fallback, QChar decimalSeparator)
{
    bool ok = false;
    if (type == TValueType::vtFloat) {
        QString prepared = text.trimmed();
        prepared.replace(decimalSeparator, QLatin1Char('.'));
        const double value = QLocale::c().toDouble(prepared, &ok);
        return ok && std::isfinite(value) ? value : fallback;
    }
    const qint64 value = text.trimmed().toLongLong(&ok);
    return ok ? static_cast<long double>(value) : 0;  // integer boxes read a wrong text as 0
}

long double IntegerIncrement(long double increment)
{
    const qint64 rounded = RoundHalfEven(increment);
    return rounded == 0 ? 1 : static_cast<long double>(rounded);
}

} // namespace kito

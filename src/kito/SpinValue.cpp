/*
 * Converts spin edit values between text and number and checks them against limits. ReadSpinText
 * is the one parser: SpinTextValue puts a fallback behind it, and SpinTextProblem turns its
 * failure, or a value that Check would move, into a message. RoundHalfEven serves wherever a whole
 * number is shown or stepped by. No state is kept, so calls may come in any order.
 */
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
    // floor makes the fraction 0 or more for negatives too: 2.5 has an even whole and stays at 2,
    // 3.5 goes to 4, and -2.5 splits into -3 and 0.5 and goes to -2.
    if (fraction > 0.5L || (fraction == 0.5L && std::fmod(whole, 2.0L) != 0))
        rounded = whole + 1;
    constexpr long double limit = 9223372036854775808.0L;
    // Casting a float outside the qint64 range is undefined, so both ends are cut off first. The
    // limit is 2^63, one above the largest qint64, hence >= here and a plain < at the negative
    // end, which fits.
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

std::optional<long double> ReadSpinText(const QString& text, TValueType type, QChar decimalSeparator)
{
    bool ok = false;
    if (type == TValueType::vtFloat) {
        QString prepared = text.trimmed();
        // With ',' as separator both "1,5" and "1.5" read as 1.5.
        prepared.replace(decimalSeparator, QLatin1Char('.'));
        const double value = QLocale::c().toDouble(prepared, &ok);
        if (!ok || !std::isfinite(value))
            return std::nullopt;
        return value;
    }
    const qint64 value = text.trimmed().toLongLong(&ok);
    if (!ok)
        return std::nullopt;
    return static_cast<long double>(value);
}

long double SpinTextValue(const QString& text, TValueType type, long double fallback, QChar decimalSeparator)
{
    const std::optional<long double> value = ReadSpinText(text, type, decimalSeparator);
    if (value)
        return *value;
    return type == TValueType::vtFloat ? fallback : 0;
}

QString SpinTextProblem(const QString& text, TValueType type, const SpinLimits& limits, QChar decimalSeparator)
{
    const std::optional<long double> value = ReadSpinText(text, type, decimalSeparator);
    const bool whole = type != TValueType::vtFloat;
    const auto shown = [&](long double limit) {
        return whole ? QString::number(RoundHalfEven(limit))
                     : QString::number(double(limit), 'g', 15).replace(QLatin1Char('.'), decimalSeparator);
    };
    const bool bounded = limits.MinValue != limits.MaxValue;
    const QString range = bounded ? QStringLiteral(" from %1 to %2").arg(shown(limits.MinValue), shown(limits.MaxValue))
                                  : QString();
    // The three texts go into one arg call, so a "%2" typed by the user is not taken for a
    // placeholder.
    if (!value)
        return QStringLiteral("\"%1\" is not %2%3.")
            .arg(text.trimmed(), whole ? QStringLiteral("a whole number") : QStringLiteral("a number"), range);
    if (limits.Check(*value) != *value)
        return QStringLiteral("%1 is outside the range%2.").arg(text.trimmed(), range);
    return {};
}

long double IntegerIncrement(long double increment)
{
    const qint64 rounded = RoundHalfEven(increment);
    return rounded == 0 ? 1 : static_cast<long double>(rounded);
}

} // namespace kito

/*
 * Checks, parses, rounds and scales numbers. Both parsers let NumberForm::toC turn the typed text
 * into the C form and convert that; they set error first, so every early return reports a failure.
 * RoundTo relies on RoundHalfAway for the rounding itself, and returns large values unchanged
 * before its saturation could alter them.
 */
#include "NumberUtils.h"

#include <QLocale>

#include <cmath>
#include <limits>

namespace kito {

bool IsIntegerText(const QString& text)
{
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text.at(i);
        const bool allowedFirst = c == QLatin1Char(' ') || c == QLatin1Char('-');
        // QChar::isDigit also accepts the digits of other scripts, hence the extra limit to ASCII.
        if (!c.isDigit() || c.unicode() > 127) {
            if (i > 0 || !allowedFirst)
                return false;
        }
    }
    return true;
}

bool IsFloatText(const QString& text, QChar decimalSeparator)
{
    if (text.isEmpty())
        return false;
    bool exponentSeen = false;
    bool separatorSeen = false;
    for (QChar c : text) {
        if (c == QLatin1Char('E') || c == QLatin1Char('e')) {
            if (exponentSeen)
                return false;
            exponentSeen = true;
        } else if (c == decimalSeparator) {
            if (exponentSeen || separatorSeen)
                return false;
            separatorSeen = true;
        } else if (c != QLatin1Char(' ') && c != QLatin1Char('-')
                   && !(c >= QLatin1Char('0') && c <= QLatin1Char('9'))) {
            return false;
        }
    }
    const QChar last = text.back();
    return !(exponentSeen && (last == QLatin1Char('E') || last == QLatin1Char('e')));
}

qint64 ParseInteger(const QString& text, bool& error, const NumberForm& form)
{
    error = true;
    const std::optional<QString> number = form.toC(text);
    // Refused by form, not by value: "1.0" and "1e3" in the C form are whole numbers but no
    // integers here.
    if (!number || number->contains(QLatin1Char('.')) || number->contains(QLatin1Char('e')))
        return 0;
    bool ok = false;
    const qint64 value = number->toLongLong(&ok);
    error = !ok;
    return ok ? value : 0;
}

double ParseFloat(const QString& text, bool& error, const NumberForm& form)
{
    error = true;
    // Blanks around the number are padding; a blank inside it ("1 5") is refused, never
    // dropped to make another number.
    const std::optional<QString> number = form.toC(text);
    if (!number)
        return 0.0;
    bool ok = false;
    const double value = QLocale::c().toDouble(*number, &ok);
    if (!ok || !std::isfinite(value))
        return 0.0;
    error = false;
    return value;
}

qint64 RoundHalfAway(double x)
{
    if (std::isnan(x))
        return 0;
    // Moves half a unit away from zero and cuts the fraction: 2.5 becomes 3.0 and -2.5 becomes
    // -3.0.
    const double rounded = x > 0 ? std::trunc(x + 0.5) : std::trunc(x - 0.5);
    // 2^63 is exactly representable; anything at or beyond it would overflow the cast.
    constexpr double limit = 9223372036854775808.0;
    if (rounded >= limit)
        return std::numeric_limits<qint64>::max();
    // Strictly less, unlike the upper test, because -2^63 itself is a valid qint64.
    if (rounded < -limit)
        return std::numeric_limits<qint64>::min();
    return qint64(rounded);
}

double RoundTo(int digits, double x)
{
    // From 2^52 on a double holds no fraction any more: it is its own rounding.
    constexpr double integral = 4503599627370496.0;
    if (digits == 0)
        return std::fabs(x) >= integral ? x : double(RoundHalfAway(x));
    // The power is kept at 1 or more and divided by when needed, since 0.01 and its like have no
    // exact double. RoundTo(-2, 1250) scales to 12.5, rounds to 13 and returns 1300.
    const double factor = std::pow(10.0, std::abs(digits));
    const double scaled = digits > 0 ? x * factor : x / factor;
    if (!std::isfinite(scaled) || std::fabs(scaled) >= integral)
        return x;
    const double whole = double(RoundHalfAway(scaled));
    return digits > 0 ? whole / factor : whole * factor;
}

int PercentOfRange(qint64 part, qint64 whole)
{
    if (whole == 0)
        return 0;
    // 128 bits: part x 100 cannot overflow whatever range the caller uses.
    const __int128 percent = static_cast<__int128>(part) * 100 / whole;
    // Clamped while still 128 bits wide; narrowing first could turn a huge percentage into an
    // arbitrary int.
    return int(std::clamp<__int128>(percent, 0, 100));
}

int ScaleByPercent(int percent, int length)
{
    // The product of two ints fits in 64 bits. 33 percent of 50 is 1650 / 100, giving 16.
    return int(qint64(length) * percent / 100);
}

QString CountedText(qint64 count, const QString& one, const QString& many)
{
    return QString::number(count) + QLatin1Char(' ') + (count == 1 ? one : many);
}

} // namespace kito

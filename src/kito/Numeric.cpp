/*
 * Holds decimal numbers exactly as a 64-bit value times ten to the power scale, and converts them
 * from and to text, variants and doubles. Text becomes a Numeric in fromString, which fromVariant
 * also uses for other types; toString is the way back. The converters registered at static
 * initialization let a QVariant holding a Numeric yield its text or double. The two free functions
 * at the end write binary floating-point values in their shortest form.
 */
#include "kito/Numeric.h"

#include <QLocale>
#include <charconv>
#include <cmath>
#include <limits>

namespace kito {

namespace {

// 10^18 is the largest power of ten a qint64 holds.
constexpr int MaxDigits = 18;

std::optional<qint64> powerOfTen(int exponent)
{
    if (exponent < 0 || exponent > MaxDigits)
        return std::nullopt;
    qint64 result = 1;
    for (int i = 0; i < exponent; ++i)
        result *= 10;
    return result;
}

// A cell's QVariant shows its text and its double as a cell of decimal text did. A plug-in
// that links its own copy of this library finds them registered already.
const bool ConvertersRegistered = [] {
    if (!QMetaType::hasRegisteredConverterFunction<Numeric, QString>())
        QMetaType::registerConverter<Numeric, QString>(&Numeric::toString);
    if (!QMetaType::hasRegisteredConverterFunction<Numeric, double>())
        QMetaType::registerConverter<Numeric, double>(&Numeric::nearestDouble);
    return true;
}();

} // namespace

std::optional<Numeric> Numeric::fromVariant(const QVariant& value)
{
    if (value.metaType() == QMetaType::fromType<Numeric>())
        return value.value<Numeric>();
    return fromString(value.toString());
}

std::optional<Numeric> Numeric::fromString(const QString& input)
{
    const QString text = input.trimmed();
    qsizetype position = 0;
    bool negative = false;
    if (position < text.size() && (text[position] == QLatin1Char('-') || text[position] == QLatin1Char('+')))
        negative = text[position++] == QLatin1Char('-');
    quint64 magnitude = 0;
    int scale = 0;
    bool seenPoint = false;
    bool seenDigit = false;
    for (; position < text.size(); ++position) {
        const QChar c = text[position];
        if (c == QLatin1Char('.') && !seenPoint) {
            seenPoint = true;
            continue;
        }
        if (!c.isDigit() || c.unicode() > '9')
            return std::nullopt;
        seenDigit = true;
        const quint64 digit = c.unicode() - '0';
        // Tests for overflow before multiplying, arranged so that the test itself cannot wrap.
        if (magnitude > (std::numeric_limits<quint64>::max() - digit) / 10)
            return std::nullopt;
        magnitude = magnitude * 10 + digit;
        // Every digit after the point counts, trailing zeros included: "-12.50" becomes value
        // -1250 with scale -2.
        if (seenPoint)
            --scale;
    }
    // The negative side reaches one further, to a magnitude of 2^63.
    const quint64 limit = negative ? quint64(std::numeric_limits<qint64>::max()) + 1
                                   : quint64(std::numeric_limits<qint64>::max());
    if (!seenDigit || magnitude > limit)
        return std::nullopt;
    Numeric result;
    // Negated while unsigned, where wrapping is defined, so a magnitude of 2^63 becomes the
    // smallest qint64.
    result.value = negative ? qint64(0 - magnitude) : qint64(magnitude);
    result.scale = scale;
    return result;
}

std::optional<Numeric> Numeric::rescaled(int newScale) const
{
    if (newScale == scale)
        return *this;
    // A smaller scale means more decimals, so the value is multiplied, or refused when the product
    // would not fit: 5 at scale 0 becomes 500 at scale -2.
    if (newScale < scale) {
        const auto factor = powerOfTen(scale - newScale);
        // The magnitude of the smallest 64-bit value does not fit in a signed integer.
        const quint64 magnitude = value < 0 ? quint64(0) - quint64(value) : quint64(value);
        if (!factor || magnitude > quint64(std::numeric_limits<qint64>::max() / *factor))
            return std::nullopt;
        return Numeric{value * *factor, newScale};
    }
    const auto factor = powerOfTen(newScale - scale);
    if (!factor)
        return Numeric{0, newScale};
    qint64 quotient = value / *factor;
    const qint64 remainder = value % *factor;
    // Halves go away from zero. The sign comes from value because the quotient may be 0: -5 at
    // scale -1 taken to scale 0 leaves quotient 0 and remainder -5, and gives -1.
    if (std::abs(remainder) * 2 >= *factor)
        quotient += value < 0 ? -1 : 1;
    return Numeric{quotient, newScale};
}

QString Numeric::toString() const
{
    if (scale >= 0) {
        QString digits = QString::number(value);
        return scale == 0 ? digits : digits + QString(scale, QLatin1Char('0'));
    }
    const bool negative = value < 0;
    // The magnitude of the smallest 64-bit value does not fit in a signed integer.
    const quint64 magnitude = negative ? quint64(0) - quint64(value) : quint64(value);
    QString digits = QString::number(magnitude);
    const int places = -scale;
    // Pads so that a digit stands before the point: value 5 with scale -2 becomes "005" and then
    // "0.05".
    if (digits.size() <= places)
        digits.prepend(QString(places - digits.size() + 1, QLatin1Char('0')));
    digits.insert(digits.size() - places, QLatin1Char('.'));
    return negative ? QLatin1Char('-') + digits : digits;
}

double Numeric::toDouble() const
{
    // A negative power of ten is itself rounded, so the last bit may differ from nearestDouble.
    return double(value) * std::pow(10.0, scale);
}

double Numeric::nearestDouble() const
{
    // Both operands are exact doubles here, so one division rounds once, as a parser does.
    constexpr qint64 exactWhole = qint64(1) << 53;
    // 10^22 is the largest power of ten that a double holds exactly.
    constexpr int exactPowers = 22;
    if (scale <= 0 && -scale <= exactPowers && value >= -exactWhole && value <= exactWhole)
        return double(value) / std::pow(10.0, -scale);
    // Outside that range the decimal text is parsed instead.
    return toString().toDouble();
}

QString ShortestDoubleText(double value)
{
    // Negative zero compares equal to 0, so only the sign bit tells them apart.
    if (value == 0 && std::signbit(value))
        return QStringLiteral("-0");
    return QString::number(value, 'g', QLocale::FloatingPointShortest);
}

QString ShortestFloatText(float value)
{
    char buffer[32];
    // Formatted as a float, because widening 0.1f to double first would show digits the float
    // never had. to_chars writes no terminating zero, so the length comes from result.ptr.
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
    return QString::fromLatin1(buffer, result.ptr - buffer);
}

} // namespace kito

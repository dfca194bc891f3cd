#pragma once
// The value rules of the spin edit: limits, the text of a value and the step of integer
// boxes. Values are extended floats, which hold every 64-bit integer exactly.
#include <QString>
#include <QtGlobal>

namespace kito {

enum class TValueType { vtInteger, vtFloat, vtInt64 };

struct SpinLimits {
    long double MinValue = 0;
    long double MaxValue = 0;  // equal limits: no limit

    // The value pulled inside the limits.
    long double Check(long double value) const;
};

// The whole number nearest to the value, halves to the even neighbour, kept within 64 bits.
qint64 RoundHalfEven(long double value);
// The text of a value: fixed with the decimals for floats, else the half-even whole number.
QString SpinText(long double value, TValueType type, int decimals, QChar decimalSeparator = QLatin1Char('.'));
// The value of a text. A float text that does not convert reads as fallback (the lower
// limit); an integer one as 0.
long double SpinTextValue(const QString& text, TValueType type, long double fallback,
                          QChar decimalSeparator = QLatin1Char('.'));
// The step of an integer box: rounded half to even, 1 when that gives 0.
long double IntegerIncrement(long double increment);

} // namespace kito

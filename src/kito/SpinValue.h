#pragma once
// The value rules of the spin edit: limits, the text of a value and the step of integer
// boxes. Values are extended floats, which hold every 64-bit integer exactly.
#include <QString>
#include <QtGlobal>

#include <optional>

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
// limit); an integer one as 0. Only for stepping from a text that may not read: a value taken
// from the box goes through ReadSpinText.
long double SpinTextValue(const QString& text, TValueType type, long double fallback,
                          QChar decimalSeparator = QLatin1Char('.'));
// The value of a text when it reads exactly: for the integer kinds a whole number within 64
// bits, for floats a finite number. Nothing for any other text, never a substitute.
std::optional<long double> ReadSpinText(const QString& text, TValueType type, QChar decimalSeparator = QLatin1Char('.'));
// Why a box cannot give its text as a value: it does not read, or it lies outside the limits.
// Empty when it can.
QString SpinTextProblem(const QString& text, TValueType type, const SpinLimits& limits,
                        QChar decimalSeparator = QLatin1Char('.'));
// The step of an integer box: rounded half to even, 1 when that gives 0.
long double IntegerIncrement(long double increment);

} // namespace kito

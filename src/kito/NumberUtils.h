#pragma once
// Checking and parsing numbers typed by the user, minimum/maximum and rounding.
// Everything keeps the 64-bit range: rounding saturates at the ends of that range
// instead of wrapping, and percentages are computed without 32-bit overflow.
#include "NumberForm.h"

#include <QChar>
#include <QString>
#include <QtGlobal>
#include <algorithm>
#include <utility>

namespace kito {

// The first character may be a blank, a minus sign or a digit, every later one a digit.
// The empty text passes (and then fails in ParseInteger).
bool IsIntegerText(const QString& text);
// Digits, blanks, minus signs, one exponent letter not last, one decimal separator not
// after the exponent. Minus signs are not checked here; ParseFloat's conversion refuses them.
bool IsFloatText(const QString& text, QChar decimalSeparator);
// Both read the number as the form writes it (NumberForm::toC: its decimal and grouping marks,
// blanks around it): the user's by default, so that "1.000" is 1000 under de_DE, where the point
// groups thousands, and "1.5" is no number there.
// 0 and error set when the text is no integer or does not fit 64 bits.
qint64 ParseInteger(const QString& text, bool& error, const NumberForm& form = NumberForm::current());
// 0 and error set on failure, a blank inside the number included.
double ParseFloat(const QString& text, bool& error, const NumberForm& form = NumberForm::current());

template <typename T>
void Swap(T& a, T& b) { std::swap(a, b); }
template <typename T>
T Max(T a, T b) { return std::max(a, b); }
template <typename T>
T Min(T a, T b) { return std::min(a, b); }

// Halves go away from zero; saturates at the 64-bit range, NaN gives 0.
qint64 RoundHalfAway(double x);
// Rounds to digits decimals (negative: to tens, hundreds, ...), halves away from zero.
double RoundTo(int digits, double x);

// The count and the wording that agrees with it: "1 record", "2 records".
QString CountedText(qint64 count, const QString& one, const QString& many);

// part x 100 / whole truncated toward zero, kept within 0..100; 0 when whole is 0.
int PercentOfRange(qint64 part, qint64 whole);
// The share of length that percent covers, truncated toward zero.
int ScaleByPercent(int percent, int length);

} // namespace kito

#pragma once
// Exact arithmetic on 128-bit whole numbers, for the calculator of an integer box: every
// 64-bit value, and the sums and products of two of them, are held without loss. Each
// operation gives the exact whole result or says why there is none (overflow, a fraction);
// nothing is rounded.
#include <QChar>
#include <QString>

namespace kito {

using WholeNumber = __int128;

struct WholeResult {
    WholeNumber value = 0;
    QString error;  // empty when value holds the result
};

// "+" "-" "*" "/" on a and b.
WholeResult WholeBinary(QChar operation, WholeNumber a, WholeNumber b);
// b percent of a.
WholeResult WholePercent(WholeNumber a, WholeNumber b);
WholeResult WholeSquareRoot(WholeNumber x);
WholeResult WholeReciprocal(WholeNumber x);
WholeResult WholeNegate(WholeNumber x);
// x with one more decimal digit typed after its last one.
WholeResult WholeAppendDigit(WholeNumber x, int digit);
// The decimal digits, with a leading "-" below zero.
QString WholeText(WholeNumber x);

} // namespace kito

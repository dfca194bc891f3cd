/*
 * Computes on 128-bit integers and reports failure as a text in WholeResult, with value 0, instead
 * of throwing. Sums, differences and products rely on compiler builtins that detect overflow, and
 * checked turns their flag into a result. Division, percent and reciprocal share exactQuotient,
 * which refuses a remainder.
 */
#include "WholeArithmetic.h"

namespace kito {

namespace {

const QString Overflow = QStringLiteral("Integer overflow");
const QString Fraction = QStringLiteral("Not a whole number");
const QString ZeroDivide = QStringLiteral("Zero divide");

WholeResult checked(bool overflowed, WholeNumber value)
{
    return overflowed ? WholeResult{0, Overflow} : WholeResult{value, {}};
}

WholeResult exactQuotient(WholeNumber a, WholeNumber b)
{
    if (b == 0)
        return {0, ZeroDivide};
    // The smallest value divided by -1 does not fit 128 bits, so this case goes through
    // WholeNegate, which reports the overflow, before % or / is reached.
    if (b == -1)
        return WholeNegate(a);
    if (a % b != 0)
        return {0, Fraction};
    return {a / b, {}};
}

} // namespace

WholeResult WholeBinary(QChar operation, WholeNumber a, WholeNumber b)
{
    WholeNumber result = 0;
    bool overflowed = false;
    switch (operation.unicode()) {
    case '+': overflowed = __builtin_add_overflow(a, b, &result); break;
    case '-': overflowed = __builtin_sub_overflow(a, b, &result); break;
    case '*': overflowed = __builtin_mul_overflow(a, b, &result); break;
    // Any operation other than the three above is treated as a division.
    default: return exactQuotient(a, b);
    }
    return checked(overflowed, result);
}

WholeResult WholePercent(WholeNumber a, WholeNumber b)
{
    // Multiplying first keeps whole results: 50 percent of 30 is 1500 / 100 = 15, while 5 percent
    // gives 150 / 100, a fraction. An overflowing product is returned as the error.
    const WholeResult product = WholeBinary(QLatin1Char('*'), a, b);
    return product.error.isEmpty() ? exactQuotient(product.value, 100) : product;
}

WholeResult WholeSquareRoot(WholeNumber x)
{
    if (x < 0)
        return {0, QStringLiteral("Invalid floating point operation")};
    // Bisection on the root, which is below 2^64.
    WholeNumber low = 0;
    WholeNumber high = WholeNumber(1) << 64;
    while (high - low > 1) {
        const WholeNumber middle = low + (high - low) / 2;
        if (middle * middle <= x)  // middle < 2^64, so the square fits 128 bits
            low = middle;
        else
            high = middle;
    }
    // low is now the root rounded down: both 16 and 17 end at 4, and only 16 equals 4 * 4.
    if (low * low != x)
        return {0, Fraction};
    return {low, {}};
}

WholeResult WholeReciprocal(WholeNumber x)
{
    // Only 1 and -1 have a whole reciprocal; 0 reports a zero divide and the rest a fraction.
    return exactQuotient(1, x);
}

WholeResult WholeNegate(WholeNumber x)
{
    WholeNumber result = 0;
    const bool overflowed = __builtin_sub_overflow(WholeNumber(0), x, &result);
    return checked(overflowed, result);
}

WholeResult WholeAppendDigit(WholeNumber x, int digit)
{
    WholeNumber shifted = 0;
    if (__builtin_mul_overflow(x, 10, &shifted))
        return {0, Overflow};
    // The digit extends x away from zero: -12 with 3 gives -120 - 3 = -123.
    WholeNumber result = 0;
    const bool overflowed = x < 0 ? __builtin_sub_overflow(shifted, digit, &result)
                                  : __builtin_add_overflow(shifted, digit, &result);
    return checked(overflowed, result);
}

QString WholeText(WholeNumber x)
{
    if (x == 0)
        return QStringLiteral("0");
    QString digits;
    // x is not negated first, because the smallest value has no positive counterpart. Remainders
    // of a negative x are zero or negative, so each digit's sign is dropped: -42 yields 2, then 4.
    for (WholeNumber rest = x; rest != 0; rest /= 10) {
        const int digit = int(rest % 10);
        digits.prepend(QChar(u'0' + (digit < 0 ? -digit : digit)));
    }
    return x < 0 ? QLatin1Char('-') + digits : digits;
}

} // namespace kito

#pragma once
// Writes an extracted value as an SQL literal that the server reads back to the same value:
// integers whole, scaled numbers exact, doubles in their shortest decimal form while the
// server reads that exactly and otherwise as exact products of a mantissa and a power of two, strings with their quotes doubled and their control
// characters as ASCII_CHAR(n), bytes as X'..', long values in pieces joined with ||, dates,
// times and timestamps in ISO form with fractions.
#include "ExtractValue.h"

namespace model {

class ExtractValueFormat {
public:
    static QString literal(const ExtractValue& value);
};

} // namespace model

#pragma once
// Writes an extracted value as an SQL literal that the server reads back to the same value:
// integers whole, scaled numbers exact, doubles in the shortest form that
// reads back exactly (at most 17 significant digits), strings with only
// their quotes doubled, bytes as X'..', dates, times and timestamps in ISO form with fractions.
#include "ExtractValue.h"

namespace model {

class ExtractValueFormat {
public:
    static QString literal(const ExtractValue& value);
    static QString doubleText(double value);
};

} // namespace model

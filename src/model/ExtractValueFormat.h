#pragma once
// Writes an extracted value as an SQL literal that the server reads back to the same value:
// integers whole, scaled numbers exact, doubles in the shortest form that reads back exactly
// (subnormal ones as exact products), strings with their quotes doubled and their control
// characters as ASCII_CHAR(n), bytes as X'..', long values in pieces joined with ||, dates,
// times and timestamps in ISO form with fractions.
#include "ExtractValue.h"

namespace model {

class ExtractValueFormat {
public:
    static QString literal(const ExtractValue& value);
    static QString doubleText(double value);
    static QString stringText(const QString& text);
    static QString bytesText(const QByteArray& bytes);

private:
    static constexpr qsizetype PieceLength = 8000;
};

} // namespace model

#pragma once
// Reads one line of a column's value list as the value the column stores. A line the column
// cannot hold exactly (not a number, out of the type's range, more decimals than its scale, an
// unreadable date, longer than the column) gives nothing, so that a run refuses it by name
// instead of storing another value.
#include "datagen/core/GeneratedValue.h"
#include "datagen/core/TTestField.h"

#include <optional>

namespace datagen {

std::optional<GeneratedValue> readListLine(const TTestField& rule, const QString& line);

// A number as the exact decimal text an exact NUMERIC or DECIMAL column keeps, with exactly its
// decimals ("1.5" in NUMERIC(18,4) is "1.5000"); nothing when the number has more decimals than
// the column or lies outside its storage's range.
std::optional<QString> exactNumberText(const TTestField& rule, const QString& number);

// The fixed number of Fixed float, at the column's scale for a scaled number (25487.25 in a
// NUMERIC(9,2)): digits the column does not keep are dropped.
QString fixedFloatText(const TTestField& rule);

} // namespace datagen

#pragma once
// Reads one line of a column's value list as the value the column stores. A line the column
// cannot hold exactly (not one number in the user's locale, out of the type's range, more decimals
// than its scale, an unreadable date, longer than the column) gives nothing, so that a run refuses
// it by name instead of storing another value.
#include "datagen/core/GeneratedValue.h"
#include "datagen/core/TTestField.h"

#include <QLocale>

#include <optional>

namespace datagen {

// A line of a value list is read in the user's locale (QLocale()), one way for every column type:
// a number is what QLocale reads, with the locale's own decimal mark and digit grouping.
std::optional<GeneratedValue> readListLine(const TTestField& rule, const QString& line, const QLocale& locale = QLocale());

// A number written in the locale as plain C decimal text ("-1500.25"): no grouping, "." as the
// decimal mark, an exponent moved into the digits. Nothing when the text is not one number there.
std::optional<QString> localeNumberText(const QString& text, const QLocale& locale);

// Plain C decimal text as the exact decimal text an exact NUMERIC or DECIMAL column keeps, with
// exactly its decimals ("1.5" in NUMERIC(18,4) is "1.5000"); nothing when the number has more
// decimals than the column or lies outside its storage's range.
std::optional<QString> exactNumberText(const TTestField& rule, const QString& number);

// The fixed number of Fixed float, at the column's scale for a scaled number (25487.25 in a
// NUMERIC(9,2)): digits the column does not keep are dropped.
QString fixedFloatText(const TTestField& rule);

} // namespace datagen

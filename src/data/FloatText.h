#pragma once
// The text of a FLOAT or DOUBLE PRECISION value that never reads as another number: the grid,
// the form and the printed report show a value in their own look only when that look reads
// back as the value itself.
#include "kito/NumberForm.h"

#include <QString>
#include <optional>

namespace data {

// The shortest text that reads back as the value, a negative zero with its sign ("-0"): as a
// single-precision number when `single`, else as a double.
QString ShortestFloatText(double value, bool single);

// A value typed by the user in the number form (kito::NumberForm::toC: its decimal and grouping
// marks, an exponent allowed, blanks around it). Nothing when the text is no finite number the
// type can hold.
std::optional<double> ParseTypedFloat(const QString& text, bool single,
                                      const kito::NumberForm& form = kito::NumberForm::current());

// In the C form, as the next two: a display shows them through kito::NumberForm::fromC.
// `shown` (the value in some look: a mask, a fixed number of decimals) when it reads back as
// the value, sign included, with no more significant digits than the shortest text; otherwise
// the shortest text, with the sign of a negative zero.
// Only the first run of digits and decimal point of `shown` is read (a prefix, a suffix and
// thousands separators are left out), negative when the text starts with a minus sign.
QString FloatTextShowingValue(const QString& shown, double value, bool single);

// What a display shows of a float: the display mask's look (kito::FormatNumberMask) where that
// reads back as the value, else its shortest text; in the number form either way.
QString MaskedFloatText(const QString& mask, double value, bool single, const kito::NumberForm& form);

// A DOUBLE PRECISION value of a column with a scale (a dialect-1 NUMERIC or DECIMAL): its
// scale's decimals, as an exact number of that scale shows, when they read back as the value;
// otherwise its shortest text.
QString ScaledFloatText(double value, int scale);

} // namespace data

#pragma once
// The text of a FLOAT or DOUBLE PRECISION value that never reads as another number: the grid,
// the form and the printed report show a value in their own look only when that look reads
// back as the value itself.
#include <QString>
#include <optional>

namespace data {

// The shortest text that reads back as the value, a negative zero with its sign ("-0"): as a
// single-precision number when `single`, else as a double.
QString ShortestFloatText(double value, bool single);

// A number typed by the user with "." as its decimal point: the locale's decimal separator
// stands for it where the text holds no "."; blanks around it and a leading "+" dropped.
QString TypedNumberText(const QString& text);

// A value typed by the user: "." or the locale's decimal separator, an exponent allowed, blanks
// around it. Nothing when the text is no finite number the type can hold.
std::optional<double> ParseTypedFloat(const QString& text, bool single);

// `shown` (the value in some look: a mask, a fixed number of decimals) when it reads back as
// the value, sign included, with no more significant digits than the shortest text; otherwise
// the shortest text, with the sign of a negative zero.
// Only the first run of digits and decimal point of `shown` is read (a prefix, a suffix and
// thousands separators are left out), negative when the text starts with a minus sign.
QString FloatTextShowingValue(const QString& shown, double value, bool single);

// A DOUBLE PRECISION value of a column with a scale (a dialect-1 NUMERIC or DECIMAL): its
// scale's decimals, as an exact number of that scale shows, when they read back as the value;
// otherwise its shortest text.
QString ScaledFloatText(double value, int scale);

} // namespace data

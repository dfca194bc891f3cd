#pragma once
// The text of a cell's exact value as the statement gives it, for the grid's filters and the
// exports' exact columns: integers and exact numbers whole, floats in the shortest text that
// reads back as the same number, dates and times in ISO form with the fraction to 1/10000 s,
// bytes in hexadecimal, BLOB and array ids as nothing. Each kind of value has its own case, so a
// new kind does not build until it has its text. Formatting never depends on the locale.
#include "fb/ParameterValue.h"

#include <QString>

namespace data {

// How a floating-point value was stored: its shortest text reads back as a float or a double.
enum class FloatWidth { Single, Double };

QString CellValueText(const fb::ParameterValue& value, FloatWidth width);

} // namespace data

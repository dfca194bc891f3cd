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

} // namespace datagen

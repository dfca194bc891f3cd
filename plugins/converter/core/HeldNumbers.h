#pragma once
// Numbers as the target column keeps them: a value goes to a Firebird column only when the
// column keeps it as it is (no more decimals than its scale, no more digits than its storage,
// a double's 15), so that the server never rounds it on the way in.
#include "fb/ParameterValue.h"

#include <QString>

namespace converter {

class TIBTargetField;

// A number given as decimal text ("-12.50", "1e5" read by the source into plain digits) as the
// value its column keeps: an exact NUMERIC at the column's scale, the nearest double or float.
// Text that is no plain decimal goes as it is. Throws ConverterError naming the value, the field
// and the column when the column would keep another number.
fb::ParameterValue NumberForColumn(const QString& text, const TIBTargetField& field);
// A source value on its way to the field's column: numbers (exact, whole, double, decimal text)
// as NumberForColumn keeps them, a double going to a double column as it is; other values as
// they are. An infinite double or NaN throws ConverterError: Firebird keeps neither; so does a
// moment with a time of day going to a DATE column.
fb::ParameterValue HeldValue(const fb::ParameterValue& value, const TIBTargetField& field);

} // namespace converter

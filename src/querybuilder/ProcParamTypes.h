#pragma once
// The value type of a stored procedure's input parameter, from the type codes its domain has in
// the catalogue (RDB$FIELD_TYPE, scale, length and sub-type): what decides the editor the
// "Procedure parameter" dialog offers.
#include "kito/FieldTypes.h"

namespace querybuilder {

// SMALLINT (7) and INTEGER (8): float when scaled, else integer by length; FLOAT, D_FLOAT and
// DOUBLE PRECISION: float; DATE, TIME, TIMESTAMP; CHAR, VARCHAR, CSTRING: string; BIGINT (16):
// large integer unscaled, exact number (BCD) with a scale of -1 to -4, float below; BOOLEAN
// (23); BLOB (261): memo for text, else binary; anything else unknown.
kito::TFieldType ParamTypeToFieldType(int type, int scale, int length, int subType);

} // namespace querybuilder

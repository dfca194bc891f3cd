#pragma once
// The one routine that turns a system-table type description (RDB$FIELD_TYPE with its
// length, scale, sub type, segment length, character length and precision) into SQL type
// text; columns, domains, parameters, function arguments and extracted scripts all use it.
#include <QString>

namespace model {

// Server type codes of RDB$FIELD_TYPE.
namespace FieldType {
inline constexpr int SmallInt = 7;
inline constexpr int Integer = 8;
inline constexpr int Quad = 9;
inline constexpr int Float = 10;
inline constexpr int DFloat = 11;
inline constexpr int Date = 12;
inline constexpr int Time = 13;
inline constexpr int Char = 14;
inline constexpr int BigInt = 16;
inline constexpr int Boolean = 23;
inline constexpr int Double = 27;
inline constexpr int Timestamp = 35;
inline constexpr int VarChar = 37;
inline constexpr int CString = 40;
inline constexpr int BlobId = 45;
inline constexpr int Blob = 261;
} // namespace FieldType

// The SQL type text; empty for a type code that has no SQL form. Sub type 1 and 2 of the
// integer types are NUMERIC and DECIMAL and keep their precision and scale even at scale 0;
// sub type 0 at scale 0 is SMALLINT, INTEGER or BIGINT.
QString FieldTypeToSQL(int fieldType, int subType, int length, int scale, int segmentLength, int characterLength,
                       int precision, int dialect, bool withSize);

} // namespace model

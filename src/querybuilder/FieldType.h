#pragma once
// The data types a box row can have, the text shown for each, and the groups that decide which
// rows may be linked: integers with integers, floats with floats, strings with strings, any
// other type only with the same type.
#include <QString>

namespace fb {
struct ColumnInfo;
}

namespace querybuilder {

enum class FieldType {
    Unknown,
    SmallInt,
    Integer,
    BigInt,
    Float,
    Double,
    Numeric, // scaled integers: NUMERIC and DECIMAL
    String,
    FixedChar,
    Memo,    // text BLOB
    Blob,
    Date,
    Time,
    Timestamp,
    Boolean,
    Array,
};

enum class TypeGroup { Integer, Float, String, Other };

TypeGroup typeGroupOf(FieldType type);
// "Integer", "Float", "String", "Date", "Time", "Date&&Time" (drawn with one "&"), ...
QString FieldTypeText(FieldType type);
// The type of a column or parameter as the server described it.
FieldType fieldTypeOf(const fb::ColumnInfo& column);
// Whether a row of the first type may be linked to a row of the second.
bool linkableTypes(FieldType dragged, FieldType target);

} // namespace querybuilder

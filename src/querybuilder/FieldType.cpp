/*
 * Sorts column types into groups and derives from them the type's display text and whether two
 * fields may be linked. fieldTypeOf turns a database column description into a FieldType, and the
 * other functions work on that value through typeGroupOf, so moving a type to another group
 * changes both its text and its links.
 */
#include "FieldType.h"

#include "fb/ColumnInfo.h"

namespace querybuilder {

TypeGroup typeGroupOf(FieldType type)
{
    switch (type) {
    case FieldType::SmallInt:
    case FieldType::Integer:
    case FieldType::BigInt:
        return TypeGroup::Integer;
    case FieldType::Float:
    case FieldType::Double:
    case FieldType::Numeric:
        return TypeGroup::Float;
    case FieldType::String:
    case FieldType::FixedChar:
    case FieldType::Memo:
    // An unknown type counts as text, so it can be linked to string fields and is shown as String.
    case FieldType::Unknown:
        return TypeGroup::String;
    default:
        return TypeGroup::Other;
    }
}

QString FieldTypeText(FieldType type)
{
    // Types named one by one here are those whose group alone would not tell them apart; the rest
    // take their group's name, so SmallInt gives Integer and Memo gives String.
    switch (type) {
    case FieldType::Boolean:
        return QStringLiteral("Boolean");
    case FieldType::Date:
        return QStringLiteral("Date");
    case FieldType::Time:
        return QStringLiteral("Time");
    case FieldType::Timestamp:
        return QStringLiteral("Date&&Time");
    case FieldType::Blob:
        return QStringLiteral("Blob");
    case FieldType::Array:
        return QStringLiteral("Array");
    default:
        break;
    }
    switch (typeGroupOf(type)) {
    case TypeGroup::Integer:
        return QStringLiteral("Integer");
    case TypeGroup::Float:
        return QStringLiteral("Float");
    default:
        return QStringLiteral("String");
    }
}

FieldType fieldTypeOf(const fb::ColumnInfo& column)
{
    // Must come before the switch: a scaled number is stored as an integer type, so a NUMERIC(9,2)
    // column would otherwise be taken for Integer.
    if (column.isScaledInteger())
        return FieldType::Numeric;
    switch (column.sqlType) {
    case SQL_SHORT:
        return FieldType::SmallInt;
    case SQL_LONG:
        return FieldType::Integer;
    case SQL_INT64:
        return FieldType::BigInt;
    case SQL_FLOAT:
        return FieldType::Float;
    case SQL_DOUBLE:
    case SQL_D_FLOAT:
        return FieldType::Double;
    case SQL_TEXT:
        return FieldType::FixedChar;
    case SQL_VARYING:
        return FieldType::String;
    case SQL_BLOB:
        // Subtype 1 is a text blob, which groups with the strings; other blobs link only to blobs.
        return column.subType == 1 ? FieldType::Memo : FieldType::Blob;
    case SQL_TYPE_DATE:
        return FieldType::Date;
    case SQL_TYPE_TIME:
        return FieldType::Time;
    case SQL_TIMESTAMP:
        return FieldType::Timestamp;
    case SQL_BOOLEAN:
        return FieldType::Boolean;
    case SQL_ARRAY:
        return FieldType::Array;
    default:
        return FieldType::Unknown;
    }
}

bool linkableTypes(FieldType dragged, FieldType target)
{
    const TypeGroup group = typeGroupOf(dragged);
    // This group mixes unrelated types, so the types themselves must be equal: Date does not link
    // to Timestamp, while SmallInt links to BigInt through their shared group.
    if (group == TypeGroup::Other)
        return dragged == target;
    return group == typeGroupOf(target);
}

} // namespace querybuilder

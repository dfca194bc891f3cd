/*
 * Maps a result column to a dataset field in two stages: scaled integers leave early as exact
 * decimals, and the rest go through a switch on the SQL type. Members that a branch does not set
 * keep their defaults.
 */
#include "FieldDefinition.h"

#include <algorithm>

namespace data {

namespace {

using kito::TFieldType;

int bytesPerCharacter(int characterSet)
{
    switch (characterSet) {
    case 3: return 3; // UNICODE_FSS
    case 4: return 4; // UTF8
    default: return 1;
    }
}

} // namespace

kito::TkitoFieldDef FieldDefinitionOf(const fb::ColumnInfo& column)
{
    kito::TkitoFieldDef definition;
    definition.name = column.alias.isEmpty() ? column.name : column.alias;
    definition.required = !column.nullable;
    // Tested before the switch because scaled and plain integers share SQL types: a NUMERIC(9,2)
    // held as SQL_LONG with scale -2 would otherwise become ftInteger and lose its scale.
    if (column.isScaledInteger()) {
        definition.type = TFieldType::ftBCD;
        // Precision follows the storage, not the declaration: it is the number of digits that
        // always fit, so a NUMERIC(7,2) in SQL_LONG gets 9.
        definition.precision = column.sqlType == SQL_SHORT ? 4 : column.sqlType == SQL_LONG ? 9 : 18;
        definition.scale = -column.scale;
        return definition;
    }
    switch (column.sqlType) {
    case SQL_SHORT: definition.type = TFieldType::ftSmallint; break;
    case SQL_LONG: definition.type = TFieldType::ftInteger; break;
    case SQL_INT64: definition.type = TFieldType::ftLargeint; break;
    case SQL_FLOAT:
    case SQL_DOUBLE:
    case SQL_D_FLOAT:
        definition.type = TFieldType::ftFloat;
        // Its bytes: 4 tells a single-precision value, which its shortest text shows as such.
        definition.size = column.sqlType == SQL_FLOAT ? int(sizeof(float)) : int(sizeof(double));
        // A dialect-1 NUMERIC or DECIMAL is a double that keeps its declared scale.
        definition.scale = std::max(0, -column.scale);
        break;
    case SQL_BOOLEAN: definition.type = TFieldType::ftBoolean; break;
    case SQL_TYPE_DATE: definition.type = TFieldType::ftDate; break;
    case SQL_TYPE_TIME: definition.type = TFieldType::ftTime; break;
    case SQL_TIMESTAMP: definition.type = TFieldType::ftDateTime; break;
    case SQL_TEXT:
    case SQL_VARYING:
        definition.type = TFieldType::ftString;
        // The length counts bytes and the subtype's low byte is the character set, so a UTF8
        // VARCHAR(10) gives 40 / 4 = 10.
        definition.size = column.length / bytesPerCharacter(column.subType & 0xFF);
        break;
    case SQL_BLOB: definition.type = column.isTextBlob() ? TFieldType::ftMemo : TFieldType::ftBlob; break;
    default: definition.type = TFieldType::ftUnknown; break;
    }
    return definition;
}

} // namespace data

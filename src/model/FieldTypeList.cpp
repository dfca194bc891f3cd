/*
 * Links the type picker's list codes with catalogue types: one function offers the choices, one
 * finds the code of a stored type, and one builds a ColumnType from a chosen code. The code is the
 * key shared by all three, so a new type has to be entered in each of them.
 */
#include "FieldTypeList.h"

namespace model {

QList<FieldTypeChoice> FillFieldTypeList(bool caseSensitiveNames)
{
    QList<FieldTypeChoice> list{{QStringLiteral("SMALLINT"), 1}, {QStringLiteral("INTEGER"), 2}};
    // A 64-bit integer is written BIGINT only in dialect 3.
    if (caseSensitiveNames)
        list << FieldTypeChoice{QStringLiteral("BIGINT"), 14};
    list << FieldTypeChoice{QStringLiteral("FLOAT"), 3} << FieldTypeChoice{QStringLiteral("DOUBLE PRECISION"), 7}
         << FieldTypeChoice{QStringLiteral("NUMERIC"), 11} << FieldTypeChoice{QStringLiteral("DECIMAL"), 12};
    // In dialect 1 a DATE also holds a time of day, so it carries code 8, which
    // ColumnTypeOfListCode() turns into a Timestamp.
    if (caseSensitiveNames)
        list << FieldTypeChoice{QStringLiteral("DATE"), 4} << FieldTypeChoice{QStringLiteral("TIME"), 5}
             << FieldTypeChoice{QStringLiteral("TIMESTAMP"), 8};
    else
        list << FieldTypeChoice{QStringLiteral("DATE"), 8};
    list << FieldTypeChoice{QStringLiteral("CHAR"), 6} << FieldTypeChoice{QStringLiteral("VARCHAR"), 9}
         << FieldTypeChoice{QStringLiteral("BLOB"), 10} << FieldTypeChoice{QStringLiteral("BOOLEAN"), 15};
    return list;
}

int FieldTypeToListCode(int fieldType, int scale, int subType)
{
    // The sub type of an exact number says how it was declared: 1 NUMERIC, 2 DECIMAL. A scaled
    // integer without one (written by old tools) is offered as NUMERIC, which keeps its scale.
    const int scaled = subType == 2 ? 12 : 11;
    switch (ServerType(fieldType)) {
    // Scale -2 without a sub type gives 11, scale 0 with sub type 2 gives 12, and a plain SMALLINT
    // with neither gives 1.
    case ServerType::SmallInt: return scale < 0 || subType > 0 ? scaled : 1;
    case ServerType::Integer: return scale < 0 || subType > 0 ? scaled : 2;
    // A 64-bit integer without scale or numeric sub type is a BIGINT.
    case ServerType::BigInt: return scale < 0 || subType > 0 ? scaled : 14;
    case ServerType::Boolean: return 15;
    case ServerType::Quad: return 13;
    case ServerType::Float: return 3;
    case ServerType::Date: return 4;
    case ServerType::Time: return 5;
    case ServerType::Char:
    case ServerType::CString: return 6;
    // A double with a scale is a dialect 1 NUMERIC of more than 9 digits, so it is not offered as
    // DOUBLE PRECISION.
    case ServerType::Double: return scale < 0 ? 11 : 7;
    case ServerType::Timestamp: return 8;
    case ServerType::VarChar: return 9;
    case ServerType::Blob: return 10;
    default: return -1;
    }
}

ColumnType ColumnTypeOfListCode(int code, int length, int scale)
{
    switch (code) {
    case 1: return {.type = ServerType::SmallInt};
    case 2: return {.type = ServerType::Integer};
    case 3: return {.type = ServerType::Float};
    case 4: return {.type = ServerType::Date};
    case 5: return {.type = ServerType::Time};
    case 6: return {.type = ServerType::Char, .characterLength = length};
    case 7: return {.type = ServerType::Double};
    case 8: return {.type = ServerType::Timestamp};
    case 9: return {.type = ServerType::VarChar, .characterLength = length};
    case 10: return {.type = ServerType::Blob, .subType = scale, .segmentSize = length};
    case 11:
    case 12:
        // Nine digits are the most that always fit 32 bits. The scale changes sign because the
        // catalogue stores it negative: code 12 with length 12 and scale 2 becomes a BigInt of sub
        // type 2, precision 12 and scale -2, which FieldTypeToListCode() maps back to 12.
        return {.type = length <= 9 ? ServerType::Integer : ServerType::BigInt, .subType = code == 12 ? 2 : 1,
                .precision = length, .scale = -scale};
    case 14: return {.type = ServerType::BigInt};
    case 15: return {.type = ServerType::Boolean};
    default: return {};
    }
}

} // namespace model

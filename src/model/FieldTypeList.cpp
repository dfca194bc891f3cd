#include "FieldTypeList.h"

namespace model {

QList<FieldTypeChoice> FillFieldTypeList(bool caseSensitiveNames)
{
    QList<FieldTypeChoice> list{{QStringLiteral("SMALLINT"), 1},         {QStringLiteral("INTEGER"), 2},
                                {QStringLiteral("FLOAT"), 3},            {QStringLiteral("DOUBLE PRECISION"), 7},
                                {QStringLiteral("NUMERIC"), 11},         {QStringLiteral("DECIMAL"), 12}};
    if (caseSensitiveNames)
        list << FieldTypeChoice{QStringLiteral("DATE"), 4} << FieldTypeChoice{QStringLiteral("TIME"), 5}
             << FieldTypeChoice{QStringLiteral("TIMESTAMP"), 8};
    else
        list << FieldTypeChoice{QStringLiteral("DATE"), 8};
    list << FieldTypeChoice{QStringLiteral("CHAR"), 6} << FieldTypeChoice{QStringLiteral("VARCHAR"), 9}
         << FieldTypeChoice{QStringLiteral("BLOB"), 10};
    return list;
}

int FieldTypeToListCode(int fieldType, int scale)
{
    switch (fieldType) {
    // A SMALLINT with a scale is a small NUMERIC: offering it as NUMERIC keeps its scale.
    case 7: return scale < 0 ? 11 : 1;
    case 8: return scale < 0 ? 11 : 2;
    case 16: return 11;
    case 9: return 13;
    case 10: return 3;
    case 12: return 4;
    case 13: return 5;
    case 14:
    case 40: return 6;
    case 27: return scale < 0 ? 11 : 7;
    case 35: return 8;
    case 37: return 9;
    case 261: return 10;
    default: return -1;
    }
}

} // namespace model

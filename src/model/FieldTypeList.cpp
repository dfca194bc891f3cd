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
    switch (fieldType) {
    case 7: return scale < 0 || subType > 0 ? scaled : 1;
    case 8: return scale < 0 || subType > 0 ? scaled : 2;
    // A 64-bit integer without scale or numeric sub type is a BIGINT.
    case 16: return scale < 0 || subType > 0 ? scaled : 14;
    case 23: return 15;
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

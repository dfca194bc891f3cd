#pragma once
// The full description of one table column as the system tables give it: type, domain,
// sizes, array bounds, character set, collation, null flag, default and computed sources.
// Plain data, filled by the column reader or built in memory by tests and editors.
#include "ColumnType.h"

#include <QString>

namespace model {

struct TjxFieldInfo {
    QString tableName;
    QString domainName;
    int position = 0;
    int fieldType = 0;
    int subType = 0;
    int segmentLength = 0;
    int fieldLength = 0;
    int scale = 0;
    int precision = 0;
    int characterLength = 0;
    // "[1:10,0:5]" for an array column, empty otherwise.
    QString dimensionsText;
    bool notNull = false;
    QString defaultSource;
    QString computedSource;
    int collationId = 0;
    int characterSetId = 0;
    QString collationName;
    QString characterSetName;
    // The SQL type with sizes, without the array bounds.
    QString typeText;

    // The stored type (the array bounds stay in dimensionsText).
    ColumnType columnType() const
    {
        return {.type = ServerType(fieldType), .subType = subType, .byteLength = fieldLength,
                .characterLength = characterLength, .precision = precision, .scale = scale,
                .segmentSize = segmentLength};
    }

    bool operator==(const TjxFieldInfo&) const = default;
};

} // namespace model

#pragma once
// One argument (or the return value) of a function as RDB$FUNCTION_ARGUMENTS declares it.
#include "ColumnType.h"

#include <QString>

namespace model {

struct TjxUDFParamInfo {
    int position = 0;
    int mechanism = 0;
    int fieldType = 0;
    int scale = 0;
    int fieldLength = 0;
    int precision = 0;
    int subType = 0;
    int characterLength = 0;
    // The argument's name; PSQL functions name their arguments, external functions do not.
    QString name{};

    // The stored type; an argument keeps no BLOB segment size.
    ColumnType columnType() const
    {
        return {.type = ServerType(fieldType), .subType = subType, .byteLength = fieldLength,
                .characterLength = characterLength, .precision = precision, .scale = scale, .segmentSize = 0};
    }
    bool operator==(const TjxUDFParamInfo&) const = default;
};

} // namespace model

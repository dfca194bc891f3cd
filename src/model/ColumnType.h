#pragma once
// The SQL type of a column, domain, parameter or variable as the server describes it: the
// stored type with its sizes, the character set, the domain it is based on and its array
// bounds. Plain data; SqlTypeText writes it as SQL.
#include "ArrayBounds.h"
#include "ServerType.h"

#include <QList>
#include <QString>
#include <optional>

namespace model {

struct ColumnType {
    ServerType type = ServerType::None;
    // Integer storage: 1 NUMERIC, 2 DECIMAL, 0 a plain integer (NUMERIC when scaled).
    // BLOB: the sub type number, unless subTypeName names it.
    int subType = 0;
    QString subTypeName{};
    int byteLength = 0;
    // Characters of CHAR, VARCHAR and CSTRING; 0 takes the byte length.
    int characterLength = 0;
    // Digits of NUMERIC and DECIMAL; 0 takes the storage's own.
    int precision = 0;
    // The stored scale: 0 or below (-2 for two digits after the point).
    int scale = 0;
    // BLOB segment size; none writes no segment clause.
    std::optional<int> segmentSize{};
    QString characterSet{};
    // The domain the column is based on, when the type is written as that domain.
    QString domain{};
    QList<ArrayBounds> dimensions{};
    bool operator==(const ColumnType&) const = default;
};

} // namespace model

#pragma once
// One index: its table, uniqueness, state, direction and columns in segment order.
// Plain data.
#include <QString>
#include <QStringList>

namespace model {

struct TjxIndexInfo {
    QString tableName;
    bool unique = false;
    bool active = true;
    bool descending = false;
    QStringList columns;

    bool operator==(const TjxIndexInfo&) const = default;
};

} // namespace model

#pragma once
// One index: its table, uniqueness, state, direction and columns in segment order (or the
// expression of an expression index).
// Plain data.
#include <QString>
#include <QStringList>

namespace model {

struct TjxIndexInfo {
    QString tableName;
    bool unique = false;
    bool active = true;
    bool descending = false;
    // Segment columns; empty for an expression index, which has its source instead.
    QStringList columns;
    QString expressionSource;

    bool operator==(const TjxIndexInfo&) const = default;
};

} // namespace model

#pragma once
// One table constraint: primary key, foreign key, check or unique, with its columns in key
// order and, for a foreign key, the referenced table, columns and rules. Plain data.
#include <QString>
#include <QStringList>

namespace model {

enum class ConstraintKind : quint8 { PrimaryKey = 0, ForeignKey = 1, Check = 2, Unique = 3 };

struct TjxConstraintInfo {
    QString tableName;
    ConstraintKind kind = ConstraintKind::PrimaryKey;
    QStringList columns;
    QString referencedTable;
    QStringList referencedColumns;
    QString updateRule;
    QString deleteRule;
    QString checkSource;

    bool operator==(const TjxConstraintInfo&) const = default;
};

} // namespace model

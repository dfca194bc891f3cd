#pragma once
// Decides from the tokens of a SELECT whether its rows can be edited in place, and in which
// table: only a plain SELECT over one table (a name quoted or not, with an optional alias) with
// no JOIN, no second table, no derived table or procedure, no UNION, GROUP BY, HAVING,
// DISTINCT or aggregate. Comments, strings and subqueries in the select list or the WHERE
// clause never mislead it. Whether the result selects the table's key is checked once the
// columns are known (KeyCheck.h).
#include <QString>

namespace data {

struct QueryTable {
    QString tableName;      // the exact stored name; empty when the result is read-only
    QString readOnlyReason; // why not, for the status bar

    bool editable() const { return !tableName.isEmpty(); }
};

QueryTable FindQueryTable(const QString& sql);

} // namespace data

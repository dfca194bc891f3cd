#pragma once
// The column comparison of a table that differs between the two scripts: each column
// definition becomes one item (its tokens as written, each followed by a blank), and the
// master's columns that the target lacks become ALTER TABLE ... ADD statements.
#include "ScriptCompareScan.h"

#include <QStringList>

namespace tools {

// The column items of a table's statement, sorted without regard to case. Table-level
// constraints (CONSTRAINT, PRIMARY KEY, UNIQUE, FOREIGN KEY, CHECK items) are left out.
QStringList ListTableColumns(const ScriptCatalogue& script, const ScriptObject& table);
// The item's column name: its text up to the first blank.
QString ColumnItemName(const QString& item);
// "ALTER TABLE " + table + " ADD " + item + ";" for each master item whose column the target
// has not, in the master's order.
QStringList MissingColumnStatements(const QString& table, QStringList target, const QStringList& master);

} // namespace tools

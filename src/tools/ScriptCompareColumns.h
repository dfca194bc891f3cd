#pragma once
// The column comparison of a table that differs between the two scripts: each column
// definition becomes one item (its tokens as written, each followed by a blank), and the
// master's columns that the target lacks become ALTER TABLE ... ADD statements.
#include "ScriptCompareScan.h"

#include <QStringList>

#include <functional>

namespace tools {

// The column items of a table's statement, sorted without regard to case (in the statement's
// order when not `sorted`). Table-level constraints (CONSTRAINT, PRIMARY KEY, UNIQUE, FOREIGN
// KEY, CHECK items) are left out.
QStringList ListTableColumns(const ScriptCatalogue& script, const ScriptObject& table, bool sorted = true);
// The item's column name: a quoted name whole, blanks and doubled quotes included; any other
// name up to the first blank.
QString ColumnItemName(const QString& item);
// The value the target's rows get in an added NOT NULL column, by the column's type word (a
// domain's name included); empty when the type gives a default of its own or no value fits.
using ColumnFillValue = std::function<QString(const QString& typeWord)>;

// "ALTER TABLE " + table + " ADD " + item + ";" for each master item whose column the target
// has not, in the master's order; given both lists in their statements' order, an added column
// that the master has before others is moved there (ALTER ... POSITION). A NOT NULL column without a default is added as the column
// editor adds one to a table with rows: nullable, its rows filled and committed, then SET NOT
// NULL; each such column is named in `filled` ("T.C = 0").
// Why no one value may be given to every row of a column (the constraint that holds it: "a
// CHECK", "its domain's CHECK", "a UNIQUE", "a PRIMARY KEY", "a FOREIGN KEY", "a unique
// index"), by the column's name and type word; empty when nothing holds it.
using ColumnFillRefusal = std::function<QString(const QString& column, const QString& typeWord)>;
// The first constraint of a script that holds the table's column: a CHECK, PRIMARY KEY, UNIQUE
// or FOREIGN KEY in its CREATE TABLE or an ALTER TABLE ... ADD, or a unique index on it.
QString ColumnRuleInScript(const QByteArray& script, const QString& table, const QString& column);
// A column `refusal` answers for is added nullable, unfilled, and named in `kept`.
QStringList MissingColumnStatements(const QString& table, QStringList target, const QStringList& master,
                                    const ColumnFillValue& fillValue = {}, QStringList* filled = nullptr,
                                    const ColumnFillRefusal& refusal = {}, QStringList* kept = nullptr);
// "ALTER TABLE " + table + " ALTER COLUMN " + name + " TYPE " + the master's type + ";" for each
// column both have whose type the master widens in a way Firebird 3 converts the stored values
// without loss (a longer CHAR or VARCHAR in the same character set, CHAR to VARCHAR, SMALLINT to
// INTEGER to BIGINT). Any other change of a column's type is left as it is and named in `kept`
// ("T.C is not changed from VARCHAR ( 20 ) to INTEGER").
QStringList ChangedColumnTypeStatements(const QString& table, const QStringList& target, const QStringList& master,
                                        QStringList* kept = nullptr);
// The type text of a domain a script defines ("VARCHAR ( 10 ) CHARACTER SET UTF8"), by the
// domain's name as a column names it; empty when the word names no domain of that script.
using DomainTypeText = std::function<QString(const QString& typeWord, bool master)>;
// For each column both have, the other differences written where the server keeps every value:
// a DEFAULT set or dropped, NOT NULL dropped, NOT NULL set after the target's NULLs get the
// master's DEFAULT or else the type's value (named in `filled`, "T.C = 0"; not where `refusal`
// names a constraint that holds the column, which is named in `kept` instead), a domain for a type (or a type for a domain) the
// stored values fit unchanged or widened, where the domain adds no CHECK, no NOT NULL the column
// has not and no other collation. Each difference left unwritten is named in `kept`
// ("T.C: its CHECK is not changed"); a change of a CHAR, VARCHAR or integer type between two
// types is ChangedColumnTypeStatements's.
QStringList ChangedColumnAttributeStatements(const QString& table, const QStringList& target, const QStringList& master,
                                             const ColumnFillValue& fillValue, const DomainTypeText& domainType,
                                             QStringList* kept = nullptr, QStringList* filled = nullptr,
                                             const ColumnFillRefusal& refusal = {});
// The names of the target's columns that the master has not, in the target's order.
QStringList TargetOnlyColumns(const QStringList& target, const QStringList& master);
// The position of a phrase in a column item outside quotes and parentheses, -1 when none.
qsizetype ColumnPhrase(const QString& item, const QString& phrase);

} // namespace tools

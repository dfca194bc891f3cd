#pragma once
// The statements a data grid posts its row edits with, for one table: every name passes
// quoteIdentifier in the connection's dialect (bare in dialects 1 and 2, which know no quoted
// names), every value is a "?" parameter bound by the caller in the order of the lists given.
// A key column named "RDB$DB_KEY" stands for the row's database key.
#include <QString>
#include <QStringList>

namespace model {

struct RowPostStatements {
    // UPDATE table SET c1 = ?, ... WHERE k1 = ? AND ...
    static QString update(const QString& table, const QStringList& setColumns, const QStringList& keyColumns, int dialect);
    // INSERT INTO table (c1, ...) VALUES (?, ...) RETURNING k1, ...; with no column set, the
    // table's defaults and triggers fill the row (DEFAULT VALUES).
    static QString insert(const QString& table, const QStringList& columns, const QStringList& keyColumns, int dialect);
    // DELETE FROM table WHERE k1 = ? AND ...
    static QString remove(const QString& table, const QStringList& keyColumns, int dialect);
    // SELECT c1, ... FROM table WHERE k1 = ? AND ...: the row read again after a post.
    static QString refresh(const QString& table, const QStringList& columns, const QStringList& keyColumns, int dialect);
    // select count(*) from (query): the row count asked beforehand.
    static QString countRows(const QString& query);
    // The primary key's columns of a table, else those of a unique constraint whose columns
    // are all NOT NULL, in key order; one "?" parameter, the table name.
    static QString tableKeyQuery();
};

} // namespace model

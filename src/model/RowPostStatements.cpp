/*
 * Builds the SQL text for posting, rereading and counting grid rows, without touching a
 * connection. Column and table names go through one helper that applies the dialect's quoting, and
 * the list helpers join its results. Values never appear in the text: the order of the "?" marks
 * is the contract with the caller, who must bind in that same order.
 */
#include "RowPostStatements.h"

#include "Quoting.h"

namespace model {

namespace {

const QString DbKey = QStringLiteral("RDB$DB_KEY");

// The database key is a pseudo-column, so it is written bare in any dialect. The comparison is
// exact, including case; other names are quoted when they are reserved words.
QString name(const QString& column, int dialect)
{
    return column == DbKey ? DbKey : QuoteIdentifier(column, true, dialect);
}

QString nameList(const QStringList& columns, int dialect)
{
    QStringList names;
    for (const QString& column : columns)
        names << name(column, dialect);
    return names.join(QStringLiteral(", "));
}

// Joins the columns with AND, one mark each: A and B give "A = ? AND B = ?". The list must not be
// empty, or nothing follows WHERE. In SQL "= ?" matches no row when NULL is bound.
QString keyCondition(const QStringList& keyColumns, int dialect)
{
    QStringList parts;
    for (const QString& column : keyColumns)
        parts << name(column, dialect) + QStringLiteral(" = ?");
    return parts.join(QStringLiteral(" AND "));
}

} // namespace

QString RowPostStatements::update(const QString& table, const QStringList& setColumns, const QStringList& keyColumns,
                                  int dialect)
{
    QStringList assignments;
    for (const QString& column : setColumns)
        assignments << name(column, dialect) + QStringLiteral(" = ?");
    // The SET values are bound first, then the keys. The three texts are filled in by a single
    // arg() call, so a "%2" inside a name is not taken for a placeholder.
    return QStringLiteral("UPDATE %1 SET %2 WHERE %3")
        .arg(name(table, dialect), assignments.join(QStringLiteral(", ")), keyCondition(keyColumns, dialect));
}

QString RowPostStatements::insert(const QString& table, const QStringList& columns, const QStringList& keyColumns,
                                  int dialect)
{
    QString sql = QStringLiteral("INSERT INTO %1").arg(name(table, dialect));
    if (columns.isEmpty()) {
        sql += QStringLiteral(" DEFAULT VALUES");
    } else {
        QStringList marks;
        for (qsizetype i = 0; i < columns.size(); ++i)
            marks << QStringLiteral("?");
        sql += QStringLiteral(" (%1) VALUES (%2)").arg(nameList(columns, dialect), marks.join(QStringLiteral(", ")));
    }
    // The server sends back the key values the row really got, including those filled in by
    // defaults or triggers.
    if (!keyColumns.isEmpty())
        sql += QStringLiteral(" RETURNING ") + nameList(keyColumns, dialect);
    return sql;
}

QString RowPostStatements::remove(const QString& table, const QStringList& keyColumns, int dialect)
{
    return QStringLiteral("DELETE FROM %1 WHERE %2").arg(name(table, dialect), keyCondition(keyColumns, dialect));
}

QString RowPostStatements::refresh(const QString& table, const QStringList& columns, const QStringList& keyColumns,
                                   int dialect)
{
    return QStringLiteral("SELECT %1 FROM %2 WHERE %3")
        .arg(nameList(columns, dialect), name(table, dialect), keyCondition(keyColumns, dialect));
}

QString RowPostStatements::countRows(const QString& query)
{
    QString inner = query.trimmed();
    while (inner.endsWith(QLatin1Char(';')))
        inner.chop(1);
    // The line breaks keep a line comment at the end of the query from swallowing the closing
    // parenthesis.
    return QStringLiteral("select count(*) from (\n%1\n)").arg(inner);
}

// Gives one row per constraint column, and the caller picks the constraint. The fourth value is
// the column's own NOT NULL flag, else its domain's, else 0.
QString RowPostStatements::tableKeyQuery()
{
    // Primary key first (ordered by constraint type: PRIMARY KEY sorts before UNIQUE), then
    // the first unique constraint none of whose columns may be NULL.
    return QStringLiteral(
        "select rc.RDB$CONSTRAINT_NAME, rc.RDB$CONSTRAINT_TYPE, trim(s.RDB$FIELD_NAME), "
        "coalesce(rf.RDB$NULL_FLAG, f.RDB$NULL_FLAG, 0) "
        "from RDB$RELATION_CONSTRAINTS rc "
        "join RDB$INDEX_SEGMENTS s on s.RDB$INDEX_NAME = rc.RDB$INDEX_NAME "
        "join RDB$RELATION_FIELDS rf on rf.RDB$RELATION_NAME = rc.RDB$RELATION_NAME "
        "and rf.RDB$FIELD_NAME = s.RDB$FIELD_NAME "
        "join RDB$FIELDS f on f.RDB$FIELD_NAME = rf.RDB$FIELD_SOURCE "
        "where rc.RDB$RELATION_NAME = ? and rc.RDB$CONSTRAINT_TYPE in ('PRIMARY KEY', 'UNIQUE') "
        "order by rc.RDB$CONSTRAINT_TYPE, rc.RDB$CONSTRAINT_NAME, s.RDB$FIELD_POSITION");
}

} // namespace model

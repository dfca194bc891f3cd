/*
 * Reads constraints and indices from the system tables and folds the rows into list records. Each
 * load builds one SELECT, optionally narrowed by a bound name, and hands the session a callback
 * that runs for the rows. Keys and indices come back as one row per column, so the callback either
 * starts a record or extends the last one, which works only because the queries sort the rows of
 * one object together. Check constraints need no folding and add a record per row.
 */
#include "ConstraintReader.h"

#include "CatalogueRow.h"
#include "CatalogueSession.h"

namespace model {

namespace {

// The text starts with "and", so it fits only behind an existing where clause. It adds one
// placeholder exactly when tableParameter supplies one value; the two must keep testing the same
// thing, or the statement and its parameters no longer match.
QString tableCondition(const QString& table, const QString& column)
{
    return table.isEmpty() ? QString() : QStringLiteral(" and (%1 = ?)").arg(column);
}

QVariantList tableParameter(const QString& table)
{
    return table.isEmpty() ? QVariantList{} : QVariantList{table};
}

// True when the last record added by this read has the same name and table.
template <typename List>
bool continuesLast(const List& list, int firstNew, const QString& name, const QString& table)
{
    // For an empty list this is -1, below any firstNew, so the test stops before a record is
    // touched. The firstNew limit also keeps records from an earlier read apart: loading the same
    // table twice adds a second record instead of doubling the columns of the first.
    const int last = list.count() - 1;
    return last >= firstNew && list.name(last) == name && list.record(last).tableName == table;
}

} // namespace

// The reads go on after a failure: each call stands to the left of the && and so runs whatever ok
// holds. The result is true only when all four succeeded, and after false the list may still hold
// what the others added.
bool ConstraintReader::LoadConstraints(TjxConstraintsList& list, const QString& table)
{
    bool ok = LoadPrimaryKeys(list, table);
    ok = LoadUniqueConstraints(list, table) && ok;
    ok = LoadForeignKeys(list, table) && ok;
    return LoadCheckConstraints(list, table) && ok;
}

bool ConstraintReader::LoadPrimaryKeys(TjxConstraintsList& list, const QString& table)
{
    return loadKeys(list, table, ConstraintKind::PrimaryKey);
}

bool ConstraintReader::LoadUniqueConstraints(TjxConstraintsList& list, const QString& table)
{
    return loadKeys(list, table, ConstraintKind::Unique);
}

// The per-table reads start from the constraints through left joins, which fix the join
// order: the optimiser, without statistics on system indices, would otherwise scan every index
// segment or check constraint of the database for each table.
bool ConstraintReader::loadKeys(TjxConstraintsList& list, const QString& table, ConstraintKind kind)
{
    // The constraint type is one of two fixed words and goes into the text, while the table name
    // stays a bound parameter. Sorting by table, constraint and position keeps the rows of one key
    // adjacent and its columns in key order.
    const QString sql =
        QStringLiteral("select rc.rdb$constraint_name, rc.rdb$relation_name, i.rdb$field_name, i.rdb$field_position "
                       "from rdb$relation_constraints rc "
                       "left join rdb$index_segments i on i.rdb$index_name = rc.rdb$index_name "
                       "where (rc.rdb$constraint_type = '%1')%2 "
                       "order by rc.rdb$relation_name, rc.rdb$constraint_name, i.rdb$field_position")
            .arg(kind == ConstraintKind::PrimaryKey ? QStringLiteral("PRIMARY KEY") : QStringLiteral("UNIQUE"),
                 tableCondition(table, QStringLiteral("rc.rdb$relation_name")));
    const int firstNew = list.count();
    return m_session.read(sql, tableParameter(table), [&](const CatalogueRow& row) {
        const QString name = row.name(0);
        const QString relation = row.name(1);
        // A key on (A, B) arrives as two rows: the first adds the record and column A, the second
        // finds that record last in the list and only appends B.
        if (!continuesLast(list, firstNew, name, relation))
            list.AddConstraint(name, relation, kind, {}, {}, {}, {}, {}, {});
        // The left join returns a constraint even when no index segment matches it; its record is
        // then kept without columns.
        const QString column = row.name(2);
        if (!column.isEmpty())
            list.record(list.count() - 1).columns << column;
    });
}

// A is the foreign key, B its rules, C the key it refers to, E the columns of A and D those of C.
// The "is not null" conditions drop rows for which a partner is missing, so the left joins fix the
// join order without letting half-filled rows through.
bool ConstraintReader::LoadForeignKeys(TjxConstraintsList& list, const QString& table)
{
    // Segments are paired by position, so a two-column key gives two rows, not four.
    const QString sql =
        QStringLiteral("select A.RDB$RELATION_NAME, A.RDB$CONSTRAINT_NAME, B.RDB$UPDATE_RULE, B.RDB$DELETE_RULE, "
                       "C.RDB$RELATION_NAME as FK_Table, D.RDB$FIELD_NAME as FK_Field, E.RDB$FIELD_NAME as OnField "
                       "from RDB$RELATION_CONSTRAINTS A "
                       "left join RDB$REF_CONSTRAINTS B on A.RDB$CONSTRAINT_NAME = B.RDB$CONSTRAINT_NAME "
                       "left join RDB$RELATION_CONSTRAINTS C on B.RDB$CONST_NAME_UQ = C.RDB$CONSTRAINT_NAME "
                       "left join RDB$INDEX_SEGMENTS E on A.RDB$INDEX_NAME = E.RDB$INDEX_NAME "
                       "left join RDB$INDEX_SEGMENTS D on (C.RDB$INDEX_NAME = D.RDB$INDEX_NAME) and "
                       "(D.RDB$FIELD_POSITION = E.RDB$FIELD_POSITION) "
                       "where (A.RDB$CONSTRAINT_TYPE = 'FOREIGN KEY') and (B.RDB$CONSTRAINT_NAME is not null) and "
                       "(C.RDB$CONSTRAINT_NAME is not null) and (D.RDB$INDEX_NAME is not null) and "
                       "(E.RDB$INDEX_NAME is not null)%1 "
                       "order by A.RDB$RELATION_NAME, A.RDB$CONSTRAINT_NAME, E.RDB$FIELD_POSITION")
            .arg(tableCondition(table, QStringLiteral("A.RDB$RELATION_NAME")));
    const int firstNew = list.count();
    return m_session.read(sql, tableParameter(table), [&](const CatalogueRow& row) {
        const QString relation = row.name(0);
        const QString name = row.name(1);
        // The referenced table and the two rules repeat on every row of a key, so they are taken
        // from its first row alone.
        if (!continuesLast(list, firstNew, name, relation))
            list.AddConstraint(name, relation, ConstraintKind::ForeignKey, {}, row.name(4), {}, row.name(2),
                               row.name(3), {});
        // Fetched after the possible AddConstraint, so that it is the record this row belongs to.
        // Both lists grow together: a key (A, B) referring to (X, Y) gives the rows A/X and B/Y,
        // and equal positions in the two lists form a pair.
        TjxConstraintInfo& info = list.record(list.count() - 1);
        info.columns << row.name(6);
        info.referencedColumns << row.name(5);
    });
}

// Firebird enforces a check through triggers, and the condition on type 1 picks the before-insert
// one. Without it the update trigger would bring the same check a second time, and there is no
// continuesLast here to merge the rows.
bool ConstraintReader::LoadCheckConstraints(TjxConstraintsList& list, const QString& table)
{
    const QString sql = QStringLiteral("select A.RDB$CONSTRAINT_NAME, A.RDB$RELATION_NAME, C.RDB$TRIGGER_SOURCE "
                                       "from RDB$RELATION_CONSTRAINTS A "
                                       "left join RDB$CHECK_CONSTRAINTS B on A.RDB$CONSTRAINT_NAME = B.RDB$CONSTRAINT_NAME "
                                       "left join RDB$TRIGGERS C on (B.RDB$TRIGGER_NAME = C.RDB$TRIGGER_NAME) and "
                                       "(C.RDB$TRIGGER_TYPE = 1) "
                                       "where (A.RDB$CONSTRAINT_TYPE = 'CHECK') and (C.RDB$TRIGGER_NAME is not null)%1 "
                                       "order by A.RDB$RELATION_NAME, A.RDB$CONSTRAINT_NAME")
                            .arg(tableCondition(table, QStringLiteral("A.RDB$RELATION_NAME")));
    return m_session.read(sql, tableParameter(table), [&](const CatalogueRow& row) {
        list.AddConstraint(row.name(0), row.name(1), ConstraintKind::Check, {}, {}, {}, {}, {}, row.blobText(2));
    });
}

// The index name takes precedence: when it is given, the table is not looked at. With both empty
// the condition stays empty and the indices of the whole database are read.
bool ConstraintReader::LoadIndices(TjxIndicesList& list, const QString& table, const QString& index)
{
    QString condition;
    QVariantList parameters;
    if (!index.isEmpty()) {
        // The blank at the end is needed, as "order by" follows the inserted condition directly.
        condition = QStringLiteral("where (i.rdb$index_name = ?) ");
        parameters << index;
    } else if (!table.isEmpty()) {
        condition = QStringLiteral("where (i.rdb$relation_name = ?) ");
        parameters << table;
    }
    // Sorting by index name is enough to keep the rows of one index together, because index names
    // are unique within a database.
    const QString sql = QStringLiteral("select i.rdb$index_name, i.rdb$relation_name, i.rdb$unique_flag, "
                                       "i.rdb$index_inactive, i.rdb$index_type, isg.rdb$field_name, "
                                       "isg.rdb$field_position, i.rdb$expression_source from rdb$indices i "
                                       "left join rdb$index_segments isg on isg.rdb$index_name = i.rdb$index_name %1"
                                       "order by i.rdb$index_name, isg.rdb$field_position")
                            .arg(condition);
    const int firstNew = list.count();
    return m_session.read(sql, parameters, [&](const CatalogueRow& row) {
        const QString name = row.name(0);
        const QString relation = row.name(1);
        if (!continuesLast(list, firstNew, name, relation)) {
            // The inactive flag is turned round: whatever is not 1 counts as active. Type 1 marks
            // a descending index.
            list.AddIndex(name, relation, row.integer(2) == 1, row.integer(3) != 1, row.integer(4) == 1, {});
            list.record(list.count() - 1).expressionSource = row.blobText(7);
        }
        // An index on an expression has no segments, so its single row brings no column and the
        // record holds just the expression source set above.
        const QString column = row.name(5);
        if (!column.isEmpty())
            list.record(list.count() - 1).columns << column;
    });
}

} // namespace model

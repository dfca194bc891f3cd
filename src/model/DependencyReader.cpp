/*
 * Fills a caller's list with the objects that depend on a given one, or that it depends on, from
 * the Firebird system tables. The two public methods differ only in direction; each reads
 * RDB$DEPENDENCIES and, for tables on request, the foreign keys as well. Both queries sort their
 * rows by object, and continuesLast uses that order to fold neighbouring rows into one record that
 * collects the columns. New records are appended, so what the list already holds stays.
 */
#include "DependencyReader.h"

#include "CatalogueRow.h"
#include "CatalogueSession.h"

namespace model {

namespace {

// Rows come grouped by (object name, server type); a run of them becomes one record.
bool continuesLast(const TjxDependenciesList& list, int firstNew, const QString& name, int serverType, bool dependent)
{
    // Only records added by the current read may be continued; firstNew shuts out older ones even
    // if the name and type agree. An empty list gives -1 and stops here too.
    const int last = list.count() - 1;
    if (last < firstNew)
        return false;
    const TjxDependenceInfo& info = list.record(last);
    return (dependent ? info.dependentName : info.dependOnName) == name && info.serverType == serverType;
}

} // namespace

bool DependencyReader::LoadDependentObjects(TjxDependenciesList& list, const QString& name, TjxDependencyKind kind,
                                            bool withForeignKeys)
{
    bool ok = loadDependencies(list, name, kind, true);
    // The call stands before "&& ok" so that the foreign keys are read even when the first query
    // failed. A table found by both reads gets two records, as each read starts its own.
    if (kind == TjxDependencyKind::Table && withForeignKeys)
        ok = loadForeignKeyTables(list, name, true) && ok;
    return ok;
}

bool DependencyReader::LoadDependOnObjects(TjxDependenciesList& list, const QString& name, TjxDependencyKind kind,
                                           bool withForeignKeys)
{
    bool ok = loadDependencies(list, name, kind, false);
    if (kind == TjxDependencyKind::Table && withForeignKeys)
        ok = loadForeignKeyTables(list, name, false) && ok;
    return ok;
}

// dependents: rows of the objects that depend on name; otherwise of those name depends on.
bool DependencyReader::loadDependencies(TjxDependenciesList& list, const QString& name, TjxDependencyKind kind,
                                        bool dependents)
{
    // A kind without a server type has no rows to look for, which counts as success with nothing
    // added.
    const int type = KindToDependencyType(kind);
    if (type < 0)
        return true;
    // other is the side being listed and own the side fixed to name. For dependents, the query
    // selects RDB$DEPENDENT_NAME where RDB$DEPENDED_ON_NAME is the given object.
    const QString other = dependents ? QStringLiteral("DEPENDENT") : QStringLiteral("DEPENDED_ON");
    const QString own = dependents ? QStringLiteral("DEPENDED_ON") : QStringLiteral("DEPENDENT");
    const QString sql = QStringLiteral("select RDB$%1_NAME, RDB$FIELD_NAME, RDB$%1_TYPE from RDB$DEPENDENCIES "
                                       "where (RDB$%2_NAME = ?) and (RDB$%2_TYPE = ?) "
                                       "order by RDB$%1_NAME, RDB$%1_TYPE, RDB$FIELD_NAME")
                            .arg(other, own);
    const int firstNew = list.count();
    return m_session.read(sql, {name, type}, [&](const CatalogueRow& row) {
        const QString object = row.name(0);
        const int objectType = int(row.integer(2));
        if (!continuesLast(list, firstNew, object, objectType, dependents)) {
            // Only the side being listed is filled in; the given object itself is not repeated in
            // the record.
            if (dependents)
                list.AddDependence(object, DependencyTypeToKind(objectType), {}, TjxDependencyKind::None, {}, objectType);
            else
                list.AddDependence({}, TjxDependencyKind::None, {}, DependencyTypeToKind(objectType), object, objectType);
        }
        const QString column = row.name(1);
        // A row without a field name concerns the object as a whole, so its record may end up with
        // no columns.
        if (!column.isEmpty())
            list.record(list.count() - 1).columns << column;
    });
}

// referencing: the tables whose keys point at name (their own columns); otherwise the tables
// name's keys point at (their referenced columns).
bool DependencyReader::loadForeignKeyTables(TjxDependenciesList& list, const QString& name, bool referencing)
{
    // A is the foreign key and C the key it refers to, with E and D as their index segments.
    // Pairing the segments by position gives a two-column key two rows; without that it would give
    // four.
    const QString sql =
        QStringLiteral("select %1, %2 from RDB$REF_CONSTRAINTS B, RDB$RELATION_CONSTRAINTS A, "
                       "RDB$RELATION_CONSTRAINTS C, RDB$INDEX_SEGMENTS D, RDB$INDEX_SEGMENTS E "
                       "where (A.RDB$CONSTRAINT_TYPE = 'FOREIGN KEY') and "
                       "(A.RDB$CONSTRAINT_NAME = B.RDB$CONSTRAINT_NAME) and "
                       "(B.RDB$CONST_NAME_UQ = C.RDB$CONSTRAINT_NAME) and (C.RDB$INDEX_NAME = D.RDB$INDEX_NAME) and "
                       "(A.RDB$INDEX_NAME = E.RDB$INDEX_NAME) and (D.RDB$FIELD_POSITION = E.RDB$FIELD_POSITION) "
                       "and (%3 = ?) order by 1, A.RDB$CONSTRAINT_NAME, E.RDB$FIELD_POSITION")
            .arg(referencing ? QStringLiteral("A.RDB$RELATION_NAME") : QStringLiteral("C.RDB$RELATION_NAME"),
                 referencing ? QStringLiteral("E.RDB$FIELD_NAME") : QStringLiteral("D.RDB$FIELD_NAME"),
                 referencing ? QStringLiteral("C.RDB$RELATION_NAME") : QStringLiteral("A.RDB$RELATION_NAME"));
    const int tableType = KindToDependencyType(TjxDependencyKind::Table);
    const int firstNew = list.count();
    return m_session.read(sql, {name}, [&](const CatalogueRow& row) {
        const QString table = row.name(0);
        // Rows are sorted by table first, so several keys of one table share a record, and a
        // column used by two of them is listed twice.
        if (!continuesLast(list, firstNew, table, tableType, referencing)) {
            if (referencing)
                list.AddDependence(table, TjxDependencyKind::Table, {}, TjxDependencyKind::None, {}, tableType);
            else
                list.AddDependence({}, TjxDependencyKind::None, {}, TjxDependencyKind::Table, table, tableType);
        }
        list.record(list.count() - 1).columns << row.name(1);
    });
}

} // namespace model

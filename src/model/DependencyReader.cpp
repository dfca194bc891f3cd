#include "DependencyReader.h"

#include "CatalogueRow.h"
#include "CatalogueSession.h"

namespace model {

namespace {

// Rows come grouped by (object name, server type); a run of them becomes one record.
bool continuesLast(const TjxDependenciesList& list, int firstNew, const QString& name, int serverType, bool dependent)
{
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
    bool ok = true;
    const int type = KindToDependencyType(kind);
    if (type >= 0) {
        const int firstNew = list.count();
        ok = m_session.read(QStringLiteral("select RDB$DEPENDENT_NAME, RDB$FIELD_NAME, RDB$DEPENDENT_TYPE "
                                           "from RDB$DEPENDENCIES where (RDB$DEPENDED_ON_NAME = ?) "
                                           "and (RDB$DEPENDED_ON_TYPE = ?) "
                                           "order by RDB$DEPENDENT_NAME, RDB$DEPENDENT_TYPE, RDB$FIELD_NAME"),
                            {name, type}, [&](const CatalogueRow& row) {
                                const QString dependent = row.name(0);
                                const int dependentType = int(row.integer(2));
                                if (!continuesLast(list, firstNew, dependent, dependentType, true))
                                    list.AddDependence(dependent, DependencyTypeToKind(dependentType), {},
                                                       TjxDependencyKind::None, {}, dependentType);
                                const QString column = row.name(1);
                                if (!column.isEmpty())
                                    list.record(list.count() - 1).columns << column;
                            });
    }
    if (kind == TjxDependencyKind::Table && withForeignKeys)
        ok = loadForeignKeyTables(list, name, true) && ok;
    return ok;
}

bool DependencyReader::LoadDependOnObjects(TjxDependenciesList& list, const QString& name, TjxDependencyKind kind,
                                           bool withForeignKeys)
{
    bool ok = true;
    const int type = KindToDependencyType(kind);
    if (type >= 0) {
        const int firstNew = list.count();
        ok = m_session.read(QStringLiteral("select RDB$DEPENDED_ON_NAME, RDB$FIELD_NAME, RDB$DEPENDED_ON_TYPE "
                                           "from RDB$DEPENDENCIES where (RDB$DEPENDENT_NAME = ?) "
                                           "and (RDB$DEPENDENT_TYPE = ?) "
                                           "order by RDB$DEPENDED_ON_NAME, RDB$DEPENDED_ON_TYPE, RDB$FIELD_NAME"),
                            {name, type}, [&](const CatalogueRow& row) {
                                const QString dependOn = row.name(0);
                                const int dependOnType = int(row.integer(2));
                                if (!continuesLast(list, firstNew, dependOn, dependOnType, false))
                                    list.AddDependence({}, TjxDependencyKind::None, {},
                                                       DependencyTypeToKind(dependOnType), dependOn, dependOnType);
                                const QString column = row.name(1);
                                if (!column.isEmpty())
                                    list.record(list.count() - 1).columns << column;
                            });
    }
    if (kind == TjxDependencyKind::Table && withForeignKeys)
        ok = loadForeignKeyTables(list, name, false) && ok;
    return ok;
}

// referencing: the tables whose keys point at name (their own columns); otherwise the tables
// name's keys point at (their referenced columns).
bool DependencyReader::loadForeignKeyTables(TjxDependenciesList& list, const QString& name, bool referencing)
{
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

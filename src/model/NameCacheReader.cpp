/*
 * Turns rows of Firebird's system tables into the in-memory name lists. The object queries build a
 * select whose first column is the name, and readList runs it and fills one record per row, with a
 * lambda for the columns that differ between types. An optional description column goes last in
 * the select, so the fixed column numbers in the lambdas hold with or without it. QueryObjects
 * picks the query for a type and LoadNameCaches runs it over a whole cache. The reader holds
 * nothing but the session reference; results live in the caller's lists.
 */
#include "NameCacheReader.h"

#include "CatalogueRow.h"
#include "CatalogueSession.h"
#include "NameFormat.h"

namespace model {

namespace {

// The comma is part of the result, so the select stays valid whether the column is asked for or
// not. Callers must pass readList the matching column number, or -1 when this returns an empty
// text.
QString descriptionColumn(bool withDescriptions, const QString& column)
{
    return withDescriptions ? QStringLiteral(", ") + column : QString();
}

// Reads rows of (name, ...) into the list; extra fills the record from the other columns.
bool readList(CatalogueSession& session, const QString& sql, TjxObjectsList& list, quint8 kind,
              int descriptionColumn, const std::function<void(const CatalogueRow&, TjxDatabaseObject&)>& extra = {})
{
    // Column 0 must be the object's name in every select passed here. Emptying the list first
    // means a repeated load replaces the old entries instead of adding to them.
    list.clear();
    const bool ok = session.read(sql, {}, [&](const CatalogueRow& row) {
        TjxDatabaseObject object;
        object.kind = kind;
        // Columns count from 0, so the description's number equals the count of fixed columns
        // before it: the trigger query selects three, hence 3. A value of -1 says the select has
        // no such column.
        if (descriptionColumn >= 0)
            object.description = row.blobText(descriptionColumn);
        // Lists that need only name and kind pass no function, and calling an empty std::function
        // would throw.
        if (extra)
            extra(row, object);
        list.append(row.name(0), object);
    });
    // If the read breaks off after some rows were appended, they are dropped, so a caller cannot
    // take part of a list for the whole.
    if (!ok)
        list.clear();
    return ok;
}

} // namespace

bool NameCacheReader::QueryDomains(TjxObjectsList& list, bool withSystem, bool withDescriptions)
{
    // Firebird 3 keeps its own MON$ and SEC$ domains too: the system flag marks them.
    const QString sql = QStringLiteral("select RDB$FIELD_NAME, RDB$SYSTEM_FLAG%1 from RDB$FIELDS%2 order by RDB$FIELD_NAME")
                            .arg(descriptionColumn(withDescriptions, QStringLiteral("RDB$DESCRIPTION")),
                                 withSystem ? QString()
                                            : QStringLiteral(" where not (RDB$FIELD_NAME starting with 'RDB$') "
                                                             "and coalesce(RDB$SYSTEM_FLAG, 0) = 0"));
    // The two fixed columns are name and system flag, which puts the description at 2.
    return readList(m_session, sql, list, RecordKind::Domain, withDescriptions ? 2 : -1,
                    [](const CatalogueRow& row, TjxDatabaseObject& object) {
                        // This is the where clause above turned round: either the prefix or a
                        // non-zero flag marks a system domain. The prefix catches the domains
                        // Firebird creates itself for columns declared with a plain type, such as
                        // RDB$1. Change both places together, or the filtered list and the marks
                        // will disagree.
                        object.system = row.name(0).startsWith(QLatin1String("RDB$")) || row.integer(1) != 0;
                    });
}

bool NameCacheReader::QueryTables(TjxObjectsList& list, bool withSystem, bool withDescriptions)
{
    // Tables and views share RDB$RELATIONS, and a null view source tells a table. QueryViews tests
    // for the opposite, so one relation cannot land in both lists.
    const QString sql = QStringLiteral("select RDB$RELATION_NAME, RDB$SYSTEM_FLAG%1 from RDB$RELATIONS "
                                       "where (RDB$VIEW_SOURCE is NULL)%2 order by RDB$RELATION_NAME")
                            .arg(descriptionColumn(withDescriptions, QStringLiteral("RDB$DESCRIPTION")),
                                 withSystem ? QString() : QStringLiteral(" and (RDB$SYSTEM_FLAG = 0)"));
    return readList(m_session, sql, list, RecordKind::Table, withDescriptions ? 2 : -1,
                    [](const CatalogueRow& row, TjxDatabaseObject& object) { object.system = row.integer(1) != 0; });
}

bool NameCacheReader::QueryViews(TjxObjectsList& list, bool withDescriptions)
{
    const QString sql = QStringLiteral("select RDB$RELATION_NAME%1 from RDB$RELATIONS "
                                       "where not (RDB$VIEW_SOURCE is NULL) order by RDB$RELATION_NAME")
                            .arg(descriptionColumn(withDescriptions, QStringLiteral("RDB$DESCRIPTION")));
    // Name and kind are all a view needs, so no function is passed and the system mark keeps the
    // record's default.
    return readList(m_session, sql, list, RecordKind::View, withDescriptions ? 1 : -1);
}

bool NameCacheReader::QueryProcedures(TjxObjectsList& list, bool withDescriptions)
{
    // A packaged procedure may bear the name of a standalone one; without the package condition
    // both would stand in this list under the same name.
    const QString sql = QStringLiteral("select RDB$PROCEDURE_NAME%1 from RDB$PROCEDURES "
                                       "where RDB$PACKAGE_NAME is NULL order by RDB$PROCEDURE_NAME")
                            .arg(descriptionColumn(withDescriptions, QStringLiteral("RDB$DESCRIPTION")));
    return readList(m_session, sql, list, RecordKind::Procedure, withDescriptions ? 1 : -1);
}

bool NameCacheReader::QueryTriggers(TjxObjectsList& list, bool withSystem, bool withDescriptions)
{
    // The left join with the null test on C keeps just the triggers that no check constraint
    // refers to, so those the server made for CHECK clauses stay out of the user's list. With
    // withSystem the join is left out and they appear too. The T prefix is needed throughout
    // because both joined tables have a RDB$TRIGGER_NAME.
    const QString sql =
        QStringLiteral("select T.RDB$TRIGGER_NAME, T.RDB$TRIGGER_INACTIVE, T.RDB$SYSTEM_FLAG%1 from RDB$TRIGGERS T%2 "
                       "order by T.RDB$TRIGGER_NAME")
            .arg(descriptionColumn(withDescriptions, QStringLiteral("T.RDB$DESCRIPTION")),
                 withSystem ? QString()
                            : QStringLiteral(" left join RDB$CHECK_CONSTRAINTS C on C.RDB$TRIGGER_NAME = T.RDB$TRIGGER_NAME "
                                             "where ((T.RDB$SYSTEM_FLAG = 0) or (T.RDB$SYSTEM_FLAG is null)) "
                                             "and (C.RDB$TRIGGER_NAME is null)"));
    return readList(m_session, sql, list, RecordKind::Trigger, withDescriptions ? 3 : -1,
                    [](const CatalogueRow& row, TjxDatabaseObject& object) {
                        // The server stores the inactive flag and the record its opposite: 0 gives
                        // active, 1 gives inactive.
                        object.active = row.integer(1) == 0;
                        object.system = row.integer(2) != 0;
                    });
}

bool NameCacheReader::QueryGenerators(TjxObjectsList& list, bool withSystem)
{
    // Here only the flag value 1 counts as system, in the filter and in the mark below alike. A
    // generator with a null flag or another number is kept in the user's list, unlike domains,
    // where any non-zero flag excludes.
    const QString sql = QStringLiteral("select RDB$GENERATOR_NAME, RDB$SYSTEM_FLAG from RDB$GENERATORS%1 "
                                       "order by RDB$GENERATOR_NAME")
                            .arg(withSystem ? QString()
                                            : QStringLiteral(" where (RDB$SYSTEM_FLAG is NULL) or (RDB$SYSTEM_FLAG <> 1)"));
    return readList(m_session, sql, list, RecordKind::Generator, -1,
                    [](const CatalogueRow& row, TjxDatabaseObject& object) { object.system = row.integer(1) == 1; });
}

bool NameCacheReader::QueryExceptions(TjxObjectsList& list, bool withDescriptions)
{
    const QString sql = QStringLiteral("select RDB$EXCEPTION_NAME, RDB$MESSAGE%1 from RDB$EXCEPTIONS "
                                       "order by RDB$EXCEPTION_NAME")
                            .arg(descriptionColumn(withDescriptions, QStringLiteral("RDB$DESCRIPTION")));
    // An exception record carries the message text in ownerText, so readers of this list must not
    // take that field for an owner.
    return readList(m_session, sql, list, RecordKind::Exception, withDescriptions ? 2 : -1,
                    [](const CatalogueRow& row, TjxDatabaseObject& object) { object.ownerText = row.text(1).trimmed(); });
}

bool NameCacheReader::QueryUDFs(TjxObjectsList& list, bool withDescriptions)
{
    // A PSQL function has neither a module nor an external engine.
    const QString sql = QStringLiteral("select RDB$FUNCTION_NAME, RDB$MODULE_NAME, RDB$ENGINE_NAME%1 from RDB$FUNCTIONS "
                                       "where RDB$PACKAGE_NAME is NULL order by RDB$FUNCTION_NAME")
                            .arg(descriptionColumn(withDescriptions, QStringLiteral("RDB$DESCRIPTION")));
    return readList(m_session, sql, list, RecordKind::Function, withDescriptions ? 3 : -1,
                    [](const CatalogueRow& row, TjxDatabaseObject& object) {
                        // One of the two columns is enough. A function with a null module but a
                        // filled engine name is external; only when both are null does it get the
                        // PSQL type text, which IsPsqlFunction later compares.
                        const bool external = !row.isNull(1) || !row.isNull(2);
                        object.typeText = external ? ExternalFunctionTypeText() : PsqlFunctionTypeText();
                    });
}

bool NameCacheReader::QueryRoles(TjxObjectsList& list, bool withSystem)
{
    // Two of the returns below come before readList, so the list has to be emptied here for them.
    list.clear();
    bool found = false;
    // Looks for the RDB$ROLES table before selecting from it. The row itself is ignored; only
    // found matters. A failed lookup is an error and returns false.
    if (!m_session.readOne(QStringLiteral("select RDB$RELATION_NAME from RDB$RELATIONS where (RDB$VIEW_SOURCE is NULL) "
                                          "and RDB$RELATION_NAME = 'RDB$ROLES'"),
                           {}, [](const CatalogueRow&) {}, &found))
        return false;
    // A database without the roles table simply has no roles: an empty list and success, not a
    // failure.
    if (!found)
        return true;
    const QString sql = QStringLiteral("select RDB$ROLE_NAME, RDB$OWNER_NAME, RDB$SYSTEM_FLAG from RDB$ROLES%1 "
                                       "order by RDB$ROLE_NAME")
                            .arg(withSystem ? QString() : QStringLiteral(" where coalesce(RDB$SYSTEM_FLAG, 0) = 0"));
    return readList(m_session, sql, list, RecordKind::Role, -1, [](const CatalogueRow& row, TjxDatabaseObject& object) {
                        object.ownerText = row.name(1).trimmed();
                        object.system = row.integer(2) != 0;
                    });
}

bool NameCacheReader::QueryPackages(TjxObjectsList& list, bool withDescriptions)
{
    // There is no system filter here; system packages are listed as well and can be told by their
    // mark.
    const QString sql = QStringLiteral("select RDB$PACKAGE_NAME, RDB$OWNER_NAME, RDB$SYSTEM_FLAG%1 from RDB$PACKAGES "
                                       "order by RDB$PACKAGE_NAME")
                            .arg(descriptionColumn(withDescriptions, QStringLiteral("RDB$DESCRIPTION")));
    return readList(m_session, sql, list, RecordKind::Package, withDescriptions ? 3 : -1,
                    [](const CatalogueRow& row, TjxDatabaseObject& object) {
                        object.ownerText = row.name(1).trimmed();
                        object.system = row.integer(2) != 0;
                    });
}

bool NameCacheReader::QueryObjects(TjxObjectType type, TjxObjectsList& list, bool withSystem, bool withDescriptions)
{
    // Views, procedures, exceptions, functions and packages have queries without a system filter,
    // so withSystem has no effect on them. Asking for PsqlFunction gives the complete functions
    // list, external ones included; the caller sorts them by type text.
    switch (type) {
    case TjxObjectType::Domain:
        return QueryDomains(list, withSystem, withDescriptions);
    case TjxObjectType::Table:
        return QueryTables(list, withSystem, withDescriptions);
    case TjxObjectType::View:
        return QueryViews(list, withDescriptions);
    case TjxObjectType::Procedure:
        return QueryProcedures(list, withDescriptions);
    case TjxObjectType::Trigger:
        return QueryTriggers(list, withSystem, withDescriptions);
    case TjxObjectType::Generator:
        return QueryGenerators(list, withSystem);
    case TjxObjectType::Exception:
        return QueryExceptions(list, withDescriptions);
    case TjxObjectType::Function:
    case TjxObjectType::PsqlFunction:
        return QueryUDFs(list, withDescriptions);
    case TjxObjectType::Role:
        return QueryRoles(list, withSystem);
    case TjxObjectType::Package:
        return QueryPackages(list, withDescriptions);
    case TjxObjectType::None:
        break;
    }
    // Only None and values outside the enumeration get here. They count as an empty list read with
    // success.
    list.clear();
    return true;
}

bool NameCacheReader::LoadNameCaches(MetadataCache& cache, bool withSystem, bool withDescriptions)
{
    bool ok = true;
    // The loop relies on the types 0 to 8 being consecutive. Package has the code 14, outside that
    // range, and is therefore read separately below.
    for (int type = 0; type < ObjectTypeCount; ++type) {
        const auto objectType = static_cast<TjxObjectType>(type);
        // The query stands left of && on purpose: with ok first, one failure would skip the
        // remaining reads. As written, a failed table read still lets views, procedures and the
        // rest load, and the result stays false.
        ok = QueryObjects(objectType, cache.objects(objectType), withSystem, withDescriptions) && ok;
    }
    ok = QueryPackages(cache.packages(), withDescriptions) && ok;
    ok = LoadCharsets(cache.characterSets()) && ok;
    return LoadCollations(cache.collations()) && ok;
}

bool NameCacheReader::LoadCharsets(TjxCodeList& list)
{
    list.clear();
    // The list is sorted by name but the id is the number stored with it, so the columns are
    // passed in swapped order.
    return m_session.read(QStringLiteral("select RDB$CHARACTER_SET_ID, RDB$CHARACTER_SET_NAME from RDB$CHARACTER_SETS "
                                         "order by RDB$CHARACTER_SET_NAME"),
                          {}, [&](const CatalogueRow& row) { list.append(row.name(1), int(row.integer(0))); });
}

bool NameCacheReader::LoadCollations(TjxCodeList& list)
{
    list.clear();
    return m_session.read(QStringLiteral("select RDB$COLLATION_ID, RDB$CHARACTER_SET_ID, RDB$COLLATION_NAME "
                                         "from RDB$COLLATIONS order by RDB$COLLATION_NAME"),
                          {}, [&](const CatalogueRow& row) {
                              // A collation id is unique only within its character set, so both go
                              // into the key: character set 4 with collation 2 gives 4 + 2 *
                              // 100000 = 200004.
                              list.append(row.name(2), MetadataCache::collationKey(int(row.integer(1)),
                                                                                   int(row.integer(0))));
                          });
}

QString NameCacheReader::GetObjectDescription(const QString& name, TjxObjectType type)
{
    QString table;
    QString key;
    // Picks the system table and its name column. Generators, roles and None return an empty text
    // without asking the server.
    switch (type) {
    case TjxObjectType::Domain:
        table = QStringLiteral("RDB$FIELDS"), key = QStringLiteral("RDB$FIELD_NAME");
        break;
    case TjxObjectType::Table:
    case TjxObjectType::View:
        table = QStringLiteral("RDB$RELATIONS"), key = QStringLiteral("RDB$RELATION_NAME");
        break;
    case TjxObjectType::Procedure:
        table = QStringLiteral("RDB$PROCEDURES"), key = QStringLiteral("RDB$PROCEDURE_NAME");
        break;
    case TjxObjectType::Trigger:
        table = QStringLiteral("RDB$TRIGGERS"), key = QStringLiteral("RDB$TRIGGER_NAME");
        break;
    case TjxObjectType::Exception:
        table = QStringLiteral("RDB$EXCEPTIONS"), key = QStringLiteral("RDB$EXCEPTION_NAME");
        break;
    case TjxObjectType::Function:
    case TjxObjectType::PsqlFunction:
        table = QStringLiteral("RDB$FUNCTIONS"), key = QStringLiteral("RDB$FUNCTION_NAME");
        break;
    case TjxObjectType::Package:
        table = QStringLiteral("RDB$PACKAGES"), key = QStringLiteral("RDB$PACKAGE_NAME");
        break;
    case TjxObjectType::Generator:
    case TjxObjectType::Role:
    case TjxObjectType::None:
        return {};
    }
    // Packaged procedures and functions may share a name with a standalone one.
    const QString packageCondition = (type == TjxObjectType::Procedure || type == TjxObjectType::Function
                                      || type == TjxObjectType::PsqlFunction)
                                         ? QStringLiteral(" and RDB$PACKAGE_NAME is NULL")
                                         : QString();
    QString description;
    // Table and column names come from the switch above, while the object's name is bound as a
    // parameter and needs no quoting. The outcome of the read is not reported: a failure, an
    // unknown name and a missing description all give an empty text.
    m_session.readOne(QStringLiteral("select RDB$DESCRIPTION from %1 where %2 = ?%3").arg(table, key, packageCondition),
                      {name}, [&](const CatalogueRow& row) { description = row.blobText(0); });
    return description;
}

std::optional<qint64> NameCacheReader::GetGeneratorValue(const QString& name)
{
    // GEN_ID takes no parameter for its generator, so the name goes through the quoting function.
    std::optional<qint64> value;
    // A step of 0 makes gen_id return the current value without advancing the generator, and
    // RDB$DATABASE supplies the single row.
    const QString sql = QStringLiteral("select gen_id(%1, 0) from RDB$DATABASE")
                            .arg(FormatName(name, m_session.dialect()));
    m_session.readOneAfresh(sql, {}, [&](const CatalogueRow& row) {
        // A null result leaves the value at nullopt, so that it is not mistaken for a generator
        // standing at 0.
        if (!row.isNull(0))
            value = row.integer(0);
    });
    return value;
}

bool NameCacheReader::TableExists(const QString& name)
{
    // Starts at 0, so a failed read answers false just as a missing table does. A view of that
    // name does not count.
    qint64 count = 0;
    m_session.readOne(QStringLiteral("select count(*) from RDB$RELATIONS where (RDB$RELATION_NAME = ?) "
                                     "and (RDB$VIEW_SOURCE is NULL)"),
                      {name}, [&](const CatalogueRow& row) { count = row.integer(0); });
    return count > 0;
}

bool NameCacheReader::GetDomainUsage(const QString& domain, QStringList& tables, QStringList& columns)
{
    tables.clear();
    columns.clear();
    // Both lists grow together for each row, so a table appears once for each of its columns with
    // the domain: two such columns in ORDERS give ORDERS twice, with the column names at the same
    // indexes.
    return m_session.read(QStringLiteral("select RDB$FIELD_NAME, RDB$RELATION_NAME from RDB$RELATION_FIELDS "
                                         "where RDB$FIELD_SOURCE = ? order by RDB$RELATION_NAME, RDB$FIELD_NAME"),
                          {domain}, [&](const CatalogueRow& row) {
                              tables << row.name(1);
                              columns << row.name(0);
                          });
}

} // namespace model

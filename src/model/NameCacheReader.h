#pragma once
// Reads the name lists of a database (domains, tables, views, procedures, triggers,
// generators, exceptions, functions, roles, packages) and the few single values that go with
// them: descriptions, generator values, character sets and collations. Every loader first
// empties its target list; on a failed read it returns false and the list stays empty.
#include "MetadataCache.h"
#include "ObjectCodes.h"
#include "TjxObjectsList.h"

#include <QStringList>
#include <optional>

namespace model {

class CatalogueSession;

class NameCacheReader {
public:
    explicit NameCacheReader(CatalogueSession& session) : m_session(session) {}

    bool QueryDomains(TjxObjectsList& list, bool withSystem, bool withDescriptions);
    bool QueryTables(TjxObjectsList& list, bool withSystem, bool withDescriptions);
    bool QueryViews(TjxObjectsList& list, bool withDescriptions);
    // Procedures and functions outside packages; package members are read with their package.
    bool QueryProcedures(TjxObjectsList& list, bool withDescriptions);
    bool QueryTriggers(TjxObjectsList& list, bool withSystem, bool withDescriptions);
    bool QueryGenerators(TjxObjectsList& list, bool withSystem);
    bool QueryExceptions(TjxObjectsList& list, bool withDescriptions);
    // Type text "EXTERNAL" for declared external functions, "PSQL" for the others
    // (IsPsqlFunction tells them apart).
    bool QueryUDFs(TjxObjectsList& list, bool withDescriptions);
    // Built-in roles such as RDB$ADMIN come only with withSystem, marked as system objects.
    bool QueryRoles(TjxObjectsList& list, bool withSystem = true);
    bool QueryPackages(TjxObjectsList& list, bool withDescriptions);
    // The list of one object type, filled as the matching Query function does; PSQL functions
    // come with the external ones (one list for both).
    bool QueryObjects(TjxObjectType type, TjxObjectsList& list, bool withSystem, bool withDescriptions);

    // Every object list of the cache, then character sets and collations; false when any
    // read failed (the others are still loaded).
    bool LoadNameCaches(MetadataCache& cache, bool withSystem, bool withDescriptions);
    bool LoadCharsets(TjxCodeList& list);
    bool LoadCollations(TjxCodeList& list);

    // RDB$DESCRIPTION of a domain, table, view, procedure, trigger, exception or function;
    // empty for other types or when the object has none.
    QString GetObjectDescription(const QString& name, TjxObjectType type);
    // The generator's current value, all 64 bits; nullopt when it cannot be read.
    std::optional<qint64> GetGeneratorValue(const QString& name);
    bool TableExists(const QString& name);
    // Tables and columns based on a domain, at matching indexes.
    bool GetDomainUsage(const QString& domain, QStringList& tables, QStringList& columns);

private:
    CatalogueSession& m_session;
};

} // namespace model

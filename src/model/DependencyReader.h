#pragma once
// Reads what depends on an object and what an object depends on, from RDB$DEPENDENCIES and,
// for tables, from the foreign keys between them. Dependency types this program does not
// name come back as kind Other with the server's type kept. Lists are appended to.
#include "TjxDependenciesList.h"

namespace model {

class CatalogueSession;

class DependencyReader {
public:
    explicit DependencyReader(CatalogueSession& session) : m_session(session) {}

    // Objects that depend on the named one; with foreign keys and a table, also the tables
    // whose foreign keys reference it.
    bool LoadDependentObjects(TjxDependenciesList& list, const QString& name, TjxDependencyKind kind,
                              bool withForeignKeys);
    // Objects the named one depends on; with foreign keys and a table, also the tables its
    // foreign keys reference.
    bool LoadDependOnObjects(TjxDependenciesList& list, const QString& name, TjxDependencyKind kind,
                             bool withForeignKeys);

private:
    bool loadDependencies(TjxDependenciesList& list, const QString& name, TjxDependencyKind kind, bool dependents);
    bool loadForeignKeyTables(TjxDependenciesList& list, const QString& name, bool referencing);

    CatalogueSession& m_session;
};

} // namespace model

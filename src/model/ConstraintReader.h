#pragma once
// Reads the keys, checks and indices of a table or of the whole database, one record per
// constraint or index whatever the number of its columns. Lists are appended to, never
// emptied: the caller decides. Names are bound as parameters.
#include "TjxConstraintsList.h"
#include "TjxIndicesList.h"

namespace model {

class CatalogueSession;

class ConstraintReader {
public:
    explicit ConstraintReader(CatalogueSession& session) : m_session(session) {}

    // Primary key, unique, foreign key and check records in this order; every table when the
    // name is empty.
    bool LoadConstraints(TjxConstraintsList& list, const QString& table);
    bool LoadPrimaryKeys(TjxConstraintsList& list, const QString& table);
    bool LoadUniqueConstraints(TjxConstraintsList& list, const QString& table);
    bool LoadForeignKeys(TjxConstraintsList& list, const QString& table);
    bool LoadCheckConstraints(TjxConstraintsList& list, const QString& table);
    // One index by name when given, else the indices of the table, else every index.
    bool LoadIndices(TjxIndicesList& list, const QString& table, const QString& index = {});

private:
    bool loadKeys(TjxConstraintsList& list, const QString& table, ConstraintKind kind);

    CatalogueSession& m_session;
};

} // namespace model

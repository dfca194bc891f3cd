#pragma once
// Reads table columns and stored-procedure parameters with their full type descriptions,
// the primary-key columns of a table and column and parameter descriptions, and fills the
// columns and parameters caches. Names are bound as parameters.
#include "TjxFieldsList.h"
#include "TjxParamsList.h"

#include <QStringList>

namespace model {

class CatalogueSession;
class MetadataCache;

enum class ParameterDirection { Input = 0, Output = 1, Both = 2 };

class ColumnReader {
public:
    explicit ColumnReader(CatalogueSession& session) : m_session(session) {}

    // Appends the columns of one table, or of every table and view when the name is empty
    // (tables without columns add nothing); sets the list's dialect.
    bool LoadFields(TjxFieldsList& list, const QString& table);
    // Appends the parameters of one procedure, or of every procedure outside packages when the
    // name is empty; inputs before outputs, in parameter order.
    bool LoadProcedureParams(TjxParamsList& list, ParameterDirection direction, const QString& procedure);
    // The primary-key columns of a table in key order.
    bool GetPrimaryKeyFields(QStringList& list, const QString& table);
    QString GetFieldDescription(const QString& column, const QString& table);
    QString GetParamDescription(const QString& parameter, const QString& procedure);

    // Refills the columns cache (skipping tables named RDB$... unless asked); the cache is
    // marked loaded even when the read fails, so that a broken read is not retried in a loop.
    bool LoadColumnsCache(MetadataCache& cache, bool withSystemTables);
    bool LoadParamsCache(MetadataCache& cache);

private:
    CatalogueSession& m_session;
};

} // namespace model

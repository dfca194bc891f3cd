#pragma once
// The SQL editor turns a query into a new view: the editor layer that builds views registers
// the hook at start-up; while it is empty the command that would call it is disabled with a
// tooltip. The columns come as the SQL editor describes them for a new procedure. UI thread only.
#include "ProcedureHooks.h"

namespace shell {

// Opens a new view editor on a view over the query: its result columns and select text.
using ViewFromQueryHook = std::function<void(model::TjxDatabase* database, const QList<ResultColumnType>& columns,
                                             const QString& selectText)>;

inline ViewFromQueryHook& viewFromQueryHook()
{
    static ViewFromQueryHook hook;
    return hook;
}

// Opens the one SQL builder window on the database (the SQL editor's "Visual Query Builder");
// set by the query-builder layer at start-up.
using QueryBuilderHook = std::function<void(model::TjxDatabase* database)>;

inline QueryBuilderHook& queryBuilderHook()
{
    static QueryBuilderHook hook;
    return hook;
}

} // namespace shell

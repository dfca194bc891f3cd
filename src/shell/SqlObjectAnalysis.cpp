/*
 * Forwards SQL text to whichever analysis function is set, and answers an empty result while there
 * is none.
 */
#include "SqlObjectAnalysis.h"

#include <utility>

namespace shell {

namespace {
SqlObjectAnalyzer analyzerInUse = nullptr;
}

TSQLObjects AnalyzeSQLObjects(const QString& sqlText)
{
    return analyzerInUse ? analyzerInUse(sqlText) : TSQLObjects();
}

SqlObjectAnalyzer setSqlObjectAnalyzer(SqlObjectAnalyzer analyzer)
{
    return std::exchange(analyzerInUse, analyzer);
}

} // namespace shell

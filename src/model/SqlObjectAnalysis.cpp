/*
 * Gives each call its own scanner, so texts share no state.
 */
#include "SqlObjectAnalysis.h"

#include "SqlObjectScanner.h"

namespace model {

TSQLObjects AnalyzeSQLObjects(const QString& sqlText)
{
    return SqlObjectScanner(sqlText).run();
}

} // namespace model

/*
 * Builds the highlighter on the first call; later calls share it.
 */
#include "SharedHighlighter.h"

namespace sql {

TIBwmSQLSyn& SQLPars()
{
    static TIBwmSQLSyn highlighter;
    return highlighter;
}

} // namespace sql

#pragma once
// The shell's way to the SQL object analysis, which lives with the SQL tokenizer in a later
// layer until that moves below the shell; the SQL layer sets it at start-up.
#include "TSQLObjects.h"

namespace shell {

using SqlObjectAnalyzer = TSQLObjects (*)(const QString& sqlText);

// The objects the text uses; an empty list while no analysis is set.
TSQLObjects AnalyzeSQLObjects(const QString& sqlText);
// Sets the analysis (null: none); answers the one set before.
SqlObjectAnalyzer setSqlObjectAnalyzer(SqlObjectAnalyzer analyzer);

} // namespace shell

#pragma once
// The shell's way to the SQL object analysis, which lives with the SQL tokenizer in a later
// layer and registers itself at start-up (shellHooks().analyzeSQLObjects).
#include "TSQLObjects.h"

namespace shell {

// The objects the text uses; an empty list while no analysis is registered.
TSQLObjects AnalyzeSQLObjects(const QString& sqlText);

} // namespace shell

#pragma once
// Hands the shell the SQL editor window: the commands "aSQLEditor" (the first SQL editor to
// the front, or a new one) and "aNewSQLEditor" (a new one). Called once at start-up.

namespace sql {

void registerSqlEditor();

} // namespace sql

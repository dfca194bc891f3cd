/*
 * Registers a start-up step that opens two ways into the SQL builder: a hook for callers that
 * already hold a database, and a command that works on the database in use. Both end in
 * OpenSQLBuilder.
 */
#include "TSQLBuilderForm.h"

#include "shell/CommandNames.h"
#include "shell/CommandRegistry.h"
#include "shell/ProgramSteps.h"
#include "shell/ShellServices.h"
#include "shell/ViewHooks.h"
#include "shell/ui/DatabaseInUse.h"

namespace querybuilder {

void registerSqlBuilder()
{
    shell::programSteps().add(shell::ProgramStage::Initialise, QStringLiteral("sqlBuilderCommand"),
                              std::function<void()>([] {
                                  // The database is passed on unchecked here; OpenSQLBuilder
                                  // itself turns away a null or unconnected one and opens no
                                  // window for it.
                                  shell::queryBuilderHook() = [](model::TjxDatabase* database) {
                                      TSQLBuilderForm::OpenSQLBuilder(database);
                                  };
                                  // A database in use that is not connected is connected first.
                                  shell::commandRegistry().registerCommand(
                                      shell::command::QueryBuilder,
                                      [] {
                                          shell::UseConnectedDatabase([](model::TjxDatabase& database) {
                                              TSQLBuilderForm::OpenSQLBuilder(&database);
                                          });
                                      },
                                      [] { return shell::DatabaseInUse() != nullptr; });
                              }));
}

} // namespace querybuilder

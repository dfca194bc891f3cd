#include "TSQLBuilderForm.h"

#include "shell/CommandNames.h"
#include "shell/CommandRegistry.h"
#include "shell/ProgramSteps.h"
#include "shell/ShellServices.h"
#include "shell/ViewHooks.h"

namespace querybuilder {

void registerSqlBuilder()
{
    shell::programSteps().add(shell::ProgramStage::Initialise, QStringLiteral("sqlBuilderCommand"),
                              std::function<void()>([] {
                                  shell::queryBuilderHook() = [](model::TjxDatabase* database) {
                                      TSQLBuilderForm::OpenSQLBuilder(database);
                                  };
                                  shell::commandRegistry().registerCommand(
                                      shell::command::QueryBuilder,
                                      [] { TSQLBuilderForm::OpenSQLBuilder(shell::CurrentDatabase()); },
                                      [] { return shell::IsConnected(shell::CurrentDatabase()); });
                              }));
}

} // namespace querybuilder

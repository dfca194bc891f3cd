/*
 * Fills two hooks: a lambda forwards debug requests to TfrmDebugSP, and the SQL editor form
 * receives a pointer to the shared body checker.
 */
#include "DebuggerRegistration.h"

#include "TSQLEditorForm.h"
#include "TfrmDebugSP.h"
#include "model/PsqlChecks.h"
#include "shell/ProcedureHooks.h"

namespace sql {

void registerDebugger()
{
    shell::debugProcedureHook() = [](model::TjxDatabase* database, const QString& name, const QString& fullText) {
        TfrmDebugSP::ShowDebugger(database, name, fullText);
    };
    TSQLEditorForm::setProcedureBodyParser(&model::SharedPsqlBodyChecker());
}

} // namespace sql

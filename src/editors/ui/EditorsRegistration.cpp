#include "EditorsRegistration.h"

#include "ColumnDialogs.h"
#include "ConstraintDialogs.h"
#include "ProcedureEditorRegistration.h"
#include "TViewViewForm.h"

namespace editors {

void registerShellServices()
{
    registerColumnDialogs();
    registerConstraintDialogs();
    registerProcedureEditor();
    registerTriggerAndViewEditors();
}

} // namespace editors

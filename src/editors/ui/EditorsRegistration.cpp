#include "EditorsRegistration.h"

#include "ColumnDialogs.h"
#include "GrantManagerRegistration.h"
#include "ProcedureEditorRegistration.h"
#include "TViewViewForm.h"

namespace editors {

void registerShellServices()
{
    registerColumnDialogs();
    registerGrantManager();
    registerProcedureEditor();
    registerTriggerAndViewEditors();
}

} // namespace editors

#include "EditorsRegistration.h"

#include "ColumnDialogs.h"
#include "ProcedureEditorRegistration.h"
#include "TViewViewForm.h"

namespace editors {

void registerShellServices()
{
    registerColumnDialogs();
    registerProcedureEditor();
    registerTriggerAndViewEditors();
}

} // namespace editors

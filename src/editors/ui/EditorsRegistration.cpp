#include "EditorsRegistration.h"

#include "ColumnDialogs.h"
#include "ProcedureEditorRegistration.h"

namespace editors {

void registerShellServices()
{
    registerColumnDialogs();
    registerProcedureEditor();
}

} // namespace editors

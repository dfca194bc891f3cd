/*
 * Gives the shell its object editors by calling the registration routine of each editor family
 * once, in a fixed sequence; it keeps no state and passes nothing between them.
 */
#include "EditorsRegistration.h"

#include "ColumnDialogs.h"
#include "DomainDialogs.h"
#include "GrantManagerRegistration.h"
#include "ConstraintDialogs.h"
#include "ProcedureEditorRegistration.h"
#include "TViewUDFForm.h"
#include "TViewViewForm.h"
#include "TTableViewForm.h"

namespace editors {

void registerShellServices()
{
    registerColumnDialogs();
    registerDomainEditors();
    registerGrantManager();
    registerConstraintDialogs();
    registerProcedureEditor();
    registerTriggerAndViewEditors();
    registerFunctionEditor();
    registerTableEditor();
}

} // namespace editors

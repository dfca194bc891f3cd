#include "EditorsRegistration.h"

#include "ColumnDialogs.h"
#include "TViewViewForm.h"

namespace editors {

void registerShellServices()
{
    registerColumnDialogs();
    registerTriggerAndViewEditors();
}

} // namespace editors

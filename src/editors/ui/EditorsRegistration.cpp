#include "EditorsRegistration.h"

#include "ColumnDialogs.h"
#include "GrantManagerRegistration.h"

namespace editors {

void registerShellServices()
{
    registerColumnDialogs();
    registerGrantManager();
}

} // namespace editors

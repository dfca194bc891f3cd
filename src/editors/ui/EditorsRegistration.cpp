#include "EditorsRegistration.h"

#include "ColumnDialogs.h"

namespace editors {

void registerShellServices()
{
    registerColumnDialogs();
}

} // namespace editors

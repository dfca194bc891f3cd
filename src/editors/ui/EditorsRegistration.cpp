#include "EditorsRegistration.h"

#include "ColumnDialogs.h"
#include "ConstraintDialogs.h"

namespace editors {

void registerShellServices()
{
    registerColumnDialogs();
    registerConstraintDialogs();
}

} // namespace editors

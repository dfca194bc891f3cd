#include "EditorsRegistration.h"

#include "ColumnDialogs.h"
#include "DomainDialogs.h"

namespace editors {

void registerShellServices()
{
    registerColumnDialogs();
    registerDomainEditors();
}

} // namespace editors

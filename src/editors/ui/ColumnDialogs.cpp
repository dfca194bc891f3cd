#include "ColumnDialogs.h"

namespace editors {

void registerColumnDialogs()
{
}

} // namespace editors

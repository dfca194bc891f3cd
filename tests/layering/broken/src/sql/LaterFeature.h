#pragma once
// The SQL layer comes before the object editors: reaching up to them must be rejected.
#include "shell/CommandRegistry.h"
#include "editors/ColumnDDL.h"

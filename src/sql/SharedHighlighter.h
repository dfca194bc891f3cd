#pragma once
// The one SQL highlighter every editor shares. The shell sets its object-name links to those
// of the current database through the SQL layer's service. UI thread only.
#include "TIBwmSQLSyn.h"

namespace sql {

TIBwmSQLSyn& SQLPars();

} // namespace sql

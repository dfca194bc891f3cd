#pragma once
// What the server tells about an attached database: on-disk structure, page size, dialect and
// the server's version text.
#include <QString>

namespace fb {

struct DatabaseInfo {
    int odsMajor = 0;
    int odsMinor = 0;
    int pageSize = 0;
    int sqlDialect = 0;
    QString serverVersion; // e.g. "LI-V3.0.11.33703 Firebird 3.0"
};

} // namespace fb

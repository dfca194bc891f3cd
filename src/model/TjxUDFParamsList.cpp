/*
 * Renders a stored function argument as SQL type text; a BLOB returns early, so its sub type never
 * shows.
 */
#include "TjxUDFParamsList.h"

#include "SqlTypeText.h"

namespace model {

QString TjxUDFParamsList::GetTypeText(int index, int dialect) const
{
    const TjxUDFParamInfo& p = record(index);
    if (ServerType(p.fieldType) == ServerType::Blob)
        return QStringLiteral("BLOB");
    return SqlTypeText(p.columnType(), {.dialect = dialect});
}

} // namespace model

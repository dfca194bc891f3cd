#include "TjxUDFParamsList.h"

#include "FieldTypeToSQL.h"

namespace model {

QString TjxUDFParamsList::GetTypeText(int index, int dialect) const
{
    const TjxUDFParamInfo& p = record(index);
    if (p.fieldType == FieldType::Blob)
        return QStringLiteral("BLOB");
    return FieldTypeToSQL(p.fieldType, p.subType, p.fieldLength, p.scale, 0, p.characterLength, p.precision,
                          dialect, true);
}

} // namespace model

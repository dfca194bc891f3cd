#include "TjxParamsList.h"

#include "FieldTypeToSQL.h"

namespace model {

QString TjxParamsList::GetTypeText(int index) const
{
    const TjxParamInfo& p = record(index);
    return FieldTypeToSQL(p.fieldType, p.subType, p.fieldLength, p.scale, p.segmentLength, p.characterLength,
                          p.precision, m_dialect, true)
           + p.dimensionsText;
}

} // namespace model

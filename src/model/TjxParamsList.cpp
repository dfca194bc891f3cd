#include "TjxParamsList.h"

#include "SqlTypeText.h"

namespace model {

QString TjxParamsList::GetTypeText(int index) const
{
    const TjxParamInfo& p = record(index);
    return SqlTypeText(p.columnType(), {.dialect = m_dialect}) + p.dimensionsText;
}

} // namespace model

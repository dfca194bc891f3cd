#include "TnoxIB_ArrayDimension.h"

#include <QStringList>

namespace model {

QString TnoxIB_ArrayDimension::GetText() const
{
    if (m_bounds.isEmpty())
        return {};
    QStringList parts;
    for (const ArrayBounds& bounds : m_bounds)
        parts << QString::number(bounds.lower) + QLatin1Char(':') + QString::number(bounds.upper);
    return QLatin1Char('[') + parts.join(QLatin1Char(',')) + QLatin1Char(']');
}

} // namespace model

#include "NameFormat.h"

namespace model {

QString FormatName(const QString& name, int dialect)
{
    if (dialect < 3)
        return name.trimmed().toUpper();
    QString inner = name;
    inner.replace(QLatin1Char('"'), QLatin1String("\"\""));
    return QLatin1Char('"') + inner + QLatin1Char('"');
}

} // namespace model

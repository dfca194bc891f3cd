#include "NameFormat.h"

#include "Quoting.h"

namespace model {

QString FormatName(const QString& name, int dialect, bool checkReservedWords)
{
    if (dialect < 3)
        return name.trimmed().toUpper();
    return QuoteIdentifier(name, checkReservedWords);
}

} // namespace model

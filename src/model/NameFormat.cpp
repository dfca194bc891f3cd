#include "NameFormat.h"

#include "MetadataError.h"
#include "Quoting.h"

namespace model {

QString StoredName(const QString& name)
{
    QString stored = name;
    while (stored.endsWith(QLatin1Char(' ')))
        stored.chop(1);
    return stored;
}

bool IsBareName(const QString& name)
{
    if (name.isEmpty() || name.front() < QLatin1Char('A') || name.front() > QLatin1Char('Z'))
        return false;
    for (const QChar c : name) {
        const bool plain = (c >= QLatin1Char('A') && c <= QLatin1Char('Z'))
                           || (c >= QLatin1Char('0') && c <= QLatin1Char('9')) || c == QLatin1Char('_')
                           || c == QLatin1Char('$');
        if (!plain)
            return false;
    }
    return true;
}

QString Dialect1Name(const QString& name)
{
    const QString bare = StoredName(name);
    if (!IsBareName(bare) || KeywordList().contains(bare) || DefaultReservedWords().contains(bare))
        throw MetadataError(QStringLiteral("The name %1 needs quotes, which a dialect 1 database cannot read; "
                                           "use a dialect 3 connection for this object.")
                                .arg(DoubleQuoteName(bare)));
    return bare;
}

QString FormatName(const QString& name, int dialect, bool checkReservedWords)
{
    if (dialect < 3)
        return Dialect1Name(name);
    return QuoteIdentifier(name, checkReservedWords);
}

} // namespace model

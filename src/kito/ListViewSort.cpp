/*
 * Picks the text a row sorts by and orders two such texts, keeping no state between calls.
 */
#include "ListViewSort.h"

namespace kito {

QString ListItemColumnText(const QStringList& texts, int column)
{
    const int index = column <= 0 ? 0 : column;
    return index < texts.size() ? texts[index] : QString();
}

int CompareListTexts(const QString& first, const QString& second, TColumnSortType type, bool ascending)
{
    int result = 0;
    if (type == TColumnSortType::lvsInteger) {
        const qint64 a = first.trimmed().toLongLong();
        const qint64 b = second.trimmed().toLongLong();
        result = a < b ? -1 : (a > b ? 1 : 0);
    } else {
        result = QString::localeAwareCompare(first, second);
        // Different strings can collate as equal, so the code-unit comparison breaks the tie and
        // only identical texts give 0.
        if (result == 0)
            result = QString::compare(first, second, Qt::CaseSensitive);
    }
    // Reduced to -1, 0 or 1 first, because negating the smallest int would overflow.
    result = result < 0 ? -1 : (result > 0 ? 1 : 0);
    return ascending ? result : -result;
}

TColumnSortType SortTypeFor(TSelectSortMetod method, TColumnSortType current, Qt::Alignment alignment)
{
    if (method != TSelectSortMetod::lvmJustify)
        return current;
    return (alignment & Qt::AlignRight) ? TColumnSortType::lvsInteger : TColumnSortType::lvsString;
}

} // namespace kito

/*
 * Edits and sorts the name cache and finds unused names; the lookups go through the class's own
 * indexOf and so ignore letter case.
 */
#include "TjxObjectsList.h"

#include <algorithm>

namespace model {

QString TjxObjectsList::GetDirectionText(int index) const
{
    return record(index).input ? QStringLiteral("Input") : QStringLiteral("Output");
}

bool TjxObjectsList::DeleteByName(const QString& name)
{
    const int index = indexOf(name);
    if (index < 0)
        return false;
    Delete(index);
    return true;
}

void TjxObjectsList::AddObjectRecord(const QString& name, const QString& description)
{
    TjxDatabaseObject object;
    object.description = description;
    append(name, object);
}

void TjxObjectsList::sort()
{
    std::vector<Entry> entries(begin(), end());
    // Stable, so names that differ only in letter case keep their relative order.
    std::stable_sort(entries.begin(), entries.end(), [](const Entry& a, const Entry& b) {
        return a.name.compare(b.name, Qt::CaseInsensitive) < 0;
    });
    // The entries were copied out above, so the list can be emptied and refilled in sorted order.
    clear();
    for (Entry& entry : entries)
        append(entry.name, std::move(entry.record));
}

QString UniqueName(const TjxObjectsList& list, const QString& base)
{
    if (!list.contains(base))
        return base;
    // With NEW and new1 in the list, base NEW gives NEW2.
    for (int n = 1;; ++n) {
        const QString candidate = base + QString::number(n);
        if (!list.contains(candidate))
            return candidate;
    }
}

} // namespace model

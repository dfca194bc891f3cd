/*
 * Keeps a list of recently opened objects with the newest at index 0. Window kinds are turned into
 * explorer images first, and a kind that yields none is neither found nor added. AddRecent()
 * relies on FindRecent() to keep entries unique and on Trim() to hold the limit.
 */
#include "RecentObjects.h"

#include "model/MetadataError.h"
#include "model/ObjectKindInfo.h"

#include <algorithm>
#include <optional>

namespace shell {

namespace {

// The kinds whose editors the list records: the objects with a window of their own. Index and
// field windows, roles and the parts of other objects are not listed.
bool isListedKind(model::ObjectKind kind)
{
    return model::isCachedObjectKind(kind);
}

std::optional<int> imageOfKind(int windowKind)
{
    const model::ObjectKind kind = model::kindOfWindowKind(windowKind);
    if (!isListedKind(kind))
        return std::nullopt;
    return model::objectKindInfo(kind).image;
}

} // namespace

int RecentObjects::FindRecent(const model::TjxDatabase* database, const QString& objectName, int windowKind) const
{
    const std::optional<int> image = imageOfKind(windowKind);
    if (!image)
        return -1;
    for (size_t i = 0; i < m_entries.size(); ++i) {
        const TExplorerObject& entry = m_entries[i];
        if (entry.database == database && entry.kind == *image && entry.name == objectName)
            return int(i);
    }
    return -1;
}

bool RecentObjects::AddRecent(model::TjxDatabase* database, const QString& objectName, int windowKind, int limit)
{
    const std::optional<int> image = imageOfKind(windowKind);
    // An object already listed keeps its place; it is not moved to the front.
    if (!image || FindRecent(database, objectName, windowKind) >= 0)
        return false;
    TExplorerObject entry;
    entry.name = objectName;
    // Holds the explorer image, not the window kind, and FindRecent() compares it as such.
    entry.kind = *image;
    entry.database = database;
    m_entries.insert(m_entries.begin(), entry);
    Trim(limit);
    return true;
}

bool RecentObjects::Trim(int limit)
{
    // Clamped before the cast, as -1 would turn into a huge unsigned number and nothing would be
    // dropped.
    const size_t keep = size_t(std::max(limit, 0));
    if (m_entries.size() <= keep)
        return false;
    // The oldest entries are at the end: with 12 entries and a limit of 10, indexes 10 and 11 go.
    m_entries.resize(keep);
    return true;
}

bool RecentObjects::RemoveDatabase(const model::TjxDatabase* database)
{
    return std::erase_if(m_entries, [database](const TExplorerObject& entry) { return entry.database == database; }) > 0;
}

} // namespace shell

#pragma once
// The objects whose editors were opened last, newest first, across every registered database,
// never more than the limit. An entry is keyed by its database, its explorer image and its
// exact object name, so the same name in another database is another entry. Memory only;
// databases are not owned (a database that goes away is removed with RemoveDatabase).
#include "TExplorerObject.h"

#include <vector>

namespace shell {

class RecentObjects {
public:
    // The entry of that window's object, or -1.
    int FindRecent(const model::TjxDatabase* database, const QString& objectName, int windowKind) const;
    // Puts the object first unless it is listed already, then drops the oldest entries above
    // the limit. Answers whether the list changed. Kinds without an explorer image are ignored.
    bool AddRecent(model::TjxDatabase* database, const QString& objectName, int windowKind, int limit);
    // Drops the oldest entries until at most `limit` remain (none for a limit below 1).
    bool Trim(int limit);
    // Removes every entry of the database; answers whether one was there.
    bool RemoveDatabase(const model::TjxDatabase* database);

    int Count() const { return int(m_entries.size()); }
    const TExplorerObject& Get(int index) const { return m_entries.at(size_t(index)); }

private:
    std::vector<TExplorerObject> m_entries;
};

} // namespace shell

/*
 * Picks a row by falling back from the database asked for to the current one, and then to the
 * first connected row.
 */
#include "DatabaseCombo.h"

#include <algorithm>

namespace shell {

std::optional<int> DatabaseComboIndex(const std::vector<model::TjxDatabase*>& items, model::TjxDatabase* database,
                                      model::TjxDatabase* current,
                                      const std::function<bool(model::TjxDatabase*)>& isConnected)
{
    if (items.empty())
        return std::nullopt;
    if (!database)
        database = current;
    // With no database to go by, the first row is taken whether it is connected or not.
    if (!database)
        return 0;
    if (isConnected(database)) {
        const auto found = std::find(items.begin(), items.end(), database);
        return found == items.end() ? -1 : int(found - items.begin());
    }
    // A database that is not connected cannot be worked on: the first connected one stands in.
    const auto connected = std::find_if(items.begin(), items.end(),
                                        [&isConnected](model::TjxDatabase* item) { return item && isConnected(item); });
    if (connected == items.end())
        return std::nullopt;
    // With rows A, B, C and only C connected, asking for A gives 2. Null entries are passed over.
    return int(connected - items.begin());
}

} // namespace shell

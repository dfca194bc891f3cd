#pragma once
// Which entry a list of databases (a dialog's database combo) should select: the database asked
// for, or the current one, and when that one is not connected the first connected entry.
// Pure decision; the window applies it.
#include <functional>
#include <optional>
#include <vector>

namespace model {
class TjxDatabase;
}

namespace shell {

// The index to select (-1 clears the selection), or nothing when the selection must stay.
std::optional<int> DatabaseComboIndex(const std::vector<model::TjxDatabase*>& items, model::TjxDatabase* database,
                                      model::TjxDatabase* current,
                                      const std::function<bool(model::TjxDatabase*)>& isConnected);

} // namespace shell

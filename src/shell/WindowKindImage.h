#pragma once
// The explorer image that stands for a window kind in the Windows tab; kinds such as the SQL
// monitor or the to-do list have none.
#include <optional>

namespace shell {

std::optional<int> WindowKindImage(int windowKind);

} // namespace shell

#pragma once
// Query plans with constraint names in place of the system index names the server gives the
// indices of keys (RDB$PRIMARY1, RDB$FOREIGN7...). Only a name that opens an index list, right
// after "(", is looked at; each is replaced at its own position, so RDB$PRIMARY1 never
// rewrites part of RDB$PRIMARY12.
#include <QString>
#include <functional>
#include <optional>

namespace model {

// The constraint that owns an index, or nothing.
using ConstraintOfIndex = std::function<std::optional<QString>(const QString& indexName)>;

QString ShowConstraintNamesInPlan(const QString& plan, const ConstraintOfIndex& constraintOf);

} // namespace model

#pragma once
// The wildcard comparison of the grid filters' "equals" operations: "?" stands for any one
// character and "*" for any run of characters, in either text, and the whole of both texts
// takes part. Answers in time proportional to the product of the lengths, never by
// exponential backtracking; re-entrant.
#include <QString>

namespace data {

bool WildMatch(const QString& first, const QString& second);

// Runs of "**", "*?" and "?*" folded to a single "*", as the matcher sees its texts.
QString NormalizeWildcards(const QString& text);

} // namespace data

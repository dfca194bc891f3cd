#pragma once
// WHERE and HAVING text read into a condition tree: OR, AND and NOT with their SQL precedence,
// a parenthesised group as a group of the tree (two pairs as a group holding one member), and
// each condition as its left side, one of the tree's operators and its operands. A condition
// the Criterions page cannot hold (EXISTS, IS DISTINCT FROM, an operator not in its list) is
// refused.
#include "SelectStatement.h"

namespace querybuilder {

class ConditionTree;

// Replaces the tree by the clause's conditions; an absent range leaves it empty.
void loadConditionTree(const SqlTokens& tokens, const Range& range, ConditionTree& tree, bool having);

} // namespace querybuilder

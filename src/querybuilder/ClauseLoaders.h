#pragma once
// Reading the clauses of a parsed SELECT back into the builder's models: the select list, a
// WHERE or HAVING condition tree, and the sort list. What they do not understand they skip.
#include "ConditionTree.h"
#include "SelectList.h"

namespace querybuilder {

class TnoxJXParser;

// Fills the select list from the root's elements; answers true when the list is "*" (the
// caller then ticks every field of the diagram). Throws for a node that is not a SELECT.
bool LoadSelectList(const TnoxJXParser& root, SelectList& select);
// Rebuilds the tree from a WHERE or HAVING clause node, keeping NOT as "None" groups.
void LoadConditions(const TnoxJXParser& clause, ConditionTree& tree);
// Fills the sort list from an ORDER BY clause node: fields by output name, positions by row.
void LoadOrder(const TnoxJXParser& clause, const SelectList& select, SortList& sort);

} // namespace querybuilder

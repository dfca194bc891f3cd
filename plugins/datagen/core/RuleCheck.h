#pragma once
// Checks the rules of a run before anything reaches the database, so that a rule that cannot
// give a valid value is named instead of failing part way through the rows.
#include "datagen/core/TTestField.h"

#include <vector>

namespace datagen {

// The first fault found, naming its field; empty when every rule can be used.
QString checkRule(const TTestField& rule);
QString checkRules(const std::vector<TTestField>& rules);

// Digits and precision of drawn floating numbers stay within what a double holds exactly.
inline constexpr int MaximumFloatDigits = 15;

// The most digits and decimals the rule's drawn numbers may have: an exact NUMERIC's storage
// digits and its scale, a double's 15 digits (and a scaled one's scale).
int maximumFloatDigits(const TTestField& rule);
int maximumFloatPrecision(const TTestField& rule);

} // namespace datagen

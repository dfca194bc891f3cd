#pragma once
// The kinds of data a dataset field holds, and the rule that picks the typed edit's value kind
// (TValueKind) for a field.
#include "EditMask.h"

#include <QString>

namespace kito {

// Exact numbers (NUMERIC, DECIMAL with a scale) are ftBCD and travel as decimal text.
enum class TFieldType {
    ftUnknown, ftString, ftSmallint, ftInteger, ftWord, ftLargeint, ftBoolean, ftFloat, ftCurrency,
    ftBCD, ftDate, ftTime, ftDateTime, ftMemo, ftBlob
};

// Integers (BIGINT included, as 64-bit) → vkInteger; floats and currency → vkFloat; dates and
// times by kind; everything else, exact numbers included, is edited as text.
TValueKind ValueKindOfField(TFieldType type);

// Integers, floats, currency and exact numbers: written and read in the number form.
bool IsNumberField(TFieldType type);

} // namespace kito

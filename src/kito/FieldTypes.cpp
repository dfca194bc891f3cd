/*
 * Two independent mappings from a field's type, one to the edit's value kind and one to whether it
 * is a number.
 */
#include "FieldTypes.h"

namespace kito {

TValueKind ValueKindOfField(TFieldType type)
{
    switch (type) {
    case TFieldType::ftSmallint:
    case TFieldType::ftInteger:
    case TFieldType::ftWord:
    case TFieldType::ftLargeint:
        return TValueKind::vkInteger;
    case TFieldType::ftFloat:
    case TFieldType::ftCurrency:
        return TValueKind::vkFloat;
    case TFieldType::ftDate:
        return TValueKind::vkDate;
    case TFieldType::ftTime:
        return TValueKind::vkTime;
    case TFieldType::ftDateTime:
        return TValueKind::vkDateTime;
    // Listed one by one without a default, so that compilers can warn when a new type is missing
    // here.
    case TFieldType::ftUnknown:
    case TFieldType::ftString:
    case TFieldType::ftBoolean:
    case TFieldType::ftBCD:
    case TFieldType::ftMemo:
    case TFieldType::ftBlob:
        return TValueKind::vkString;
    }
    return TValueKind::vkString;
}

// Not the same as having a numeric value kind: ftBCD is a number here, yet ValueKindOfField gives
// it vkString.
bool IsNumberField(TFieldType type)
{
    switch (type) {
    case TFieldType::ftSmallint:
    case TFieldType::ftInteger:
    case TFieldType::ftWord:
    case TFieldType::ftLargeint:
    case TFieldType::ftFloat:
    case TFieldType::ftCurrency:
    case TFieldType::ftBCD: return true;
    default: return false;
    }
}

} // namespace kito

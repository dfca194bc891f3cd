/*
 * Maps a catalogue type code to a value type in one switch that keeps no state; scale counts only
 * for codes 7, 8 and 16, length only for 7 and 8, and subType only for 261.
 */
#include "ProcParamTypes.h"

namespace querybuilder {

kito::TFieldType ParamTypeToFieldType(int type, int scale, int length, int subType)
{
    using kito::TFieldType;
    switch (type) {
    case 7:
    case 8:
        if (scale < 0)
            return TFieldType::ftFloat;
        return length == 4 ? TFieldType::ftInteger : TFieldType::ftSmallint;
    case 10:
    case 11:
    case 27: return TFieldType::ftFloat;
    case 12: return TFieldType::ftDate;
    case 13: return TFieldType::ftTime;
    case 35: return TFieldType::ftDateTime;
    case 14:
    case 37:
    case 40: return TFieldType::ftString;
    case 16:
        if (scale == 0)
            return TFieldType::ftLargeint;
        // A scale of -4 still gives ftBCD, while -5 gives ftFloat.
        return scale < -4 ? TFieldType::ftFloat : TFieldType::ftBCD;
    case 23: return TFieldType::ftBoolean;
    case 261: return subType == 1 ? TFieldType::ftMemo : TFieldType::ftBlob;
    default: return TFieldType::ftUnknown;
    }
}

} // namespace querybuilder

#pragma once
// A growable list of untyped pointers with change events. The list never owns what
// its elements point to: whoever adds an element frees it.
#include "kito/GrowableList.h"

namespace kito {

class TkitoList final : public GrowableList<TkitoList, void*> {
public:
    TkitoList() = default;
    ~TkitoList() override { Clear(); }
};

} // namespace kito

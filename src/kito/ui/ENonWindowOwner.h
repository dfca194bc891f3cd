#pragma once
// Thrown when a component that must watch a window is given an owner that is no widget.
#include "kito/KitoError.h"

namespace kito {

class ENonWindowOwner : public KitoError {
public:
    ENonWindowOwner() : KitoError("Owner must be a window!") {}
};

} // namespace kito

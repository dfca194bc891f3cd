#pragma once
// The error type of the in-house library: index and size errors of the lists, damaged
// streams of the memory tree, wrong arguments of the picture and message helpers.
// It carries only its message; callers add their own context when they report it.
#include "kito/Error.h"

namespace kito {

class KitoError : public Error {
public:
    using Error::Error;
};

} // namespace kito

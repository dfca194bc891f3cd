#pragma once
// The error of the export writers: failed checks, files that cannot be created, written or
// closed (the message names the file). Carries only the message the user sees.
#include "kito/Error.h"

namespace data {

class ExportError : public kito::Error {
public:
    using Error::Error;
};

} // namespace data

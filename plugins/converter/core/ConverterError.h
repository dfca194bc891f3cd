#pragma once
// The converter's error: every failure of names, type tables, the model and the dBase engine is
// thrown as this, carrying the text the user sees.
#include "kito/Error.h"

namespace converter {

class ConverterError : public kito::Error {
public:
    using kito::Error::Error;
};

} // namespace converter

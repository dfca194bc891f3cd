#pragma once
// The client layer's exact NUMERIC and DECIMAL value is the general library's exact number, so
// that a dataset cell below this layer carries the value the client decoded.
#include "kito/Numeric.h"

namespace fb {

using Numeric = kito::Numeric;

} // namespace fb

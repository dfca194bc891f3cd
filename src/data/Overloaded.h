#pragma once
// The visitor helper of kito, under the name the data layer has always used.
#include "kito/Overloaded.h"

namespace data {

using kito::Overloaded;

} // namespace data

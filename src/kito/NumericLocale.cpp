/*
 * Sets the C library's LC_NUMERIC to "C" for the process and leaves the other locale categories as
 * they are.
 */
#include "NumericLocale.h"

#include <clocale>

namespace kito {

void KeepCNumericLocale()
{
    std::setlocale(LC_NUMERIC, "C");
}

} // namespace kito

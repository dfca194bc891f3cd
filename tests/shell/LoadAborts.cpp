// A library whose loading ends the process that loads it, as one built against a runtime that
// has to be loaded before the program's own does.
#include <cstdlib>

namespace {

[[gnu::constructor]] void endTheProcess()
{
    std::abort();
}

} // namespace

/*
 * Keeps one process-wide flag, atomic so that threads share it without a lock.
 */
#include "ProgramEnding.h"

#include <atomic>

namespace kito {

namespace {
std::atomic<bool> ending{false};
} // namespace

bool programEnding()
{
    return ending.load();
}

void setProgramEnding(bool value)
{
    ending.store(value);
}

} // namespace kito

#pragma once
// Runs a step of an event handler so that no exception leaves it: a failure is shown in the
// error box and answered false. UI thread only.
#include <functional>

namespace kito {

bool RunGuarded(const std::function<void()>& step);

} // namespace kito

#pragma once
// What must end with the embedded engine: ClientLibrary::shutdown runs each `finish` once the
// engine has ended its services, before it waits for the engine's threads, so that a thread
// that still waits on a service (a run whose window has gone) ends there, in order.
#include <functional>

namespace fb {

void OnEngineShutdown(std::function<void()> finish);

} // namespace fb

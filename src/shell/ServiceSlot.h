#pragma once
// The one registered implementation of a service interface that a later layer provides (the
// explorer, the SQL layer): null until it registers. UI thread only.
namespace shell {

template <typename Service>
struct ServiceSlot {
    static inline Service* current = nullptr;
};

} // namespace shell

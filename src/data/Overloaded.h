#pragma once
// One callable made of several lambdas, for std::visit over a value's kinds: each kind names its
// own case, so a kind with no case does not build.

namespace data {

template <typename... Cases>
struct Overloaded : Cases... {
    using Cases::operator()...;
};

} // namespace data

#pragma once
// One callable made of several lambdas, for std::visit over a value's kinds: each kind names its
// own case, so a kind with no case does not build.

namespace kito {

template <typename... Cases>
struct Overloaded : Cases... {
    using Cases::operator()...;
};

// Compilers that do not yet deduce an aggregate's arguments from its initialisers need the guide.
template <typename... Cases>
Overloaded(Cases...) -> Overloaded<Cases...>;

} // namespace kito

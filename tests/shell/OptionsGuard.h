#pragma once
// Puts the program's options back as they were when the guard goes, so that a failing check
// cannot leave a changed option to the next test.
#include "model/Options.h"

namespace optionstest {

class OptionsGuard {
public:
    OptionsGuard() : m_saved(model::GlobalOptions()) {}
    ~OptionsGuard() { model::GlobalOptions() = m_saved; }
    OptionsGuard(const OptionsGuard&) = delete;
    OptionsGuard& operator=(const OptionsGuard&) = delete;

private:
    model::Options m_saved;
};

} // namespace optionstest

#pragma once
// Runs the work of a slot of the grant and user windows: an exception reaches the user's
// error box instead of the event loop.
#include "kito/ui/MessageBoxes.h"

#include <exception>

namespace editors {

template <typename Work>
void guardedSlot(Work&& work)
{
    try {
        work();
    } catch (const std::exception& error) {
        kito::ShowErrorMsg(QString::fromUtf8(error.what()));
    }
}

} // namespace editors

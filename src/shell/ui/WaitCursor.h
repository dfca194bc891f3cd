#pragma once
// The SQL-wait cursor for the life of a scope, also when the scope ends by an exception.
#include "kito/ui/CursorStack.h"

namespace shell {

class WaitCursor {
public:
    WaitCursor() { kito::PushCursor(Qt::WaitCursor); }
    ~WaitCursor() { kito::PopCursor(); }
    WaitCursor(const WaitCursor&) = delete;
    WaitCursor& operator=(const WaitCursor&) = delete;
};

} // namespace shell

#pragma once
// The stack of screen cursors around long operations, kept by Qt's own override-cursor
// stack: PushCursor shows a cursor until the matching PopCursor.
#include <Qt>

namespace kito {

void PushCursor(Qt::CursorShape shape);
// Back to the cursor before the last PushCursor; with nothing pushed, the default cursor
// stays and nothing fails.
void PopCursor();

} // namespace kito

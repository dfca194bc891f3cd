#pragma once
// Where a maximised child window goes, by the ZoomMode option: the whole work area (0), the
// work area below the main window (1), or below the main window and right of the explorer
// (any other value). Rectangles are in screen coordinates.
#include <QMargins>
#include <QRect>

namespace shell {

// The main window and the explorer are given by their frames; the answer is the window's client
// rectangle, so that its frame (title bar and borders, `frame`) stays inside the area too.
QRect MaximizedGeometry(int zoomMode, const QRect& workArea, const QRect& mainWindow, const QRect& explorer,
                        const QMargins& frame = {});

// The client rectangle of a window whose whole frame fills `frameArea`.
QRect ClientRectInFrame(const QRect& frameArea, const QMargins& frame);

} // namespace shell

#pragma once
// Where a maximised child window goes, by the ZoomMode option: the whole work area (0), the
// work area below the main window (1), or below the main window and right of the explorer
// (any other value). Rectangles are in screen coordinates.
#include <QRect>

namespace shell {

QRect MaximizedGeometry(int zoomMode, const QRect& workArea, const QRect& mainWindow, const QRect& explorer);

} // namespace shell

#include "ZoomGeometry.h"

namespace shell {

QRect MaximizedGeometry(int zoomMode, const QRect& workArea, const QRect& mainWindow, const QRect& explorer)
{
    // Edges as the window system gives them: right and bottom are exclusive.
    const int mainBottom = mainWindow.y() + mainWindow.height();
    const int explorerRight = explorer.x() + explorer.width();
    switch (zoomMode) {
    case 0:
        return workArea;
    case 1:
        return QRect(workArea.x(), mainBottom, workArea.width(), workArea.height() - mainWindow.height());
    default:
        return QRect(explorerRight, mainBottom, workArea.width() - explorer.width(),
                     workArea.height() - mainWindow.height());
    }
}

} // namespace shell

/*
 * Works out the client rectangle of a maximised child window: MaximizedGeometry picks the outer
 * area for the zoom mode, and ClientRectInFrame takes the frame margins off it.
 */
#include "ZoomGeometry.h"

namespace shell {

QRect MaximizedGeometry(int zoomMode, const QRect& workArea, const QRect& mainWindow, const QRect& explorer,
                        const QMargins& frame)
{
    // Edges as the window system gives them: right and bottom are exclusive.
    const int mainBottom = mainWindow.y() + mainWindow.height();
    const int explorerRight = explorer.x() + explorer.width();
    switch (zoomMode) {
    case 0:
        return ClientRectInFrame(workArea, frame);
    case 1:
        return ClientRectInFrame(
            QRect(workArea.x(), mainBottom, workArea.width(), workArea.height() - mainWindow.height()), frame);
    default:
        // With a 1920x1040 work area at 0,0, a main window 120 high at its top and an explorer 300
        // wide at its left, the area is 1620x920 at 300,120.
        return ClientRectInFrame(QRect(explorerRight, mainBottom, workArea.width() - explorer.width(),
                                       workArea.height() - mainWindow.height()),
                                 frame);
    }
}

QRect ClientRectInFrame(const QRect& frameArea, const QMargins& frame)
{
    return frameArea.marginsRemoved(frame);
}

} // namespace shell

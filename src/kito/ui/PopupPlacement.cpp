#include "PopupPlacement.h"

#include <algorithm>

#include <QGuiApplication>
#include <QScreen>
#include <QStyle>
#include <QWidget>

namespace kito {

void PlacePopup(QWidget& dialog, const QWidget* edit, bool keepOnScreen)
{
    const QSize size = dialog.frameGeometry().size().expandedTo(dialog.size());
    QScreen* screen = edit ? edit->screen() : QGuiApplication::primaryScreen();
    const QRect area = screen ? screen->geometry() : QRect(0, 0, 1024, 768);
    if (!edit || !edit->parentWidget()) {
        dialog.move(area.center() - QPoint(size.width() / 2, size.height() / 2));
        return;
    }
    QPoint corner = edit->parentWidget()->mapToGlobal(QPoint(edit->x(), edit->y() + edit->height() + 1));
    if (keepOnScreen) {
        if (corner.x() + size.width() > area.right())
            corner.setX(area.width() - size.width() - 1);
        if (corner.y() + size.height() > area.bottom())
            corner.setY(area.height() - size.height() - 1);
    }
    dialog.move(corner);
}

void KeepFrameOnScreen(QWidget& window)
{
    const QScreen* screen = window.screen() ? window.screen() : QGuiApplication::primaryScreen();
    if (!screen)
        return;
    const QRect area = screen->availableGeometry();
    const QRect client = window.geometry();
    QRect frame = window.frameGeometry();
    if (frame == client) {
        const int title = window.style()->pixelMetric(QStyle::PM_TitleBarHeight, nullptr, &window);
        frame.setTop(client.top() - title);
    }
    QPoint corner = frame.topLeft();
    // Right and bottom first: a frame larger than the area keeps its top left corner inside.
    corner.setX(std::max(area.left(), std::min(corner.x(), area.left() + area.width() - frame.width())));
    corner.setY(std::max(area.top(), std::min(corner.y(), area.top() + area.height() - frame.height())));
    // move() places a window's frame; where the frame is not known yet, the window system puts
    // it there once it adds one.
    if (corner != frame.topLeft())
        window.move(corner);
}

} // namespace kito

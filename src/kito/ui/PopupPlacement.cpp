#include "PopupPlacement.h"

#include <QGuiApplication>
#include <QScreen>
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

} // namespace kito

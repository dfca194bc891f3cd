/*
 * Nests screen cursors on Qt's application-wide override stack, so each PushCursor needs its own
 * PopCursor.
 */
#include "CursorStack.h"

#include <QCursor>
#include <QGuiApplication>

namespace kito {

void PushCursor(Qt::CursorShape shape)
{
    QGuiApplication::setOverrideCursor(QCursor(shape));
}

void PopCursor()
{
    if (QGuiApplication::overrideCursor())
        QGuiApplication::restoreOverrideCursor();
}

} // namespace kito

/*
 * Looks up the primary screen's colour depth afresh on each call, caching nothing.
 */
#include "ScreenInfo.h"

#include <QGuiApplication>
#include <QScreen>

namespace kito {

int GetColorDepth()
{
    const QScreen* screen = QGuiApplication::primaryScreen();
    return screen ? screen->depth() : 0;
}

} // namespace kito

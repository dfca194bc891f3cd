/*
 * Draws the pictures in code instead of loading them: picture paints one 14 x 12 cell in enabled
 * or grey colours, and EditButtonGlyph sets the two cells side by side in a 28 x 12 strip.
 */
#include "EditButtonGlyphs.h"

#include <QPainter>
#include <QPixmap>

namespace kito {

namespace {

QPixmap picture(TValueKind kind, bool enabled)
{
    QPixmap pixmap(14, 12);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    const QColor ink = enabled ? QColor(Qt::black) : QColor(0x80, 0x80, 0x80);
    const QColor accent = enabled ? QColor(0x00, 0x00, 0x80) : QColor(0xC0, 0xC0, 0xC0);
    painter.setPen(ink);
    switch (kind) {
    case TValueKind::vkInteger:
    case TValueKind::vkFloat:
        painter.fillRect(QRect(2, 0, 10, 12), enabled ? QColor(0xE0, 0xE0, 0xE0) : QColor(0xF0, 0xF0, 0xF0));
        // A one-pixel outline covers one pixel more than the size given, so 9 x 11 borders the 10
        // x 12 fill exactly.
        painter.drawRect(2, 0, 9, 11);
        painter.fillRect(QRect(4, 2, 6, 2), accent);
        // The extra term widens the last gap by a pixel: the keys land on x = 4, 6 and 9, as wide
        // as the display above them, and on y = 6, 8 and 10.
        for (int row = 0; row < 3; ++row)
            for (int column = 0; column < 3; ++column)
                painter.drawPoint(4 + column * 2 + (column > 0 ? column - 1 : 0), 6 + row * 2);
        break;
    case TValueKind::vkTime:
        painter.setRenderHint(QPainter::Antialiasing);
        painter.drawEllipse(QRectF(1.5, 0.5, 11, 11));
        painter.setPen(QPen(accent, 1.2));
        painter.drawLine(QPointF(7, 6), QPointF(7, 2.5));
        painter.drawLine(QPointF(7, 6), QPointF(9.5, 7.5));
        break;
    default:
        painter.fillRect(QRect(1, 1, 12, 11), Qt::white);
        painter.fillRect(QRect(1, 1, 12, 3), accent);
        painter.drawRect(1, 1, 11, 10);
        for (int row = 0; row < 3; ++row)
            for (int column = 0; column < 4; ++column)
                painter.drawPoint(3 + column * 3, 5 + row * 2);
        break;
    }
    return pixmap;
}

} // namespace

QPixmap EditButtonGlyph(TValueKind kind)
{
    // Texts must leave here, since picture would draw them the calendar of its default case.
    if (kind == TValueKind::vkString)
        return {};
    QPixmap strip(28, 12);
    strip.fill(Qt::transparent);
    QPainter painter(&strip);
    painter.drawPixmap(0, 0, picture(kind, true));
    painter.drawPixmap(14, 0, picture(kind, false));
    return strip;
}

} // namespace kito

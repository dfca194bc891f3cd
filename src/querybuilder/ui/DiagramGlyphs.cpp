/*
 * Draws the diagram's 12 x 12 pictures in code and keeps them in one shared set. Small helpers
 * each paint on a transparent pixmap, make gathers the results, and instance hands out the same
 * set on every call.
 */
#include "DiagramGlyphs.h"

#include <QPainter>

namespace querybuilder {

namespace {

constexpr int Size = 12;

// A new QPixmap holds undefined pixels, so it is cleared before anything is drawn on it.
QPixmap blank()
{
    QPixmap pixmap(Size, Size);
    pixmap.fill(Qt::transparent);
    return pixmap;
}

QPixmap frame(bool checkedMark, bool partial)
{
    QPixmap pixmap = blank();
    QPainter painter(&pixmap);
    painter.setPen(QColor(0x60, 0x60, 0x60));
    painter.setBrush(Qt::white);
    // The outline adds a pixel to the given size, so the frame covers pixels 1 to 10 on both axes.
    // The partial mark takes precedence over the tick.
    painter.drawRect(1, 1, Size - 3, Size - 3);
    if (partial) {
        painter.fillRect(4, 4, Size - 8, Size - 8, QColor(0x80, 0x80, 0x80));
    } else if (checkedMark) {
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(QPen(Qt::black, 1.6));
        painter.drawPolyline(QPolygonF({QPointF(3, 6), QPointF(5, 8.5), QPointF(9, 3.5)}));
    }
    return pixmap;
}

QPixmap button(int which)
{
    QPixmap pixmap = blank();
    QPainter painter(&pixmap);
    painter.setPen(QPen(Qt::black, 1.5));
    switch (which) {
    case 0:
        painter.drawLine(3, 6, 9, 6);
        break;
    case 1:
        painter.drawLine(2, 9, 5, 6);
        painter.drawLine(7, 5, 10, 2);
        painter.drawLine(4, 3, 4, 4);
        painter.drawLine(8, 8, 8, 9);
        break;
    default:
        painter.drawLine(3, 3, 9, 9);
        painter.drawLine(9, 3, 3, 9);
    }
    return pixmap;
}

QPixmap parameterMark(bool given)
{
    QPixmap pixmap = blank();
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QColor(0x20, 0x40, 0x90));
    painter.setBrush(given ? QColor(0x40, 0x80, 0xE0) : QColor(Qt::transparent));
    painter.drawPolygon(QPolygonF({QPointF(2, 2), QPointF(10, 6), QPointF(2, 10)}));
    return pixmap;
}

DiagramGlyphs make()
{
    DiagramGlyphs glyphs;
    // The index is the button's place in the array: 0 collapse, 1 unlink, 2 close.
    for (int i = 0; i < 3; ++i)
        glyphs.buttons[i] = button(i);
    glyphs.unchecked = frame(false, false);
    glyphs.checked = frame(true, false);
    glyphs.inputNull = parameterMark(false);
    glyphs.inputParam = parameterMark(true);
    glyphs.checkAll[0] = frame(false, false);
    glyphs.checkAll[1] = frame(false, true);
    glyphs.checkAll[2] = frame(true, false);
    return glyphs;
}

} // namespace

const DiagramGlyphs& DiagramGlyphs::instance()
{
    // Built on the first call, which must come after the application object exists, since QPixmap
    // needs it.
    static const DiagramGlyphs glyphs = make();
    return glyphs;
}

} // namespace querybuilder

/*
 * Draws frames, lines and text with the caller's QPainter. Frames are filled as one-pixel strips
 * in explicit colours, so the pen plays no part in them; lines and text use the painter's current
 * pen. Only rotated text changes the painter's state, between save and restore.
 */
#include "DrawingHelpers.h"

#include <QFontMetrics>
#include <QPainter>

namespace kito {

namespace {

Qt::Alignment horizontalFlags(TextAlignment alignment)
{
    switch (alignment) {
    case TextAlignment::Right: return Qt::AlignRight;
    case TextAlignment::Center: return Qt::AlignHCenter;
    case TextAlignment::Left: break;
    }
    return Qt::AlignLeft;
}

} // namespace

void DrawPolyline(QPainter& painter, std::span<const QPoint> points, int highestIndex)
{
    // highestIndex is inclusive, so 3 draws four points; a negative one draws nothing.
    const int count = qMin(highestIndex + 1, int(points.size()));
    if (count > 0)
        painter.drawPolyline(points.data(), count);
}

void Draw3DFrame(QPainter& painter, const QRect& rect, const QColor& topLeft, int width,
                 const QColor& bottomRight)
{
    QRect frame = rect;
    // Stops once the rectangle is used up: a 4 by 4 one holds two rings, whatever the width.
    for (int i = 0; i < width && frame.width() > 0 && frame.height() > 0; ++i) {
        const int left = frame.left();
        const int top = frame.top();
        // QRect's right and bottom are the last pixels inside it. For 10 by 10 at 0, right is 9:
        // the top strip covers 0 to 8 and the right strip takes the corner at 9.
        const int right = frame.right();
        const int bottom = frame.bottom();
        // The bottom-right edges own the corners they share with the top-left ones.
        painter.fillRect(QRect(left, top, right - left, 1), topLeft);
        painter.fillRect(QRect(left, top, 1, bottom - top), topLeft);
        painter.fillRect(QRect(right, top, 1, bottom - top + 1), bottomRight);
        painter.fillRect(QRect(left, bottom, right - left + 1, 1), bottomRight);
        frame.adjust(1, 1, -1, -1);
    }
}

void DrawWrappedText(QPainter& painter, const QString& text, const QRect& rect,
                     TextAlignment alignment)
{
    painter.drawText(rect, int(horizontalFlags(alignment) | Qt::AlignTop) | Qt::TextWordWrap, text);
}

void DrawAlignedText(QPainter& painter, const QString& text, const QRect& rect,
                     TextAlignment alignment)
{
    painter.drawText(rect, int(horizontalFlags(alignment) | Qt::AlignVCenter) | Qt::TextSingleLine,
                     text);
}

void DrawRotatedText(QPainter& painter, const QString& text, const QRect& clip, int x, int y,
                     double angle)
{
    painter.save();
    // Set before the translation and rotation, so clip is read in the caller's coordinates;
    // intersecting keeps any clip already set.
    painter.setClipRect(clip, Qt::IntersectClip);
    painter.translate(x, y);
    // QPainter turns clockwise for positive angles, hence the minus sign.
    painter.rotate(-angle);
    // drawText places the baseline, so the ascent is added to put the text's top at the origin.
    painter.drawText(QPointF(0, QFontMetrics(painter.font()).ascent()), text);
    painter.restore();
}

} // namespace kito

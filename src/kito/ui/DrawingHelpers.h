#pragma once
// Drawing helpers of the in-house controls: three-dimensional frames, polylines, and text
// drawn aligned, word-wrapped or rotated. They paint with a caller's QPainter and leave
// its state (pen, brush, font, clipping, transform) as they found it.
#include <QColor>
#include <QPoint>
#include <QRect>
#include <QString>
#include <span>

class QPainter;

namespace kito {

enum class TextAlignment { Left = 0, Right = 1, Center = 2 };

// Polyline through points 0..highestIndex (clamped to the points there are).
void DrawPolyline(QPainter& painter, std::span<const QPoint> points, int highestIndex);
// width nested one-pixel frames, the outermost on rect's edge: top and left edges in
// topLeft, right and bottom edges in bottomRight. A sunken frame passes the shadow colour
// as topLeft, a raised one the highlight colour.
void Draw3DFrame(QPainter& painter, const QRect& rect, const QColor& topLeft, int width,
                 const QColor& bottomRight);
// The text with word wrap, from the rectangle's top.
void DrawWrappedText(QPainter& painter, const QString& text, const QRect& rect,
                     TextAlignment alignment);
// The text on one line, centred vertically.
void DrawAlignedText(QPainter& painter, const QString& text, const QRect& rect,
                     TextAlignment alignment);
// The text with its top-left corner at (x, y), turned angle degrees counter-clockwise,
// clipped to clip.
void DrawRotatedText(QPainter& painter, const QString& text, const QRect& clip, int x, int y,
                     double angle);

} // namespace kito

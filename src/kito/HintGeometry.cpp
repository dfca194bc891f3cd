/*
 * Computes the sizes and positions of a hint window, its text and its balloon tail. CalcHintRect
 * makes the layout, its window size feeds PlaceHint, and the placed rectangle gives HintQuadrant
 * its answer. For a balloon, PlaceBalloonBody must then shift the layout before BalloonTail reads
 * it, because the tail is attached to the shifted text rectangle.
 */
#include "HintGeometry.h"

#include <algorithm>
#include <cmath>

namespace kito {

THintLayout CalcHintRect(QSize textSize, const THintStyle& style)
{
    // Text of 100 by 20 gives a box of 108 by 24 and a text rectangle of 106 by 22.
    const QRect r(0, 0, textSize.width() + 8, textSize.height() + 4);
    THintLayout layout;
    layout.body = r;
    layout.text = r.adjusted(1, 1, -1, -1);
    if (style.alignment == THintTextAlign::Right)
        layout.text.translate(-4, 0);
    else if (style.alignment == THintTextAlign::Center)
        layout.text.translate(-1, 0);
    layout.cornerSize = std::max(6, std::min(r.width(), r.height()) / 4);
    if (style.shape == THintShape::RoundRect) {
        const int grow = layout.cornerSize / 4;
        layout.body.adjust(-grow, -grow, grow, grow);
    } else if (style.shape == THintShape::Ellipse) {
        // The ellipse through the corners of the text box, its vertical half-axis a third larger.
        const double a = r.width() / 2.0;
        const double b = r.height() / 2.0;
        const long o = std::lround(b / 3);
        const double bigB = b + double(o);
        // With o at 0 the two half-axes would be equal and the division below would be by zero.
        // For the 108 by 24 box, a is 54, b 12, o 4 and bigB 16, so bigA is 82 and the body grows
        // by 28 on each side and 4 above and below.
        if (a > 0 && b > 0 && o > 0) {
            const long bigA = std::lround(std::sqrt(a * a * bigB * bigB / (bigB * bigB - b * b)));
            const int dx = int(bigA - std::lround(a));
            layout.body.adjust(-dx, -int(o), dx, int(o));
        }
    }
    // Growing moved the body to negative coordinates; both rectangles shift together so that the
    // body starts at 0,0 of the window.
    const QPoint origin = layout.body.topLeft();
    layout.body.translate(-origin);
    layout.text.translate(-origin);
    layout.windowSize = layout.body.size() + QSize(style.shadowSize, style.shadowSize);
    if (style.balloon) {
        layout.tailHeight = std::max(14, std::min(layout.text.width(), layout.text.height()) / 2);
        layout.tailOffset = layout.tailHeight - 8;
        layout.windowSize += QSize(layout.tailOffset, layout.tailHeight);
    }
    return layout;
}

int HintQuadrant(const QRect& hint, QPoint mouse)
{
    // Touching the mouse does not count as above or left of it. The gap of 3 pixels left by
    // PlaceHint makes both tests hold for a hint it moved there.
    int quadrant = hint.top() + hint.height() < mouse.y() ? 0 : 2;
    if (hint.left() + hint.width() < mouse.x())
        ++quadrant;
    return quadrant;
}

QPoint PlaceHint(QSize hintSize, QPoint requested, QPoint mouse, QSize screen, bool balloon)
{
    const int width = hintSize.width();
    const int height = hintSize.height();
    int left = requested.x();
    int top = requested.y() + 2;
    if (balloon) {
        // Without room above the mouse, a balloon keeps the requested top.
        if (const int above = mouse.y() - height - 3; above >= 0)
            top = above;
        if (const int right = mouse.x() + 1; right >= 0)
            left = right;
    }
    // On a screen 1000 high, a hint 50 high asked for at 980 is pulled up to 950. With the mouse
    // at 970 it would cover the pointer, so it goes to 917 and ends 3 pixels above it.
    if (top + height > screen.height()) {
        top = screen.height() - height;
        if (mouse.y() >= top)
            top = mouse.y() - height - 3;
    }
    if (left + width > screen.width()) {
        left = screen.width() - width;
        if (mouse.x() >= left)
            left = mouse.x() - width - 3;
    }
    // A hint that fits on neither side of the mouse stays on the screen, over the mouse.
    return {std::max(left, 0), std::max(top, 0)};
}

void PlaceBalloonBody(THintLayout& layout, int quadrant)
{
    // Quadrant 1 moves nothing, as the spare room is already below and to the right. The shift
    // adds up, so call this once per layout.
    const int down = quadrant >= 2 ? layout.tailHeight : 0;
    const int right = quadrant % 2 == 0 ? layout.tailOffset : 0;
    layout.body.translate(right, down);
    layout.text.translate(right, down);
}

std::array<QPoint, 3> BalloonTail(const THintLayout& layout, int quadrant, int shadowSize)
{
    const QRect& text = layout.text;
    const int width = layout.windowSize.width() - shadowSize;
    const int height = layout.windowSize.height() - shadowSize;
    const bool leftSide = quadrant % 2 == 0;
    const bool above = quadrant < 2;
    const QPoint tip(leftSide ? 0 : width, above ? height : 0);
    // For a text rectangle of 106 by 22, w is 8 and the base runs from 2 to 16 pixels in from the
    // near side.
    const int w = std::min(std::max(8, std::min(text.width(), text.height()) / 4), width / 2);
    const int edge = above ? text.top() + text.height() : text.top();
    const int textRight = text.left() + text.width();
    const QPoint first = leftSide ? QPoint(text.left() + w / 4, edge) : QPoint(textRight - w / 4, edge);
    const QPoint second = leftSide ? QPoint(text.left() + 2 * w, edge) : QPoint(textRight - 2 * w, edge);
    return {tip, first, second};
}

QRect SlideStepRect(const QRect& text, int step, int steps, bool horizontal)
{
    steps = std::max(steps, 1);
    const int span = horizontal ? text.width() : text.height();
    // With a span of 100 and 4 steps, step 1 is offset by -75 and step 4 by 0.
    const int offset = int(std::lround(double(step) * span / steps)) - span;
    return horizontal ? text.translated(offset, 0) : text.translated(0, offset);
}

} // namespace kito

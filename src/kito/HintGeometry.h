#pragma once
// The arithmetic of the program's hint windows, free of painting: the size of a hint for its
// measured text in each shape, where it goes beside the mouse on the screen, which quadrant around
// the mouse it takes, and the balloon's tail. Screen and mouse are passed in, so the placement is
// tested without a screen.
#include <QPoint>
#include <QRect>
#include <QSize>
#include <array>

namespace kito {

enum class THintShape { Rectangle, RoundRect, Ellipse };
enum class THintTextAlign { Left, Right, Center };

struct THintStyle {
    THintShape shape = THintShape::Rectangle;
    int shadowSize = 0; // 0..255 pixels; 0: no shadow
    bool balloon = false;
    THintTextAlign alignment = THintTextAlign::Left;

    bool hasEffects() const { return shape != THintShape::Rectangle || shadowSize != 0 || balloon; }
};

// A hint laid out in its own window: body (the shape's bounds) and text rectangle in client
// coordinates, the whole window size with shadow and tail, and the rounding and tail sizes.
struct THintLayout {
    QSize windowSize;
    QRect body;
    QRect text;
    int cornerSize = 0;
    int tailOffset = 0;
    int tailHeight = 0;
};

// Lays out a hint whose text measures textSize (word-wrapped to the screen width).
THintLayout CalcHintRect(QSize textSize, const THintStyle& style);

// The quadrant a hint takes around the mouse: 0 above and right of it, 1 above and left, 2 below
// and right, 3 below and left.
int HintQuadrant(const QRect& hint, QPoint mouse);

// Where a hint of that size goes: at `requested` (two pixels lower), or for a balloon just above
// and right of the mouse; kept on the screen, and moved beside the mouse (3 pixels off) rather
// than under it when a screen edge pushes it there. A hint that fits on neither side of the mouse
// stays at the screen edge.
QPoint PlaceHint(QSize hintSize, QPoint requested, QPoint mouse, QSize screen, bool balloon);

// Moves body and text for the quadrant: a balloon below the mouse leaves room for the tail above,
// one right of the mouse room on its left.
void PlaceBalloonBody(THintLayout& layout, int quadrant);

// The balloon's tail: its tip is the window's corner beside the mouse, its base lies on the text
// rectangle's edge toward the mouse. The shadow's tail is this one moved by the shadow size.
std::array<QPoint, 3> BalloonTail(const THintLayout& layout, int quadrant, int shadowSize);

// The rectangle of one step of a sliding hint: the text rectangle moved back by the part of its
// span (width or height) still to come; the last step is the text rectangle itself. Steps below 1
// act as 1.
QRect SlideStepRect(const QRect& text, int step, int steps, bool horizontal);

} // namespace kito

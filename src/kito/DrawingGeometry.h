#pragma once
// Geometry and colour arithmetic of the drawing helpers, kept free of any painting so it
// is tested without a screen. Rectangles are QRects; colours are 32-bit 0xAARRGGBB
// values as QImage's 32-bit formats hold them.
#include <QRect>
#include <QtGlobal>
#include <span>

namespace kito {

// Top + (height - itemHeight) / 2, truncated.
int CenterVert(const QRect& rect, int itemHeight);
// Left + (width - itemWidth) / 2, truncated.
int CenterHorz(const QRect& rect, int itemWidth);
inline int WidthOf(const QRect& rect) { return rect.width(); }
inline int HeightOf(const QRect& rect) { return rect.height(); }

// first := b, second := a; the other way round when swap is 1.
template <typename Color>
void SelectColors(int swap, Color& first, Color& second, const Color& a, const Color& b)
{
    first = swap == 1 ? a : b;
    second = swap == 1 ? b : a;
}

// The colour at a fractional position of a block of pixels (block gives the origin and
// size, pixels the rows one after the other), blended bilinearly from the four pixels
// around it; a neighbour past the last column or row counts as that column or row.
// 0 (black) outside the block. The alpha byte of the answer is 0.
quint32 SampleColor(std::span<const quint32> pixels, const QRect& block, double x, double y);

} // namespace kito

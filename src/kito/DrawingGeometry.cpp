/*
 * Centres items in rectangles and blends a colour from neighbouring pixels. All functions depend
 * on their arguments alone and keep no state.
 */
#include "DrawingGeometry.h"

#include "kito/NumberUtils.h"

#include <algorithm>
#include <cmath>

namespace kito {

// An item taller than the rectangle sticks out on both sides: height 10 with an item of 16 starts
// 3 above the top.
int CenterVert(const QRect& rect, int itemHeight)
{
    return rect.top() + (rect.height() - itemHeight) / 2;
}

int CenterHorz(const QRect& rect, int itemWidth)
{
    return rect.left() + (rect.width() - itemWidth) / 2;
}

quint32 SampleColor(std::span<const quint32> pixels, const QRect& block, double x, double y)
{
    if (!std::isfinite(x) || !std::isfinite(y) || block.isEmpty())
        return 0;
    // floor, not truncation: -0.5 lies outside the block, not in its first column.
    const double cellX = std::floor(x);
    const double cellY = std::floor(y);
    // The range is tested in floating point, before the casts, because converting a huge double to
    // int is undefined.
    if (cellX < block.left() || cellX + 1 > block.left() + block.width() || cellY < block.top()
        || cellY + 1 > block.top() + block.height())
        return 0;
    const int column = int(cellX) - block.left();
    const int row = int(cellY) - block.top();
    // Too few pixels for the block answer 0 instead of reading past the span; the product is
    // widened so that it cannot overflow int.
    if (qsizetype(block.width()) * block.height() > qsizetype(pixels.size()))
        return 0;
    const int nextColumn = qMin(column + 1, block.width() - 1);
    const int nextRow = qMin(row + 1, block.height() - 1);
    const auto at = [&](int c, int r) { return pixels[size_t(r) * size_t(block.width()) + size_t(c)]; };
    const quint32 p00 = at(column, row);
    const quint32 p01 = at(column, nextRow);
    const quint32 p10 = at(nextColumn, row);
    const quint32 p11 = at(nextColumn, nextRow);
    // The fractions weigh the four pixels, and the weights add up to 1. At x = 2.25, y = 3.5 both
    // left pixels get 0.375 and both right ones 0.125.
    const double fx = x - cellX;
    const double fy = y - cellY;
    const double w00 = (1 - fx) * (1 - fy);
    const double w01 = (1 - fx) * fy;
    const double w10 = fx * (1 - fy);
    const double w11 = fx * fy;
    quint32 result = 0;
    // Blends red, green and blue separately, so that no channel carries into the next.
    for (int shift : {16, 8, 0}) {
        const auto channel = [shift](quint32 p) { return double((p >> shift) & 0xFF); };
        const double value = channel(p00) * w00 + channel(p01) * w01 + channel(p10) * w10
                             + channel(p11) * w11;
        result |= quint32(std::clamp<qint64>(RoundHalfAway(value), 0, 255)) << shift;
    }
    return result;
}

} // namespace kito

/*
 * Draws three draggable triangles and turns their pixel positions into paragraph indents.
 * setIndents places them, the mouse handlers move the one named by m_dragged, and the release
 * converts the positions to points and emits indentsChanged.
 */
#include "TRichRuler.h"

#include <QMouseEvent>
#include <QPainter>
#include <QPolygon>

#include <cmath>

namespace data {

namespace {

constexpr int RightSlack = 2;
constexpr int RightPoints = 12;
// Word processors' default tab stops: half an inch.
constexpr int TabPixels = 48;
constexpr int MarkerHalf = 5;

} // namespace

TRichRuler::TRichRuler(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("Ruler"));
    setMouseTracking(false);
    setIndents(0, 0, 0);
}

int TRichRuler::pixelsOf(double points)
{
    return int(std::lround(points * 4.0 / 3.0));
}

int TRichRuler::pointsOf(int pixels)
{
    // Whole pixels in, whole points out, cut downwards: 48 pixels give 36 points, 10 give 7.
    return pixels * 3 / 4;
}

QSize TRichRuler::sizeHint() const
{
    return {TabPixels * 10, 24};
}

void TRichRuler::setIndents(double left, double firstLine, double right)
{
    // A refresh during a drag must not pull the marker from under the mouse.
    if (m_dragged != NoMarker)
        return;
    m_positions[LeftIndent] = Margin + pixelsOf(left);
    // Stored as an absolute position: left 36 and first line -18 put the left marker at 54 and
    // this one at 30.
    m_positions[FirstIndent] = Margin + pixelsOf(left + firstLine);
    m_positions[RightIndent] = pixelsOf(right + RightPoints);
    update();
}

int TRichRuler::markerX(Marker marker) const
{
    if (marker == RightIndent)
        return width() - RightSlack - m_positions[RightIndent];
    return marker == NoMarker ? -1 : m_positions[marker];
}

TRichRuler::Marker TRichRuler::markerAt(const QPoint& point) const
{
    const bool upper = point.y() < height() / 2;
    for (const Marker marker : {FirstIndent, LeftIndent, RightIndent}) {
        // The upper half answers for the first-line marker alone, so it can be grabbed when it
        // stands right above the left one.
        if ((marker == FirstIndent) != upper)
            continue;
        if (std::abs(point.x() - markerX(marker)) <= MarkerHalf + 1)
            return marker;
    }
    return NoMarker;
}

void TRichRuler::mousePressEvent(QMouseEvent* event)
{
    m_dragged = event->button() == Qt::LeftButton ? markerAt(event->position().toPoint()) : NoMarker;
}

void TRichRuler::mouseMoveEvent(QMouseEvent* event)
{
    if (m_dragged == NoMarker)
        return;
    const int x = qBound(Margin, event->position().toPoint().x(), width() - RightSlack);
    m_positions[m_dragged] = m_dragged == RightIndent ? width() - RightSlack - x : x;
    update();
}

void TRichRuler::mouseReleaseEvent(QMouseEvent* event)
{
    if (m_dragged == NoMarker)
        return;
    mouseMoveEvent(event);
    // Cleared before the signal, so that a receiver can set the indents again.
    m_dragged = NoMarker;
    const int first = pointsOf(m_positions[FirstIndent] - Margin);
    const int left = pointsOf(m_positions[LeftIndent] - Margin);
    const int right = pointsOf(m_positions[RightIndent]) - RightPoints;
    // Markers at 30 and 54 report left 36 and first line -18. A right marker dragged to the very
    // edge gives -12, which becomes 0.
    emit indentsChanged(left, first - left, std::max(0, right));
}

void TRichRuler::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.fillRect(rect(), palette().window());
    const int middle = height() / 2;
    painter.fillRect(QRect(Margin, middle - 4, width() - Margin - RightSlack, 8), palette().base());
    painter.setPen(palette().color(QPalette::Mid));
    for (int stop = 1; stop <= TabStops; ++stop) {
        const int x = Margin + stop * TabPixels;
        if (x >= width())
            break;
        painter.drawLine(x, middle + 4, x, middle + 6);
    }
    painter.setPen(palette().color(QPalette::WindowText));
    painter.setBrush(palette().button());
    const auto triangle = [&painter](int x, int tipY, int baseY) {
        painter.drawPolygon(QPolygon({QPoint(x, tipY), QPoint(x - MarkerHalf, baseY), QPoint(x + MarkerHalf, baseY)}));
    };
    triangle(markerX(FirstIndent), middle - 1, 1);
    triangle(markerX(LeftIndent), middle + 1, height() - 2);
    triangle(markerX(RightIndent), middle + 1, height() - 2);
}

} // namespace data

/*
 * Paints a percentage gauge into the off-screen m_image, which paintEvent copies to the widget.
 * Setters for the look go through setAndRedraw to Redraw, while range and progress go through
 * UpdatePercent, which redraws when the percentage changes. Redraw lays down bevels around a black
 * progress area, paints the chosen kind into m_overlay and XORs that into the picture, then
 * repeats the XOR for the text. Both images must have the widget's size, and m_overlay must be
 * cleared to black before each of its two uses.
 */
#include "TkitoGauge.h"

#include "kito/NumberUtils.h"
#include "kito/ui/DrawingHelpers.h"

#include <QEvent>
#include <QFontMetrics>
#include <QPainter>
#include <cmath>
#include <limits>
#include <numbers>

namespace kito {

namespace {

// A one-pixel outline exactly on the rectangle's edge pixels.
void outline(QPainter& painter, const QRect& r, const QColor& color)
{
    painter.fillRect(QRect(r.left(), r.top(), r.width(), 1), color);
    painter.fillRect(QRect(r.left(), r.bottom(), r.width(), 1), color);
    painter.fillRect(QRect(r.left(), r.top(), 1, r.height()), color);
    painter.fillRect(QRect(r.right(), r.top(), 1, r.height()), color);
}

// Nearest integer, halves to the even neighbour.
int nearest(double x)
{
    return int(std::nearbyint(x));
}

// Keeps odd extents and takes two from even ones: 98 gives 96, 97 stays 97.
int reducedWhenEven(int extent)
{
    return extent % 2 == 0 ? extent - 2 : extent;
}

} // namespace

TkitoGauge::TkitoGauge(QWidget* parent) : QWidget(parent)
{
    // paintEvent covers the whole widget with the image, so Qt need not erase the background
    // first.
    setAttribute(Qt::WA_OpaquePaintEvent);
    m_color = palette().color(QPalette::Base);
    m_backColor = palette().color(QPalette::Button);
    resize(100, 18);
}

// An unchanged value returns early and costs no repaint. While the widget has no area, Redraw does
// nothing, but the stored value is used when the first real paint rebuilds the picture.
template <typename T>
void TkitoGauge::setAndRedraw(T& member, const T& value)
{
    if (member == value)
        return;
    member = value;
    Redraw();
}

void TkitoGauge::SetCaption(const QString& caption) { setAndRedraw(m_caption, caption); }
void TkitoGauge::SetColor(const QColor& color) { setAndRedraw(m_color, color); }
void TkitoGauge::SetBevel(TBevelShape bevel) { setAndRedraw(m_bevel, bevel); }
void TkitoGauge::SetBevelMargin(int margin) { setAndRedraw(m_bevelMargin, margin); }
void TkitoGauge::SetProgressBevel(TBevelShape bevel) { setAndRedraw(m_progressBevel, bevel); }
void TkitoGauge::SetKind(TGaugeKind kind) { setAndRedraw(m_kind, kind); }
void TkitoGauge::SetShowText(bool show) { setAndRedraw(m_showText, show); }
void TkitoGauge::SetForeColor(const QColor& color) { setAndRedraw(m_foreColor, color); }
void TkitoGauge::SetBackColor(const QColor& color) { setAndRedraw(m_backColor, color); }
void TkitoGauge::SetShowPercentSymbol(bool show) { setAndRedraw(m_showPercentSymbol, show); }

// Progress is left as it is, even if the new limit passes it; what is shown changes only through
// the recomputed percentage.
void TkitoGauge::SetMinValue(int value)
{
    if (m_minValue == value)
        return;
    m_minValue = value;
    UpdatePercent();
}

void TkitoGauge::SetMaxValue(int value)
{
    if (m_maxValue == value)
        return;
    m_maxValue = value;
    UpdatePercent();
}

void TkitoGauge::SetProgress(int value)
{
    if (value == m_progress || value < m_minValue || value > m_maxValue)
        return;
    m_progress = value;
    UpdatePercent();
}

void TkitoGauge::AddProgress(qint64 delta)
{
    // The sum is formed in 64 bits so that a result outside int is dropped rather than wrapped:
    // 2147483647 plus 1 fails the test below.
    const qint64 value = qint64(m_progress) + delta;
    if (value >= std::numeric_limits<int>::min() && value <= std::numeric_limits<int>::max())
        SetProgress(int(value));
    // Has no effect if SetProgress has just updated the percentage, but gives a gauge still at -1
    // its first one when the value was ignored.
    UpdatePercent();
}

void TkitoGauge::Start(int min, int max, const QString& caption)
{
    SetCaption(caption);
    // The range must be set before the progress, because SetProgress checks against it. Going from
    // 0..100 to 200..300, a progress of 200 set first would be refused as above 100.
    SetMinValue(min);
    SetMaxValue(max);
    SetProgress(min);
}

QString TkitoGauge::DisplayText() const
{
    if (m_percentDone <= 0)
        return {};
    if (m_kind == TGaugeKind::gkModernPie)
        return QStringLiteral("%1%").arg(m_percentDone);
    // Both arguments are replaced in one pass, so a "%1" or "%2" inside the caption stays literal
    // text.
    if (m_showPercentSymbol)
        return QStringLiteral("%1 %2%").arg(m_caption, QString::number(m_percentDone));
    return m_caption;
}

void TkitoGauge::UpdatePercent()
{
    // Widening before subtracting keeps the full int range from overflowing: -2147483648 to
    // 2147483647 is a span of 4294967295.
    const int percent = PercentOfRange(qint64(m_progress) - m_minValue,
                                       qint64(m_maxValue) - m_minValue);
    if (percent == m_percentDone)
        return;
    m_percentDone = percent;
    Redraw();
}

void TkitoGauge::paintEvent(QPaintEvent*)
{
    // Tells Redraw not to call update(), which would schedule another paint from within this one.
    m_painting = true;
    // Nothing handles resizing separately; a size mismatch found here rebuilds the picture.
    if (m_image.size() != size())
        m_valid = false;
    if (!m_valid) {
        // UpdatePercent redraws only on a change, so make one.
        --m_percentDone;
        // With 50 lowered to 49, the recomputed 50 counts as a change and redraws. On a first
        // paint the value goes from -1 to -2 and then to the computed percentage.
        UpdatePercent();
        m_valid = true;
    }
    QPainter(this).drawImage(0, 0, m_image);
    m_painting = false;
}

void TkitoGauge::changeEvent(QEvent* event)
{
    QWidget::changeEvent(event);
    // The text is part of the stored picture, so a new font needs a rebuild, not just a repaint.
    if (event->type() == QEvent::FontChange)
        Redraw();
}

void TkitoGauge::Redraw()
{
    // An image without area would be null and could not be painted on.
    if (width() <= 0 || height() <= 0)
        return;
    // Fresh images hold undefined pixels; PaintBackground and the black fill below overwrite them.
    if (m_image.size() != size()) {
        m_image = QImage(size(), QImage::Format_RGB32);
        m_overlay = QImage(size(), QImage::Format_RGB32);
    }
    QRect area = rect();
    // Shrinks area to the part inside the bevels, which the painters below then use.
    PaintBackground(area);
    // XOR with black changes nothing, so the bevels and margin outside the area survive the merge.
    m_overlay.fill(Qt::black);
    {
        QPainter painter(&m_overlay);
        switch (m_kind) {
        case TGaugeKind::gkText: painter.fillRect(area, m_backColor); break;
        case TGaugeKind::gkHorizontalBar:
        case TGaugeKind::gkVerticalBar: PaintAsBar(painter, area); break;
        case TGaugeKind::gkPie: PaintAsPie(painter, area, false); break;
        case TGaugeKind::gkModernPie: PaintAsPie(painter, area, true); break;
        case TGaugeKind::gkNeedle: PaintAsNeedle(painter, area); break;
        }
    }
    // The picture under the progress area is black, so the overlay shows there unchanged.
    xorOverlayIntoImage();
    // Has to follow the first merge, because the text reuses m_overlay.
    if (m_showText)
        PaintAsText(area);
    if (!m_painting)
        update();
}

// Outer bevel, margin and inner bevel each take their share of area. With the defaults, a 100 x 18
// widget loses one pixel per side to the lowered inner bevel, leaving 98 x 16.
void TkitoGauge::PaintBackground(QRect& area)
{
    QPainter painter(&m_image);
    painter.fillRect(area, m_color);
    DrawBevel(painter, m_bevel, area);
    area.adjust(m_bevelMargin, m_bevelMargin, -m_bevelMargin, -m_bevelMargin);
    DrawBevel(painter, m_progressBevel, area);
    painter.fillRect(area, Qt::black);
}

void TkitoGauge::DrawBevel(QPainter& painter, TBevelShape shape, QRect& area) const
{
    if (area.isEmpty())
        return;
    painter.fillRect(area, m_color);
    const QColor shadow = palette().color(QPalette::Dark);
    const QColor highlight = palette().color(QPalette::Light);
    // The full box goes first and the top and left edges over it, so the box colour remains on the
    // right column and on the bottom row except its leftmost pixel.
    const auto raisedEdges = [&](const QColor& box, const QColor& edges) {
        outline(painter, area, box);
        painter.fillRect(QRect(area.left(), area.top() + 1, 1, area.height() - 1), edges);
        painter.fillRect(QRect(area.left(), area.top(), area.width() - 1, 1), edges);
    };
    switch (shape) {
    case TBevelShape::bshNone: return;
    case TBevelShape::bshRaised: raisedEdges(shadow, highlight); break;
    case TBevelShape::bshLowered: raisedEdges(highlight, shadow); break;
    case TBevelShape::bshBorder: outline(painter, area, Qt::black); break;
    case TBevelShape::bshFrame:
        outline(painter, area.adjusted(1, 1, 0, 0), highlight);
        outline(painter, area.adjusted(0, 0, -1, -1), shadow);
        // Together with the common step after the switch this takes two pixels per side, one for
        // each of the two offset outlines.
        area.adjust(1, 1, -1, -1);
        break;
    }
    area.adjust(1, 1, -1, -1);
}

void TkitoGauge::PaintAsBar(QPainter& painter, const QRect& area) const
{
    painter.fillRect(area, m_backColor);
    if (m_kind == TGaugeKind::gkHorizontalBar) {
        const int filled = ScaleByPercent(m_percentDone, area.width());
        painter.fillRect(QRect(area.left(), area.top(), filled, area.height()), m_foreColor);
    } else {
        const int filled = ScaleByPercent(m_percentDone, area.height());
        // The bar grows upwards. QRect::bottom() is the last row inside, hence the + 1: with
        // bottom 16 and 4 rows filled it starts at row 13 and covers 13 to 16.
        painter.fillRect(QRect(area.left(), area.bottom() + 1 - filled, area.width(), filled),
                         m_foreColor);
    }
}

void TkitoGauge::PaintAsPie(QPainter& painter, const QRect& area, bool modern) const
{
    painter.fillRect(area, m_color);
    // The one-pixel pen reaches past the right and bottom of the shape, so the shape is made one
    // pixel smaller.
    QRectF ellipse = QRectF(area).adjusted(0, 0, -1, -1);
    if (modern) {
        // Insets the modern pie by about a quarter per side: a width of 98 becomes 96 and gives
        // 24.
        const int marginX = reducedWhenEven(area.width()) / 4;
        const int marginY = reducedWhenEven(area.height()) / 4;
        ellipse.adjust(marginX, marginY, -marginX, -marginY);
    }
    painter.setPen(m_foreColor);
    painter.setBrush(m_backColor);
    painter.drawEllipse(ellipse);
    if (m_percentDone <= 0)
        return;
    // The wedge grows clockwise from twelve o'clock.
    const int span = nearest(m_percentDone * 3.6 * 16);
    painter.setBrush(m_foreColor);
    // Qt counts sixteenths of a degree anticlockwise from three o'clock. At 25 % the span is 1440,
    // so the wedge starts at 0 and ends at twelve o'clock.
    painter.drawPie(ellipse, 90 * 16 - span, span);
    if (modern) {
        // Direction of the wedge's moving edge: 25 % gives 0 degrees, pointing right. The sine is
        // negated below because y grows downwards.
        const double angle = (90.0 - m_percentDone * 3.6) * std::numbers::pi / 180.0;
        const QPointF centre = ellipse.center();
        painter.drawLine(centre, centre + QPointF(std::cos(angle) * ellipse.width() / 2,
                                                  -std::sin(angle) * ellipse.height() / 2));
    }
}

void TkitoGauge::PaintAsNeedle(QPainter& painter, const QRect& area) const
{
    painter.fillRect(area, m_color);
    const int w = reducedWhenEven(area.width());
    const int h = reducedWhenEven(area.height());
    painter.setPen(m_foreColor);
    painter.setBrush(m_backColor);
    // The rectangle is twice as high as the dial, so the upper half of its ellipse forms the dial.
    painter.drawPie(QRect(area.left(), area.top(), area.width(), 2 * h), 0, 180 * 16);
    if (m_percentDone <= 0)
        return;
    // From the left at 0 % over the top to the right at 100 %.
    const double angle = m_percentDone / 100.0 * std::numbers::pi;
    // The needle turns about the bottom middle. For an area starting at x = 1 and 98 wide, w is
    // 96, and at 50 % both ends have x = 49, so it stands upright.
    painter.drawLine(QPoint(area.left() + w / 2, area.bottom()),
                     QPoint(nearest((1 - std::cos(angle)) * (w / 2)) + area.left(),
                            nearest((1 - std::sin(angle)) * h + area.top() - 1)));
}

void TkitoGauge::PaintAsText(const QRect& area)
{
    if (m_percentDone <= 0)
        return;
    const QRect client = rect();
    // The overlay still holds the progress drawing; merging that a second time would cancel it
    // out.
    m_overlay.fill(Qt::black);
    {
        QPainter painter(&m_overlay);
        QFont textFont = font();
        textFont.setStyleStrategy(QFont::NoAntialias);  // clean inversion by XOR
        painter.setFont(textFont);
        // XOR with white inverts what lies beneath, so the text contrasts with both black and
        // white parts.
        painter.setPen(Qt::white);
        painter.setClipRect(client);
        const QString text = DisplayText();
        const QFontMetrics metrics(textFont);
        const int x = (client.width() - metrics.horizontalAdvance(text) + 1) / 2;
        const int y = (client.height() - metrics.height() + 1) / 2;
        // drawText expects the baseline, so the ascent is added to the centred top edge.
        painter.drawText(x, y + metrics.ascent(), text);
        // The angle is that of PaintAsPie's line plus one full turn, in whole degrees: 25 % gives
        // 270 + 90 = 360, against 0 there.
        if (m_kind == TGaugeKind::gkModernPie) {
            DrawRotatedText(painter, QStringLiteral("     ") + m_caption, area,
                            area.left() + area.width() / 2,
                            area.bottom() + 1 - area.height() / 2,
                            nearest((100 - m_percentDone) * 3.6) + 90);
        }
    }
    xorOverlayIntoImage();
}

// Walks both images pixel by pixel, which relies on equal sizes and 32-bit pixels. The XOR cancels
// the two alpha bytes, so the OR makes each pixel opaque again.
void TkitoGauge::xorOverlayIntoImage()
{
    for (int y = 0; y < m_image.height(); ++y) {
        auto* target = reinterpret_cast<quint32*>(m_image.scanLine(y));
        const auto* source = reinterpret_cast<const quint32*>(m_overlay.constScanLine(y));
        for (int x = 0; x < m_image.width(); ++x)
            target[x] = (target[x] ^ source[x]) | 0xFF000000u;
    }
}

} // namespace kito

/*
 * Reads the first lines of a text file, has them laid out by text kind and paints them in
 * character cells with their separators. setSource(), setKind() and a height that changes the line
 * count go through reload(), which replaces the layout, separators made by hand included.
 * Separators are held as character boundaries, not pixels; pixelOf() and boundaryAt() convert with
 * the scroll position, which counts characters. The mouse handlers change the separators or the
 * selection as the mode allows and ask for a repaint.
 */
#include "TBisASCIIPreview.h"

#include <QFontMetrics>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollBar>

namespace data {

namespace {
// Leaves three pixels between the upper ruler, 16 high, and the first line.
constexpr int FirstLineTop = 19;
}

TBisASCIIPreview::TBisASCIIPreview(QWidget* parent) : QAbstractScrollArea(parent)
{
    QFont font(QStringLiteral("Courier New"), 10);
    font.setStyleHint(QFont::TypeWriter);
    font.setFixedPitch(true);
    viewport()->setFont(font);
    const QFontMetrics metrics(font);
    // The width of one letter is the cell for every character, and the unit of rulers, separators
    // and scrolling.
    m_charWidth = metrics.horizontalAdvance(QLatin1Char('A'));
    m_lineHeight = metrics.height();
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // The bar counts characters: one step moves the text by one cell.
    horizontalScrollBar()->setSingleStep(1);
    horizontalScrollBar()->setPageStep(10);
    viewport()->setMouseTracking(true);
    viewport()->setAutoFillBackground(true);
    viewport()->setBackgroundRole(QPalette::Base);
    // Black on white whatever the desktop's colours, so that the XOR in paintEvent() gives white
    // on black.
    QPalette palette = viewport()->palette();
    palette.setColor(QPalette::Base, Qt::white);
    palette.setColor(QPalette::Text, Qt::black);
    viewport()->setPalette(palette);
    // Keeps room for three lines: with a line height of 16 this is 19 + 32 + 51 = 102 pixels.
    setMinimumHeight(FirstLineTop + 2 * RulerHeight + 3 * (m_lineHeight + 1));
}

void TBisASCIIPreview::setSource(const QString& fileName, const QString& encoding)
{
    m_fileName = fileName;
    m_encoding = encoding;
    reload();
}

void TBisASCIIPreview::setKind(TTextKind kind, const TBisASCIIFormats& formats)
{
    m_kind = kind;
    m_formats = formats;
    reload();
}

void TBisASCIIPreview::setMode(TBisPreviewMode mode)
{
    m_mode = mode;
    // Abandons a drag in progress; its separator keeps the stored boundary, since only the release
    // writes a new one.
    m_dragged = -1;
    if (mode != TBisPreviewMode::pmSelect)
        m_selectedColumn = 0;
    viewport()->update();
}

void TBisASCIIPreview::clearSeparators()
{
    m_layout.separators.clear();
    m_selectedColumn = 0;
    viewport()->update();
}

// Emits nothing, so a caller can set the column without getting columnClicked() back.
void TBisASCIIPreview::setSelectedColumn(int column)
{
    m_selectedColumn = column;
    viewport()->update();
}

int TBisASCIIPreview::pixelOf(int boundary) const
{
    // With cells of 8 pixels and a scroll position of 5, boundary 12 lies at pixel 56. A boundary
    // scrolled off to the left gives a negative result.
    return (boundary - horizontalScrollBar()->value()) * m_charWidth;
}

void TBisASCIIPreview::reload()
{
    // Kept so that resizeEvent() can tell whether a new height calls for another read.
    m_readCount = PreviewLineCount(viewport()->height(), m_lineHeight);
    const QStringList lines = m_fileName.isEmpty() ? QStringList() : ReadTextLines(m_fileName, m_encoding, m_readCount);
    m_layout = m_kind == TTextKind::tkDelimited ? LayOutDelimited(lines, m_formats) : LayOutFixed(lines, measure());
    // The column number referred to the old separators.
    m_selectedColumn = 0;
    updateScrollBar();
    viewport()->update();
    emit separatorsChanged();
}

void TBisASCIIPreview::updateScrollBar()
{
    int widest = 0;
    for (const QString& line : std::as_const(m_layout.lines)) {
        // Trailing white space is not counted, so padded lines do not lengthen the scroll range.
        QString places = OneUnitPerPlace(line, measure());
        while (!places.isEmpty() && places.back().isSpace())
            places.chop(1);
        widest = std::max(widest, int(places.size()));
    }
    // Whole cells only: 405 pixels at 8 each show 50 characters, and a widest line of 80 then
    // scrolls from 0 to 30.
    const int visible = m_charWidth > 0 ? viewport()->width() / m_charWidth : 0;
    horizontalScrollBar()->setRange(0, std::max(0, widest - visible));
    // Showing or hiding the bar can change the viewport's height, which may lead through
    // resizeEvent() into another reload().
    setHorizontalScrollBarPolicy(widest > visible ? Qt::ScrollBarAlwaysOn : Qt::ScrollBarAlwaysOff);
}

void TBisASCIIPreview::resizeEvent(QResizeEvent* event)
{
    QAbstractScrollArea::resizeEvent(event);
    // More or fewer lines fit: read again; a wider window only changes the scroll range.
    if (std::abs(PreviewLineCount(viewport()->height(), m_lineHeight) - m_readCount) >= 1 && !m_fileName.isEmpty())
        reload();
    else
        updateScrollBar();
}

void TBisASCIIPreview::drawRuler(QPainter& painter, int top) const
{
    const int offset = horizontalScrollBar()->value();
    painter.fillRect(0, top, viewport()->width(), RulerHeight, palette().color(QPalette::Button));
    painter.setPen(palette().color(QPalette::ButtonText));
    // The upper ruler's ticks hang from its lower edge and the lower ruler's stand on its upper
    // edge, so both point at the text.
    const bool downward = top == 0;
    for (int i = 0; i * m_charWidth < viewport()->width(); ++i) {
        const int length = (i % 5 == 0) ? RulerHeight / 2 : RulerHeight / 4;
        const int x = i * m_charWidth;
        if (downward)
            painter.drawLine(x, top + RulerHeight - length, x, top + RulerHeight - 1);
        else
            painter.drawLine(x, top, x, top + length - 1);
        // Ticks are counted from the window's left edge, not the line's: scrolled by 7, the tenth
        // tick is labelled 17.
        if (i % 10 == 0 && i > 0 && downward)
            painter.drawText(x + 2, top + RulerHeight / 2, QString::number(i + offset));
    }
}

TColumnMeasure TBisASCIIPreview::measure() const
{
    // Delimited fields are laid out in columns whatever a fixed-width file would count.
    return m_kind == TTextKind::tkFixed ? m_formats.ColumnMeasure : TColumnMeasure::Columns;
}

void TBisASCIIPreview::drawLine(QPainter& painter, const QString& line, int top, int offset) const
{
    // Each character stands at its own place, so that the text meets the separators and the
    // rulers whatever width the font's fallback gives a wide character; a zero-width one goes
    // with the character before it.
    for (const PlacedText& character : PlacedCharacters(line, measure())) {
        // Characters left of the scroll position are skipped. Stopping at the right edge below
        // relies on the places coming in ascending order.
        if (character.place < offset)
            continue;
        const int x = (character.place - offset) * m_charWidth;
        if (x >= viewport()->width())
            break;
        painter.drawText(QRect(x, top, viewport()->width() - x, m_lineHeight), Qt::AlignLeft | Qt::AlignVCenter, character.text);
    }
}

void TBisASCIIPreview::paintEvent(QPaintEvent*)
{
    QPainter painter(viewport());
    painter.setFont(viewport()->font());
    const int offset = horizontalScrollBar()->value();
    const int bottom = viewport()->height() - RulerHeight;
    painter.setPen(Qt::black);
    for (int i = 0; i < m_layout.lines.size(); ++i) {
        const int top = FirstLineTop + i * (m_lineHeight + 1);
        // A line that would run into the lower ruler is left out whole.
        if (top + m_lineHeight > bottom)
            break;
        drawLine(painter, m_layout.lines[i], top, offset);
    }
    if (m_selectedColumn > 0) {
        if (const auto bounds = ColumnBounds(m_layout.separators, m_selectedColumn)) {
            const QRect area(pixelOf(bounds->first), RulerHeight, pixelOf(bounds->second) - pixelOf(bounds->first),
                             bottom - RulerHeight);
            // XOR with white inverts what is already painted, so this must come after the text and
            // before the separators, which keep their blue.
            painter.setCompositionMode(QPainter::RasterOp_SourceXorDestination);
            painter.fillRect(area, Qt::white);
            painter.setCompositionMode(QPainter::CompositionMode_SourceOver);
        }
    }
    painter.setPen(QPen(Qt::blue, 1));
    for (int i = 0; i < m_layout.separators.size(); ++i) {
        // The dragged separator follows the pointer pixel by pixel, while its stored boundary
        // stays until the release.
        const int x = i == m_dragged ? m_dragX : pixelOf(m_layout.separators[i]);
        painter.drawLine(x, RulerHeight, x, bottom - 1);
        if (m_mode == TBisPreviewMode::pmEdit) {
            const QPolygon handle({QPoint(x - 4, RulerHeight), QPoint(x + 4, RulerHeight), QPoint(x, RulerHeight + 6)});
            painter.setBrush(Qt::blue);
            painter.drawPolygon(handle);
        }
    }
    drawRuler(painter, 0);
    drawRuler(painter, bottom);
}

int TBisASCIIPreview::separatorNear(int x) const
{
    // Takes the first separator within reach in the order they were made, not the nearest one.
    for (int i = 0; i < m_layout.separators.size(); ++i)
        if (std::abs(pixelOf(m_layout.separators[i]) - x) <= HitDistance)
            return i;
    return -1;
}

int TBisASCIIPreview::boundaryAt(int x) const
{
    // The divisor is kept at 1 or more against a zero cell width, and a pointer dragged past the
    // start of the line gives boundary 0.
    return std::max(0, SnapToCharacter(x, m_charWidth) / std::max(1, m_charWidth) + horizontalScrollBar()->value());
}

void TBisASCIIPreview::mousePressEvent(QMouseEvent* event)
{
    const int x = int(event->position().x());
    if (m_mode == TBisPreviewMode::pmEdit) {
        const int near = separatorNear(x);
        if (near >= 0 && event->button() == Qt::RightButton) {
            m_layout.separators.removeAt(near);
            viewport()->update();
            emit separatorsChanged();
        } else if (near >= 0 && event->button() == Qt::LeftButton) {
            m_dragged = near;
            m_dragX = x;
        }
        return;
    }
    if (m_mode != TBisPreviewMode::pmSelect || event->button() != Qt::LeftButton || m_charWidth <= 0)
        return;
    // The fraction is kept: pixel 100 with cells of 8 and a scroll position of 5 is position 17.5.
    const double position = double(x) / m_charWidth + horizontalScrollBar()->value();
    const auto column = ColumnAt(m_layout.separators, position);
    if (!column)
        return;
    if (column->column == m_selectedColumn) {
        m_selectedColumn = 0;
        viewport()->update();
        emit columnClicked(std::nullopt);
        return;
    }
    m_selectedColumn = column->column;
    viewport()->update();
    emit columnClicked(column);
}

void TBisASCIIPreview::mouseMoveEvent(QMouseEvent* event)
{
    if (m_dragged < 0)
        return;
    m_dragX = int(event->position().x());
    viewport()->update();
}

void TBisASCIIPreview::mouseReleaseEvent(QMouseEvent* event)
{
    if (m_dragged < 0)
        return;
    // Replaced in place, so the list is not sorted again and the other separators keep their
    // indexes.
    m_layout.separators[m_dragged] = boundaryAt(int(event->position().x()));
    m_dragged = -1;
    viewport()->update();
    emit separatorsChanged();
}

void TBisASCIIPreview::mouseDoubleClickEvent(QMouseEvent* event)
{
    if (m_mode != TBisPreviewMode::pmEdit || event->button() != Qt::LeftButton)
        return;
    // Appended rather than sorted in, as separators() gives them in the order they were made.
    m_layout.separators << boundaryAt(int(event->position().x()));
    viewport()->update();
    emit separatorsChanged();
}

} // namespace data

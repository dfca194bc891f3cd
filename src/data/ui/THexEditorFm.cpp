/*
 * A scrolling view of one byte buffer, as hex digits and as characters, that edits it in place.
 * The buffer holds the bytes, the caret, the digit flag and the insert mode; the widget adds which
 * column takes the typing. Keys and clicks that pick another byte go through moveTo, which clamps
 * the offset, scrolls to it and repaints. Typing and deleting go to the buffer first, and only an
 * accepted edit refreshes the view and emits the signals. Painting and clicking share one column
 * arithmetic, so both must change together.
 */
#include "THexEditorFm.h"

#include <QFontDatabase>
#include <QKeyEvent>
#include <QPainter>
#include <QScrollBar>

namespace data {

THexEditorFm::THexEditorFm(QWidget* parent) : QAbstractScrollArea(parent)
{
    setObjectName(QStringLiteral("HexEditorFm"));
    // Positions are multiples of one character's width, which needs a fixed-pitch font.
    setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
    setFocusPolicy(Qt::StrongFocus);
    viewport()->setCursor(Qt::IBeamCursor);
    viewport()->setBackgroundRole(QPalette::Base);
    updateScrollRange();
}

int THexEditorFm::lineHeight() const
{
    return fontMetrics().height();
}

int THexEditorFm::charWidth() const
{
    // Never zero, because mousePressEvent divides by it.
    return std::max(1, fontMetrics().horizontalAdvance(QLatin1Char('0')));
}

int THexEditorFm::prefixLength() const
{
    return int(BlobHexLayout::offsetText(std::max<qsizetype>(0, m_buffer.bytes().size())).size());
}

void THexEditorFm::setBytes(const QByteArray& bytes)
{
    m_buffer.setBytes(bytes);
    m_buffer.setCursor(0);
    m_buffer.setModified(false);
    verticalScrollBar()->setValue(0);
    updateScrollRange();
    viewport()->update();
    emit cursorMoved();
}

void THexEditorFm::setReadOnly(bool readOnly)
{
    m_buffer.setReadOnly(readOnly);
    emit cursorMoved();
}

void THexEditorFm::setInCharacters(bool characters)
{
    m_inCharacters = characters;
    m_buffer.setCursor(m_buffer.cursor(), false);
    viewport()->update();
    emit cursorMoved();
}

QString THexEditorFm::toPlainText() const
{
    QStringList lines;
    for (int line = 0; line < BlobHexLayout::lineCount(m_buffer.bytes().size()); ++line)
        lines << BlobHexLayout::line(m_buffer.bytes(), line);
    return lines.join(QLatin1Char('\n'));
}

void THexEditorFm::updateScrollRange()
{
    // One line more than the dump: the caret may stand just past the last byte.
    const int lines = BlobHexLayout::lineCount(m_buffer.bytes().size()) + 1;
    const int visible = std::max(1, viewport()->height() / lineHeight());
    // The vertical bar counts lines and the horizontal one pixels: 99 dump lines with 20 visible
    // give a range of 0 to 80.
    verticalScrollBar()->setRange(0, std::max(0, lines - visible));
    verticalScrollBar()->setPageStep(visible);
    const int width = (prefixLength() + 3 * BlobHexLayout::BytesPerLine + 2 + BlobHexLayout::BytesPerLine + 1) * charWidth();
    horizontalScrollBar()->setRange(0, std::max(0, width - viewport()->width()));
    horizontalScrollBar()->setPageStep(viewport()->width());
}

void THexEditorFm::resizeEvent(QResizeEvent* event)
{
    QAbstractScrollArea::resizeEvent(event);
    updateScrollRange();
}

void THexEditorFm::paintEvent(QPaintEvent*)
{
    QPainter painter(viewport());
    painter.setFont(font());
    const int height = lineHeight();
    const int width = charWidth();
    const int first = verticalScrollBar()->value();
    const int shift = horizontalScrollBar()->value();
    const int ascent = fontMetrics().ascent();
    const QByteArray& bytes = m_buffer.bytes();
    const int lines = BlobHexLayout::lineCount(bytes.size());
    const int prefix = prefixLength();
    const int caretLine = BlobHexLayout::rowOf(m_buffer.cursor());
    const int caretColumn = BlobHexLayout::columnOf(m_buffer.cursor());
    for (int row = 0; row * height < viewport()->height() + height; ++row) {
        const int line = first + row;
        const int y = row * height;
        if (line == caretLine) {
            // The caret's byte is marked in both columns; the column that types is solid.
            const int hexX = (prefix + 3 * caretColumn + 1 + (m_buffer.lowDigit() ? 1 : 0)) * width - shift;
            const int charX = (prefix + 3 * BlobHexLayout::BytesPerLine + 2 + caretColumn) * width - shift;
            const QColor solid = palette().color(QPalette::Highlight);
            QColor faint = solid;
            faint.setAlpha(70);
            painter.fillRect(QRect(hexX, y, width, height), m_inCharacters ? faint : solid);
            painter.fillRect(QRect(charX, y, width, height), m_inCharacters ? solid : faint);
            if (!hasFocus()) {
                painter.setPen(palette().color(QPalette::Text));
                painter.drawRect(QRect(m_inCharacters ? charX : hexX, y, width - 1, height - 1));
            }
        }
        // The caret is drawn before this test and beneath the text, so it still shows on a line
        // that has no bytes yet.
        if (line >= lines)
            continue;
        painter.setPen(palette().color(QPalette::Text));
        painter.drawText(-shift, y + ascent, BlobHexLayout::line(bytes, line));
    }
}

// Clamps the offset to 0 through the size, so callers may pass one step too far. The low digit is
// dropped at the position after the last byte, which has no digits, and in the character column.
void THexEditorFm::moveTo(qsizetype offset, bool lowDigit)
{
    const qsizetype size = m_buffer.bytes().size();
    offset = std::clamp<qsizetype>(offset, 0, size);
    if (offset == size)
        lowDigit = false;
    m_buffer.setCursor(offset, lowDigit && !m_inCharacters);
    ensureCaretVisible();
    viewport()->update();
    emit cursorMoved();
}

void THexEditorFm::ensureCaretVisible()
{
    const int line = BlobHexLayout::rowOf(m_buffer.cursor());
    const int visible = std::max(1, viewport()->height() / lineHeight());
    QScrollBar* bar = verticalScrollBar();
    if (line < bar->value())
        bar->setValue(line);
    else if (line >= bar->value() + visible)
        bar->setValue(line - visible + 1);
}

// QWidget asks this before it hands Tab to keyPressEvent; a true result would keep the key from
// arriving there.
bool THexEditorFm::focusNextPrevChild(bool)
{
    // Tab moves between the two columns, not out of the page.
    return false;
}

void THexEditorFm::keyPressEvent(QKeyEvent* event)
{
    const qsizetype cursor = m_buffer.cursor();
    const bool low = m_buffer.lowDigit();
    const qsizetype line = BlobHexLayout::BytesPerLine;
    const int page = std::max(1, viewport()->height() / lineHeight()) * int(line);
    const bool control = event->modifiers() & Qt::ControlModifier;
    switch (event->key()) {
    // In the hex column a step is one digit: from the high digit of byte 5 the caret goes to the
    // low digit of byte 4. In the character column it is a whole byte.
    case Qt::Key_Left:
        if (!m_inCharacters && low)
            moveTo(cursor, false);
        else
            moveTo(cursor - 1, !m_inCharacters && cursor > 0);
        return;
    case Qt::Key_Right:
        if (!m_inCharacters && !low && cursor < m_buffer.bytes().size())
            moveTo(cursor, true);
        else
            moveTo(cursor + 1, false);
        return;
    case Qt::Key_Up: moveTo(cursor >= line ? cursor - line : cursor, low); return;
    // A step that would pass the end is not taken: with 20 bytes, 4 goes to 20 but 5 stays.
    case Qt::Key_Down: moveTo(cursor + line <= m_buffer.bytes().size() ? cursor + line : cursor, low); return;
    // Takes off whole lines, so the column is kept: from 37 with ten lines visible, two lines come
    // off and the caret lands on 5.
    case Qt::Key_PageUp: moveTo(cursor - std::min<qsizetype>(cursor / line, page / line) * line, low); return;
    case Qt::Key_PageDown: moveTo(cursor + page, low); return;
    case Qt::Key_Home: moveTo(control ? 0 : cursor - cursor % line, false); return;
    case Qt::Key_End:
        // A short last line ends after its last byte, not on it: with 20 bytes, End from 17 gives
        // 20, while from 3 it gives 15.
        moveTo(control ? m_buffer.bytes().size() : std::min(cursor - cursor % line + line - 1, m_buffer.bytes().size()), false);
        return;
    case Qt::Key_Tab:
    case Qt::Key_Backtab: setInCharacters(!m_inCharacters); return;
    case Qt::Key_Insert:
        m_buffer.setInsertMode(!m_buffer.insertMode());
        emit cursorMoved();
        return;
    case Qt::Key_Delete:
    case Qt::Key_Backspace: {
        const bool removed = event->key() == Qt::Key_Delete ? m_buffer.deleteForward() : m_buffer.deleteBackward();
        if (removed) {
            updateScrollRange();
            ensureCaretVisible();
            viewport()->update();
            emit changed();
            emit cursorMoved();
        }
        return;
    }
    default: break;
    }
    const QString text = event->text();
    if (text.size() != 1 || control || !text.at(0).isPrint()) {
        QAbstractScrollArea::keyPressEvent(event);
        return;
    }
    const QChar typed = text.at(0);
    // One character makes one byte, so codes of 256 and above are refused before they reach the
    // buffer.
    const bool typedOne = m_inCharacters ? (typed.unicode() < 256 && m_buffer.typeByte(char(typed.unicode())))
                                         : m_buffer.typeDigit(typed);
    if (!typedOne)
        return;
    // The range comes first, since a scroll bar clamps its value and could not reach a line the
    // edit has just added.
    updateScrollRange();
    ensureCaretVisible();
    viewport()->update();
    emit changed();
    emit cursorMoved();
}

void THexEditorFm::mousePressEvent(QMouseEvent* event)
{
    const QPoint point = event->position().toPoint() + QPoint(horizontalScrollBar()->value(), 0);
    const int line = verticalScrollBar()->value() + point.y() / lineHeight();
    const int column = point.x() / charWidth();
    const int prefix = prefixLength();
    const int hexEnd = prefix + 3 * BlobHexLayout::BytesPerLine;
    const int charStart = hexEnd + 2;
    qsizetype offset = 0;
    bool lowDigit = false;
    if (column >= charStart) {
        // Set before moveTo, which reads it to decide whether the low digit may be kept.
        m_inCharacters = true;
        offset = qsizetype(line) * BlobHexLayout::BytesPerLine + std::min(column - charStart, BlobHexLayout::BytesPerLine - 1);
    } else {
        m_inCharacters = false;
        // Each byte takes three cells, two digits and a gap: cell 7 is the low digit of byte 2,
        // and the gap at 8 selects its high digit.
        const int inHex = std::max(0, column - prefix - 1);
        offset = qsizetype(line) * BlobHexLayout::BytesPerLine + std::min(inHex / 3, BlobHexLayout::BytesPerLine - 1);
        lowDigit = inHex % 3 == 1;
    }
    moveTo(offset, lowDigit);
}

} // namespace data

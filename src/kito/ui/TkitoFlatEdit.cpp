/*
 * Paints and drives a flat edit box that shows a formatted text while it lacks the focus and the
 * raw text while it is edited. Focus and mouse events update the state that isActiveLook reads and
 * request a repaint; paintEvent then draws the content and, last, the frame. Key handling adds the
 * Undone signal and decides whether Enter and Esc stay in the box or go on to its parent.
 */
#include "TkitoFlatEdit.h"

#include "kito/EditMask.h"
#include "kito/ui/FlatFrame.h"
#include "kito/ui/TkitoLabel.h"

#include <QKeyEvent>
#include <QPainter>

namespace kito {

TkitoFlatEdit::TkitoFlatEdit(QWidget* parent) : QLineEdit(parent)
{
    setFrame(false);
    // The native frame is off, so these margins keep the text clear of the frame that paintFrame
    // draws.
    setTextMargins(3, 2, 3, 2);
    setAttribute(Qt::WA_Hover);
}

void TkitoFlatEdit::SetDisplayFormat(const QString& format)
{
    if (format == m_displayFormat)
        return;
    m_displayFormat = format;
    update();
}

void TkitoFlatEdit::SetMultiLine(bool on)
{
    m_multiLine = on;
}

TkitoLabel* TkitoFlatEdit::LightLabel() const
{
    return m_lightLabel;
}

void TkitoFlatEdit::SetLightLabel(TkitoLabel* label)
{
    m_lightLabel = label;
}

void TkitoFlatEdit::SetHeightAuto(bool on)
{
    if (on == m_heightAuto)
        return;
    m_heightAuto = on;
    if (on && height() < MinimumAutoHeight())
        resize(width(), MinimumAutoHeight());
}

int TkitoFlatEdit::MinimumAutoHeight() const
{
    // A font height of 16 gives 16 + 4 + 1 = 21 pixels.
    return fontMetrics().height() + 4 * 1 + 1;
}

QString TkitoFlatEdit::GetDisplayText() const
{
    // The mask applies only without focus, but OnGetDisplayText runs in either case and has the
    // last word.
    QString display = hasFocus() || m_displayFormat.isEmpty() ? text() : FormatMaskText(m_displayFormat, text());
    DoGetDisplayText(display);
    return display;
}

void TkitoFlatEdit::DoGetDisplayText(QString& text) const
{
    if (OnGetDisplayText)
        OnGetDisplayText(text);
}

void TkitoFlatEdit::Undo()
{
    // Undone is emitted even when there was nothing to undo.
    undo();
    emit Undone();
}

bool TkitoFlatEdit::DrawFrame(QPainter&, const QRect&)
{
    return false;
}

bool TkitoFlatEdit::isActiveLook() const
{
    return hasFocus() || m_mouseInside;
}

QRect TkitoFlatEdit::textRect() const
{
    return rect().adjusted(3, 2, -3 - 2, -2);
}

void TkitoFlatEdit::paintFrame(QPainter& painter)
{
    const QRect r = rect();
    if (DrawFrame(painter, r))
        return;
    PaintFlatFrame(painter, r, palette(), isActiveLook(),
                   isEnabled() ? palette().color(QPalette::Base) : palette().color(QPalette::Button));
}

void TkitoFlatEdit::paintEvent(QPaintEvent* event)
{
    // With the focus, QLineEdit paints its caret and selection itself. Otherwise the display text
    // is drawn by hand, which lets it differ from text() without altering the value.
    if (hasFocus()) {
        QLineEdit::paintEvent(event);
    } else {
        QPainter painter(this);
        const QPalette::ColorGroup group = isEnabled() ? QPalette::Active : QPalette::Disabled;
        painter.fillRect(rect(), palette().color(group, isEnabled() ? QPalette::Base : QPalette::Button));
        painter.setPen(palette().color(group, QPalette::Text));
        painter.setFont(font());
        const Qt::Alignment horizontal = alignment() & Qt::AlignHorizontal_Mask;
        painter.drawText(textRect(), int(horizontal) | Qt::AlignVCenter | Qt::TextSingleLine, GetDisplayText());
    }
    // The painter above ends with its block, since a widget takes only one active painter at a
    // time.
    QPainter frame(this);
    paintFrame(frame);
}

void TkitoFlatEdit::keyPressEvent(QKeyEvent* event)
{
    const bool enterOrEscape = event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter
                               || event->key() == Qt::Key_Escape;
    if (event->key() == Qt::Key_Backspace && (event->modifiers() & Qt::AltModifier)) {
        Undo();
        return;
    }
    if (enterOrEscape && m_multiLine) {
        event->accept();  // a multi-line box keeps its keys
        return;
    }
    if (event->key() == Qt::Key_Escape)
        Undo();
    QLineEdit::keyPressEvent(event);
    // QLineEdit has already undone the edit for this shortcut, so only the signal is added;
    // calling Undo() here would undo twice.
    if (event->matches(QKeySequence::Undo))
        emit Undone();
    if (enterOrEscape)
        event->ignore();  // the dialog's default or cancel button takes it
}

void TkitoFlatEdit::focusInEvent(QFocusEvent* event)
{
    HighlightLinkedLabel(m_lightLabel, true);
    QLineEdit::focusInEvent(event);
    // Arriving by keyboard selects everything; a mouse click keeps the caret where the user put
    // it.
    if (!m_multiLine && event->reason() != Qt::MouseFocusReason)
        selectAll();
    update();
}

void TkitoFlatEdit::focusOutEvent(QFocusEvent* event)
{
    HighlightLinkedLabel(m_lightLabel, false);
    QLineEdit::focusOutEvent(event);
    update();
}

void TkitoFlatEdit::enterEvent(QEnterEvent* event)
{
    m_mouseInside = true;
    QLineEdit::enterEvent(event);
    update();
}

void TkitoFlatEdit::leaveEvent(QEvent* event)
{
    m_mouseInside = false;
    QLineEdit::leaveEvent(event);
    update();
}

void TkitoFlatEdit::resizeEvent(QResizeEvent* event)
{
    QLineEdit::resizeEvent(event);
    // Resizing here triggers another resizeEvent, which finds the minimum met and stops. The box
    // only grows: a larger height is kept.
    if (m_heightAuto && height() < MinimumAutoHeight())
        resize(width(), MinimumAutoHeight());
}

} // namespace kito

/*
 * Shows its text in two ways. With focus, QPlainTextEdit paints the raw document; without it,
 * paintEvent may draw the copy built by GetDisplayText, and the document itself stays unchanged.
 * The frame is painted separately in event(), from the focus state and m_mouseInside, so the focus
 * and hover handlers each call update() after the base class has done its part.
 */
#include "TkitoMultiLineEdit.h"

#include "kito/EditMask.h"
#include "kito/ui/FlatFrame.h"
#include "kito/ui/TkitoLabel.h"

#include <QKeyEvent>
#include <QPainter>

namespace kito {

TkitoMultiLineEdit::TkitoMultiLineEdit(QWidget* parent) : QPlainTextEdit(parent)
{
    setFrameStyle(QFrame::NoFrame);
    // The margins leave a strip that the viewport does not cover; the frame painted in event()
    // shows there.
    setViewportMargins(3, 2, 3, 2);
    setAttribute(Qt::WA_Hover);
}

void TkitoMultiLineEdit::SetDisplayFormat(const QString& format)
{
    m_displayFormat = format;
    viewport()->update();
}

TkitoLabel* TkitoMultiLineEdit::LightLabel() const
{
    return m_lightLabel;
}

void TkitoMultiLineEdit::SetLightLabel(TkitoLabel* label)
{
    m_lightLabel = label;
}

QString TkitoMultiLineEdit::GetDisplayText() const
{
    QStringList lines = toPlainText().split(QLatin1Char('\n'));
    for (QString& line : lines) {
        // The mask is applied first, so the callback receives the formatted line and may change it
        // further. A text of "a\nb" gives two callback calls, one per line.
        if (!m_displayFormat.isEmpty())
            line = FormatMaskText(m_displayFormat, line);
        if (OnGetDisplayText)
            OnGetDisplayText(line);
    }
    return lines.join(QLatin1Char('\n'));
}

void TkitoMultiLineEdit::Undo()
{
    undo();
    emit Undone();
}

bool TkitoMultiLineEdit::event(QEvent* event)
{
    // Paint events of the viewport do not come through here; the scroll area routes them to
    // paintEvent. Only the widget's own surface is painted below.
    if (event->type() != QEvent::Paint)
        return QPlainTextEdit::event(event);
    // The frame around the viewport: dark while focused or under the mouse.
    QPainter painter(this);
    painter.fillRect(rect(), palette().color(isEnabled() ? QPalette::Base : QPalette::Button));
    PaintFlatFrame(painter, rect(), palette(), hasFocus() || m_mouseInside);
    return true;
}

void TkitoMultiLineEdit::paintEvent(QPaintEvent* event)
{
    if (hasFocus() || (m_displayFormat.isEmpty() && !OnGetDisplayText))
        return QPlainTextEdit::paintEvent(event);
    QPainter painter(viewport());
    painter.fillRect(viewport()->rect(), palette().color(QPalette::Base));
    painter.setPen(palette().color(QPalette::Text));
    painter.drawText(viewport()->rect().adjusted(int(document()->documentMargin()), int(document()->documentMargin()), 0, 0),
                     Qt::AlignLeft | Qt::AlignTop, GetDisplayText());
}

void TkitoMultiLineEdit::keyPressEvent(QKeyEvent* event)
{
    // Alt+Backspace is also a standard undo key on Windows, so returning here keeps the base class
    // from undoing a second step.
    if (event->key() == Qt::Key_Backspace && (event->modifiers() & Qt::AltModifier)) {
        Undo();
        return;
    }
    QPlainTextEdit::keyPressEvent(event);
    if (event->matches(QKeySequence::Undo))
        emit Undone();
    if (event->key() == Qt::Key_Escape)
        event->accept();  // stays in the box
}

void TkitoMultiLineEdit::focusInEvent(QFocusEvent* event)
{
    HighlightLinkedLabel(m_lightLabel, true);
    QPlainTextEdit::focusInEvent(event);
    update();
}

void TkitoMultiLineEdit::focusOutEvent(QFocusEvent* event)
{
    HighlightLinkedLabel(m_lightLabel, false);
    QPlainTextEdit::focusOutEvent(event);
    update();
}

void TkitoMultiLineEdit::enterEvent(QEnterEvent* event)
{
    m_mouseInside = true;
    QPlainTextEdit::enterEvent(event);
    update();
}

void TkitoMultiLineEdit::leaveEvent(QEvent* event)
{
    m_mouseInside = false;
    QPlainTextEdit::leaveEvent(event);
    update();
}

} // namespace kito

#include "TkitoMultiLineEdit.h"

#include "kito/EditMask.h"
#include "kito/ui/TkitoLabel.h"

#include <QKeyEvent>
#include <QPainter>

namespace kito {

TkitoMultiLineEdit::TkitoMultiLineEdit(QWidget* parent) : QPlainTextEdit(parent)
{
    setFrameStyle(QFrame::NoFrame);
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
    if (event->type() != QEvent::Paint)
        return QPlainTextEdit::event(event);
    // The frame around the viewport: dark while focused or under the mouse.
    QPainter painter(this);
    const QRect r = rect().adjusted(0, 0, -1, -1);
    painter.fillRect(rect(), palette().color(isEnabled() ? QPalette::Base : QPalette::Button));
    painter.setPen(palette().color(QPalette::Dark));
    painter.drawLine(r.topLeft(), r.topRight());
    painter.drawLine(r.topLeft(), r.bottomLeft());
    painter.setPen(palette().color(QPalette::Light));
    painter.drawLine(r.bottomLeft(), r.bottomRight());
    painter.drawLine(r.topRight(), r.bottomRight());
    painter.setPen(hasFocus() || m_mouseInside ? QColor(Qt::black) : palette().color(QPalette::Button));
    const QRect inner = r.adjusted(1, 1, -1, -1);
    painter.drawLine(inner.topLeft(), inner.topRight());
    painter.drawLine(inner.topLeft(), inner.bottomLeft());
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
    if (m_lightLabel && m_lightLabel->Alive())
        m_lightLabel->SetHighlighted(true);
    QPlainTextEdit::focusInEvent(event);
    update();
}

void TkitoMultiLineEdit::focusOutEvent(QFocusEvent* event)
{
    if (m_lightLabel)
        m_lightLabel->SetHighlighted(false);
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

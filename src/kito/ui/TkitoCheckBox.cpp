/*
 * Keeps a three-valued state beside the checked flag of QAbstractButton and paints the mark and
 * the caption from it. A mouse press, Space and the accelerator go through Toggle into SetState;
 * Undo and an outside setChecked reach it through SetChecked. SetState writes the base flag,
 * unchecks the radio siblings and then reports through DoChange. While it writes that flag,
 * m_syncing keeps checkStateSet from sending the value round again.
 */
#include "TkitoCheckBox.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QStyleOptionFocusRect>

namespace kito {

namespace {

constexpr int CaptionLeft = 18;
// The inner cell only: the sunken frame adds a pixel on each side, so the check mark covers x 0 to
// 12 and leaves five clear pixels before CaptionLeft.
constexpr int CheckMarkSize = 11;
constexpr int RadioMarkSize = 12;

} // namespace

TkitoCheckBox::TkitoCheckBox(QWidget* parent) : QAbstractButton(parent)
{
    initialise();
}

TkitoCheckBox::TkitoCheckBox(const QString& caption, QWidget* parent) : QAbstractButton(parent)
{
    initialise();
    // Qt takes an ampersand in the caption as the accelerator, which then arrives in event() as a
    // Shortcut.
    setText(caption);
}

void TkitoCheckBox::initialise()
{
    // QAbstractButton::setChecked has no effect on a button that is not checkable, so SetState
    // depends on this.
    setCheckable(true);
    // SetState does the exclusion itself, and only among siblings of the radio style.
    setAutoExclusive(false);
    setFocusPolicy(Qt::StrongFocus);
    setAttribute(Qt::WA_Hover);
    // Until SetFontActive is called, an Alive box looks the same with and without the mouse.
    m_fontActive = font();
    resize(75, 14);
}

void TkitoCheckBox::SetState(TCheckBoxState state)
{
    if (state == m_state || (m_style == TkitoCheckBoxType::btRadioButton && state == TCheckBoxState::cbGrayed))
        return;
    // Stored before the base flag is written, so a slot on toggled() already reads the new State.
    m_state = state;
    // Grayed is unchecked to the base class. Without the guard, setting cbGrayed would come back
    // through checkStateSet as SetChecked(false) and end as cbUnchecked.
    m_syncing = true;
    QAbstractButton::setChecked(state == TCheckBoxState::cbChecked);
    m_syncing = false;
    // With A checked, checking B runs in this order: B holds cbChecked, A is unchecked and fires
    // its changed(), then B fires its own. A's call skips this branch because its new state is not
    // checked, so the walk does not recurse. Only direct children of the same parent take part, so
    // separate groups need separate parents.
    if (m_style == TkitoCheckBoxType::btRadioButton && state == TCheckBoxState::cbChecked && parentWidget()) {
        for (TkitoCheckBox* other : parentWidget()->findChildren<TkitoCheckBox*>(Qt::FindDirectChildrenOnly)) {
            if (other != this && other->m_style == TkitoCheckBoxType::btRadioButton)
                other->SetChecked(false);
        }
    }
    DoChange();
    update();
}

void TkitoCheckBox::SetChecked(bool checked)
{
    SetState(checked ? TCheckBoxState::cbChecked : TCheckBoxState::cbUnchecked);
}

void TkitoCheckBox::checkStateSet()
{
    // QAbstractButton::setChecked from outside acts as Checked.
    if (!m_syncing)
        SetChecked(isChecked());
}

// QAbstractButton calls this when a click completes, and its own version would flip the flag. Left
// empty, clicked() still fires but the state stays as the press set it.
void TkitoCheckBox::nextCheckState()
{
    // The box toggles on the press (or key), not again when the click completes.
}

void TkitoCheckBox::SetStyle(TkitoCheckBoxType style)
{
    if (style == m_style)
        return;
    m_style = style;
    // The base flag is already false for a grayed box, so only m_state has to change.
    if (style == TkitoCheckBoxType::btRadioButton && m_state == TCheckBoxState::cbGrayed)
        m_state = TCheckBoxState::cbUnchecked;
    update();
}

void TkitoCheckBox::SetWordWrap(bool wrap)
{
    if (wrap == m_wordWrap)
        return;
    m_wordWrap = wrap;
    updateGeometry();
    update();
}

void TkitoCheckBox::SetVertAlign(TkitoCheckAlign align)
{
    if (align == m_vertAlign)
        return;
    m_vertAlign = align;
    update();
}

// Shows in a wrapped caption; an unwrapped one gets a rectangle as wide as its text, which leaves
// no room to shift.
void TkitoCheckBox::SetAlignment(Qt::Alignment alignment)
{
    if (alignment == m_alignment)
        return;
    m_alignment = alignment;
    update();
}

void TkitoCheckBox::SetAlive(bool alive)
{
    m_alive = alive;
    update();
}

void TkitoCheckBox::SetFontActive(const QFont& font)
{
    m_fontActive = font;
    update();
}

void TkitoCheckBox::Toggle()
{
    SetState(ToggledState(m_state, m_allowGrayed));
}

// SetState calls this after the box and its radio siblings hold their new states. An override has
// to call this version, or changed() is not emitted.
void TkitoCheckBox::DoChange()
{
    emit changed();
}

// On a checked box with the undo value false, the first call unchecks it and stores true, and the
// second checks it again. Toggling does not touch the undo value. Grayed is stored as unchecked,
// and undone() fires even when both values were equal and changed() did not.
void TkitoCheckBox::Undo()
{
    const bool former = m_undoValue;
    m_undoValue = Checked();
    SetChecked(former);
    emit undone();
}

QSize TkitoCheckBox::sizeHint() const
{
    const QFontMetrics metrics(font());
    // Measured with the mnemonic flag, so the ampersand adds no width. A text 60 wide and a font
    // 16 high give 82 × 18.
    const QRect text = metrics.boundingRect(QRect(), Qt::TextShowMnemonic, this->text());
    return {CaptionLeft + text.width() + 4, std::max(14, metrics.height() + 2)};
}

QSize TkitoCheckBox::minimumSizeHint() const
{
    // Room for the mark alone; the caption may be cut off.
    return {CaptionLeft, 14};
}

bool TkitoCheckBox::hitButton(const QPoint& position) const
{
    return rect().contains(position);
}

void TkitoCheckBox::mousePressEvent(QMouseEvent* event)
{
    if (event->button() == Qt::LeftButton && isEnabled()) {
        // Focus moves first, so the control that loses it handles its focus-out before this state
        // changes.
        if (focusPolicy() & Qt::ClickFocus)
            setFocus(Qt::MouseFocusReason);
        if (!(m_style == TkitoCheckBoxType::btRadioButton && Checked()))
            Toggle();
    }
    // The base class still tracks the press and emits pressed() and clicked(); with nextCheckState
    // empty it cannot toggle a second time.
    QAbstractButton::mousePressEvent(event);
}

void TkitoCheckBox::keyPressEvent(QKeyEvent* event)
{
    // The keypad flag is masked out so that it does not defeat the exact comparisons below.
    const Qt::KeyboardModifiers modifiers = event->modifiers() & ~Qt::KeypadModifier;
    if (isEnabled() && event->key() == Qt::Key_Space && modifiers == Qt::NoModifier) {
        // Space toggles a checked radio box too, and clicks nothing.
        Toggle();
        event->accept();
        return;
    }
    if ((event->key() == Qt::Key_Z && modifiers == Qt::ControlModifier)
        || (event->key() == Qt::Key_Backspace && modifiers == Qt::AltModifier)) {
        Undo();
        event->accept();
        return;
    }
    QAbstractButton::keyPressEvent(event);
}

void TkitoCheckBox::keyReleaseEvent(QKeyEvent* event)
{
    // The press has done the work. In the base class the release of Space is what completes a
    // click, so it stops here.
    if (event->key() == Qt::Key_Space) {
        event->accept();
        return;
    }
    QAbstractButton::keyReleaseEvent(event);
}

bool TkitoCheckBox::event(QEvent* event)
{
    // The base class would answer with an animated click, which changes no state here because
    // nextCheckState is empty. The event counts as handled for a disabled box too.
    if (event->type() == QEvent::Shortcut) {
        // The caption's accelerator focuses and toggles the box (a checked radio box too).
        if (isEnabled()) {
            setFocus(Qt::ShortcutFocusReason);
            Toggle();
        }
        return true;
    }
    return QAbstractButton::event(event);
}

void TkitoCheckBox::enterEvent(QEnterEvent* event)
{
    m_mouseInside = true;
    update();
    QAbstractButton::enterEvent(event);
}

void TkitoCheckBox::leaveEvent(QEvent* event)
{
    m_mouseInside = false;
    update();
    QAbstractButton::leaveEvent(event);
}

void TkitoCheckBox::changeEvent(QEvent* event)
{
    // WA_SetFont is set once the box has a font of its own; from then on a font change leaves
    // FontActive alone.
    if (event->type() == QEvent::FontChange && !testAttribute(Qt::WA_SetFont))
        m_fontActive = font(); // the parent's font: FontActive follows it
    if (event->type() == QEvent::FontChange || event->type() == QEvent::EnabledChange)
        update();
    QAbstractButton::changeEvent(event);
}

void TkitoCheckBox::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.fillRect(rect(), palette().color(backgroundRole()));
    const int size = m_style == TkitoCheckBoxType::btCheckBox ? CheckMarkSize : RadioMarkSize;
    int top = 0;
    switch (m_vertAlign) {
    case TkitoCheckAlign::baTop:
        top = 1;
        break;
    case TkitoCheckAlign::baCenter:
        // At the default height of 14 a check mark starts at (14 - 11) / 2 = 1, and its 13 frame
        // rows end on row 13, the last one.
        top = (height() - size) / 2;
        break;
    case TkitoCheckAlign::baBottom:
        top = height() - size - 1;
        break;
    }
    paintMark(painter, top, CheckBoxCell(m_state, m_mouseInside, isEnabled()));
    const QRect caption = paintCaption(painter);
    if (hasFocus()) {
        QStyleOptionFocusRect option;
        option.initFrom(this);
        // Starts at x 14, one pixel clear of the check frame's right edge at 12, and is cut at the
        // control's edge when the caption is wider.
        option.rect = QRect(QPoint(caption.left() - 4, caption.top()),
                            QPoint(std::min(caption.right() + 2, width() - 1), caption.bottom()));
        style()->drawPrimitive(QStyle::PE_FrameFocusRect, &option, &painter, this);
    }
}

void TkitoCheckBox::paintMark(QPainter& painter, int top, int cell) const
{
    const QPalette& colours = palette();
    // The cell number from CheckBoxCell carries both the state and the look. Cell 2 is in none of
    // these groups: plain base colour, no mark. Cells 1 and 3 draw the mark in the text colour, 5
    // and 6 in the dark one. A change to the numbering there has to be matched here.
    const bool hover = cell == 0 || cell == 1 || cell == 6;
    const bool disabled = cell == 4 || cell == 5;
    const bool marked = cell == 1 || cell == 3 || cell == 5 || cell == 6;
    QColor background = colours.color(QPalette::Base);
    if (disabled)
        background = colours.color(QPalette::Button);
    else if (hover)
        background = QColor::fromRgbF(0.88f, 0.93f, 1.0f);
    const QColor mark = cell == 1 || cell == 3 ? colours.color(QPalette::Text) : colours.color(QPalette::Dark);
    painter.save();
    if (m_style == TkitoCheckBoxType::btCheckBox) {
        // A one-pixel sunken frame of 13 × 13 around the 11 × 11 cell.
        painter.setPen(colours.color(QPalette::Dark));
        painter.drawLine(0, top, 12, top);
        painter.drawLine(0, top, 0, top + 12);
        painter.setPen(colours.color(QPalette::Light));
        // The light lines start one pixel in, so the top right and bottom left corners stay dark.
        painter.drawLine(12, top + 1, 12, top + 12);
        painter.drawLine(1, top + 12, 12, top + 12);
        const QRect inner(1, top + 1, CheckMarkSize, CheckMarkSize);
        painter.fillRect(inner, background);
        if (marked) {
            painter.setRenderHint(QPainter::Antialiasing);
            painter.setPen(QPen(mark, 1.8, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
            QPainterPath tick;
            tick.moveTo(inner.left() + 2.5, inner.top() + 5.5);
            tick.lineTo(inner.left() + 4.5, inner.top() + 8);
            tick.lineTo(inner.left() + 8.5, inner.top() + 2.5);
            painter.drawPath(tick);
        }
    } else {
        painter.setRenderHint(QPainter::Antialiasing);
        // The half-pixel offset puts the one-pixel pen on pixel centres: an ellipse 11 wide with
        // its outline covers exactly 12 pixels.
        const QRectF ring(0.5, top + 0.5, RadioMarkSize - 1, RadioMarkSize - 1);
        painter.setPen(colours.color(QPalette::Dark));
        painter.setBrush(background);
        painter.drawEllipse(ring);
        if (marked) {
            painter.setPen(Qt::NoPen);
            painter.setBrush(mark);
            painter.drawEllipse(ring.center(), 2.5, 2.5);
        }
    }
    painter.restore();
}

QRect TkitoCheckBox::paintCaption(QPainter& painter)
{
    const QRect r = rect();
    const bool active = isEnabled() && m_mouseInside && m_alive;
    painter.setFont(active ? m_fontActive : font());
    // Taken after setFont, so the rectangle fits the font in use, FontActive included.
    const QFontMetrics metrics = painter.fontMetrics();
    int flags = int(m_alignment & Qt::AlignHorizontal_Mask) | Qt::TextShowMnemonic;
    QRect caption;
    if (m_wordWrap) {
        // A wrapped caption starts at the top whatever VertAlign says; the alignment then moves
        // only the mark.
        caption = QRect(QPoint(CaptionLeft, 1), QPoint(r.right() - 2, r.bottom() - 1));
        flags |= Qt::TextWordWrap | Qt::AlignTop;
    } else {
        const QRect measured = metrics.boundingRect(QRect(), Qt::TextShowMnemonic, text());
        int top = 1;
        if (m_vertAlign == TkitoCheckAlign::baCenter)
            top = (r.height() - measured.height()) / 2;
        else if (m_vertAlign == TkitoCheckAlign::baBottom)
            top = r.bottom() - measured.height();
        caption = QRect(CaptionLeft, top, measured.width(), measured.height());
        flags |= Qt::TextSingleLine | Qt::AlignVCenter;
    }
    if (isEnabled()) {
        painter.setPen(palette().color(QPalette::WindowText));
        painter.drawText(caption, flags, text());
    } else {
        flags |= Qt::TextExpandTabs;
        painter.setPen(palette().color(QPalette::Light));
        // The light copy, one pixel down and right, has to come first so that the dark text lies
        // over it and looks engraved.
        painter.drawText(caption.translated(1, 1), flags, text());
        painter.setPen(palette().color(QPalette::Dark));
        painter.drawText(caption, flags, text());
    }
    return caption;
}

} // namespace kito

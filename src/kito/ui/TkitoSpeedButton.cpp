/*
 * Paints a tool button by hand and keeps a latched state, m_down, apart from Qt's own pressed
 * flag. State() merges both with the menu's Busy into the value that painting uses. A click
 * reaches SetDown through nextCheckState, and SetDown informs the siblings through UpdateExclusive
 * and groupNotice. Left presses are offered to the drop-down menu first, and only those it does
 * not take go on to QToolButton. In painting, paintFrame draws the background and returns the
 * rectangle left for image and caption.
 */
#include "TkitoSpeedButton.h"

#include "ButtonPainting.h"
#include "TButtonGlyph.h"

#include <QMouseEvent>
#include <QPainter>
#include <qdrawutil.h>

namespace kito {

TkitoSpeedButton::TkitoSpeedButton(QWidget* parent)
    : QToolButton(parent), m_glyph(new TButtonGlyph(this)), m_dropDown(new TDropDownMenu(*this))
{
    resize(23, 22);
    setFocusPolicy(Qt::NoFocus);
    setAttribute(Qt::WA_Hover);
    m_color = palette().color(QPalette::Button);
    connect(m_glyph, &TButtonGlyph::changed, this, [this] {
        updateGeometry();
        update();
    });
    // A press taken by the menu does not reach QToolButton, which would otherwise emit pressed, so
    // the signal is sent from here.
    connect(m_dropDown, &TDropDownMenu::opening, this, [this] {
        emit pressed();
        update();
    });
    connect(m_dropDown, &TDropDownMenu::closed, this, qOverload<>(&QWidget::update));
}

TkitoSpeedButton::~TkitoSpeedButton() = default;

void TkitoSpeedButton::SetGroupIndex(int index)
{
    if (index == m_groupIndex)
        return;
    m_groupIndex = index;
    // Outside a group nothing can stay down, so leaving one releases the button. Joining a group
    // while down makes UpdateExclusive release the sibling that was down there.
    if (index == 0)
        m_down = false;
    UpdateExclusive();
    update();
}

void TkitoSpeedButton::SetDown(bool down)
{
    if (m_groupIndex == 0)
        down = false;
    // Without AllowAllUp, SetDown(false) has no effect on a down button. It rises when a sibling
    // goes down, through groupNotice, or when its GroupIndex is set to 0.
    if (down == m_down || (m_down && !m_allowAllUp))
        return;
    m_down = down;
    // Rising needs no notice, since the siblings are not affected by it.
    if (down)
        UpdateExclusive();
    update();
}

void TkitoSpeedButton::SetAllowAllUp(bool allow)
{
    if (allow == m_allowAllUp)
        return;
    m_allowAllUp = allow;
    UpdateExclusive();
}

void TkitoSpeedButton::UpdateExclusive()
{
    if (m_groupIndex == 0 || !parentWidget())
        return;
    for (TkitoSpeedButton* other : parentWidget()->findChildren<TkitoSpeedButton*>(Qt::FindDirectChildrenOnly)) {
        if (other != this && other->m_groupIndex == m_groupIndex)
            other->groupNotice(*this);
    }
}

void TkitoSpeedButton::groupNotice(const TkitoSpeedButton& sender)
{
    // The fields are written directly on purpose: SetDown would refuse to release the button
    // without AllowAllUp, and SetAllowAllUp would send a new round of notices through the group.
    if (sender.m_down && m_down) {
        m_down = false;
        update();
    }
    m_allowAllUp = sender.m_allowAllUp;
}

TButtonState TkitoSpeedButton::State() const
{
    if (!isEnabled())
        return TButtonState::Disabled;
    // A latched button reports Exclusive whether or not it is being pressed. One that is not
    // latched reports Down while pressed or while its menu is busy.
    if (isDown() || m_dropDown->Busy())
        return m_down ? TButtonState::Exclusive : TButtonState::Down;
    return m_down ? TButtonState::Exclusive : TButtonState::Up;
}

const QPixmap& TkitoSpeedButton::Glyph() const
{
    return m_glyph->Glyph();
}

void TkitoSpeedButton::SetGlyph(const QPixmap& strip)
{
    m_glyph->SetGlyph(strip);
}

int TkitoSpeedButton::NumGlyphs() const
{
    return m_glyph->NumGlyphs();
}

void TkitoSpeedButton::SetNumGlyphs(int count)
{
    m_glyph->SetNumGlyphs(count);
}

void TkitoSpeedButton::SetLayout(TButtonLayout layout)
{
    m_layout = layout;
    update();
}

void TkitoSpeedButton::SetMargin(int margin)
{
    if (margin < -1)
        return;
    m_margin = margin;
    update();
}

void TkitoSpeedButton::SetSpacing(int spacing)
{
    m_spacing = spacing;
    updateGeometry();
    update();
}

void TkitoSpeedButton::SetFlat(bool flat)
{
    m_flat = flat;
    update();
}

void TkitoSpeedButton::SetTransparent(bool transparent)
{
    m_transparent = transparent;
    update();
}

void TkitoSpeedButton::SetColor(const QColor& color)
{
    m_color = color;
    update();
}

void TkitoSpeedButton::SetAlignment(Qt::Alignment alignment)
{
    m_alignment = alignment;
    update();
}

void TkitoSpeedButton::SetImages(const QList<QPixmap>& images)
{
    m_images = images;
    updateGeometry();
    update();
}

void TkitoSpeedButton::SetImageIndex(int index)
{
    m_imageIndex = index;
    updateGeometry();
    update();
}

QPoint TkitoSpeedButton::GetDropDownPoint() const
{
    return m_dropDown->Point();
}

bool TkitoSpeedButton::DropDown(QPoint point, bool force)
{
    Q_UNUSED(force);
    return m_dropDown->Show(point);
}

QSize TkitoSpeedButton::sizeHint() const
{
    const QSize caption = TButtonGlyph::MeasureCaption(fontMetrics(), text(), QWIDGETSIZE_MAX);
    const QSize glyph = HasListImage(m_images, m_imageIndex) ? m_images.at(m_imageIndex).size() : m_glyph->CellSize();
    // A 16x16 glyph with a 40x13 caption and a spacing of 4 gives 16 + 40 + 6 + 4 = 66 by 16 + 6 =
    // 22. Without a caption the width is 22, raised to the minimum of 23. Negative spacing counts
    // as 0.
    int width = glyph.width() + caption.width() + 6;
    if (!glyph.isEmpty() && !caption.isEmpty())
        width += std::max(m_spacing, 0);
    return {std::max(23, width), std::max(22, std::max(glyph.height(), caption.height()) + 6)};
}

// Qt calls this during a click before it emits clicked, so handlers of that signal already see the
// new Down value.
void TkitoSpeedButton::nextCheckState()
{
    // A click inside a grouped button toggles it (a down one stays down unless AllowAllUp).
    if (m_groupIndex != 0)
        SetDown(!m_down);
}

void TkitoSpeedButton::mousePressEvent(QMouseEvent* event)
{
    if (event->button() == Qt::LeftButton && isEnabled() && m_dropDown->TakePress(event->position().toPoint())) {
        event->accept();
        return;
    }
    QToolButton::mousePressEvent(event);
}

void TkitoSpeedButton::mouseDoubleClickEvent(QMouseEvent* event)
{
    if (m_dropDown->Busy())
        return;
    // The base class treats the double click as another press, which comes back through
    // mousePressEvent. m_down still holds the result of the first click here, because the second
    // toggle waits for the release.
    QToolButton::mouseDoubleClickEvent(event);
    if (m_down)
        emit doubleClicked();
}

void TkitoSpeedButton::enterEvent(QEnterEvent* event)
{
    // The hover mark is kept for flat buttons only, and is not set while some widget holds the
    // mouse grab.
    if (m_flat && !m_mouseInControl && isEnabled() && !QWidget::mouseGrabber()) {
        m_mouseInControl = true;
        update();
    }
    QToolButton::enterEvent(event);
}

void TkitoSpeedButton::leaveEvent(QEvent* event)
{
    // While the button is pressed the mark stays, so the frame does not vanish when the mouse is
    // dragged off it.
    if (m_flat && m_mouseInControl && isEnabled() && !isDown()) {
        m_mouseInControl = false;
        update();
    }
    QToolButton::leaveEvent(event);
}

void TkitoSpeedButton::changeEvent(QEvent* event)
{
    if (event->type() == QEvent::EnabledChange) {
        // leaveEvent ignores a disabled button, so the mark has to be cleared here or it would
        // still be set on enabling.
        if (!isEnabled())
            m_mouseInControl = false;
        update();
    }
    QToolButton::changeEvent(event);
}

bool TkitoSpeedButton::event(QEvent* event)
{
    if (event->type() == QEvent::Shortcut) {
        // The caption's accelerator clicks at once (a grouped button toggles).
        if (isEnabled() && isVisible())
            click();
        return true;
    }
    return QToolButton::event(event);
}

// Returns the area inside the border: 2 pixels less on each side for a raised opaque button, 1
// pixel otherwise. At 23 by 22 that leaves 19 by 18 or 21 by 20.
QRect TkitoSpeedButton::paintFrame(QPainter& painter, TButtonState state)
{
    const bool sunken = state == TButtonState::Down || state == TButtonState::Exclusive;
    QRect r = rect();
    if (!m_flat && !m_transparent) {
        qDrawWinButton(&painter, r, palette(), sunken, nullptr);
        r.adjust(2, 2, -2, -2);
    } else if (!m_flat) {
        qDrawShadeRect(&painter, r, palette(), sunken, 1, 0, nullptr);
        r.adjust(1, 1, -1, -1);
    } else {
        const bool framed = sunken || (m_mouseInControl && state != TButtonState::Disabled);
        if (framed) {
            const QBrush fill(m_color);
            // A null brush leaves the panel unfilled, so the parent's background shows through a
            // transparent button.
            qDrawShadePanel(&painter, r, palette(), sunken, 1, m_transparent ? nullptr : &fill);
        } else if (!m_transparent) {
            painter.fillRect(r, m_color);
        }
        r.adjust(1, 1, -1, -1);
    }
    if (sunken) {
        // The dotted fill marks a latched button; a flat one drops it while the mouse is over it.
        if (state == TButtonState::Exclusive && (!m_flat || !m_mouseInControl)) {
            painter.fillRect(r, m_color);
            painter.fillRect(r, QBrush(palette().color(QPalette::Light), Qt::Dense4Pattern));
        }
        // Moved only after the fills, so the background stays inside the border while the image
        // and caption shift by one pixel and look pressed.
        r.translate(1, 1);
    }
    return r;
}

void TkitoSpeedButton::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setFont(font());
    const TButtonState state = State();
    // Must run before the content is drawn, because it may fill the whole button.
    const QRect r = paintFrame(painter, state);
    painter.setPen(palette().color(QPalette::ButtonText));
    if (HasListImage(m_images, m_imageIndex))
        DrawListImageAndCaption(painter, r, m_images, m_imageIndex, m_glyph->NumGlyphs(), text(), m_layout, m_margin,
                                m_spacing, state);
    else
        m_glyph->Draw(painter, r, text(), m_layout, m_margin, m_spacing, state);
}

} // namespace kito

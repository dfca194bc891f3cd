/*
 * Draws a caption with optional bevels and light and shadow copies, and keeps one linked widget
 * placed by it. Setters repaint the label or move the linked widget, and the label's own moves and
 * resizes place that widget again. Painting works from the outside in: the bevels shrink one
 * rectangle and the text is laid out in what remains. The same text routine also measures, so
 * automatic sizing and drawing share their margins.
 */
#include "TkitoLabel.h"

#include "kito/ui/TkitoCustomEdit.h"

#include <QLayout>
#include <QMouseEvent>
#include <QPainter>

namespace kito {

namespace {

// Searches nested layouts too, since itemAt gives only the direct items of one.
bool layoutHolds(const QLayout* layout, const QWidget* widget)
{
    if (!layout)
        return false;
    for (int i = 0; i < layout->count(); ++i) {
        QLayoutItem* item = layout->itemAt(i);
        if (item->widget() == widget)
            return true;
        if (item->layout() && layoutHolds(item->layout(), widget))
            return true;
    }
    return false;
}

// The step from the caption to its light copy; the shadow takes the negated step. With lpLeftTop
// and h = 3 the light lies at (-3, -3) and the shadow at (3, 3).
QPoint lightOffset(TLightPos light, int h)
{
    switch (light) {
    case TLightPos::lpLeft: return {-h, 0};
    case TLightPos::lpRight: return {h, 0};
    case TLightPos::lpTop: return {0, -h};
    case TLightPos::lpBottom: return {0, h};
    case TLightPos::lpLeftTop: return {-h, -h};
    case TLightPos::lpLeftBottom: return {-h, h};
    case TLightPos::lpRightTop: return {h, -h};
    case TLightPos::lpRightBottom: return {h, h};
    }
    return {};
}

} // namespace

TkitoLabel::TkitoLabel(const QString& caption, QWidget* parent) : QLabel(caption, parent)
{
    // Both are copies taken now: a later change of palette or font leaves the highlighted look as
    // it is until its setter is called.
    m_colorActive = palette().color(QPalette::Window);
    m_fontActive = font();
    setWordWrap(true);
    setAttribute(Qt::WA_Hover);
    resize(width(), 21);
}

void TkitoLabel::SetAlive(bool alive) { m_alive = alive; update(); }
void TkitoLabel::SetColorActive(const QColor& color) { m_colorActive = color; update(); }
void TkitoLabel::SetFontActive(const QFont& font) { m_fontActive = font; update(); }
void TkitoLabel::SetFontActiveColor(const QColor& color) { m_fontActiveColor = color; update(); }
void TkitoLabel::SetFocusOffset(int offset) { m_focusOffset = offset; ArrangeFocusControl(); }
void TkitoLabel::SetPosition(TkitoLabelPosition position) { m_position = position; ArrangeFocusControl(); }
void TkitoLabel::SetBevel(bool on) { m_bevel = on; update(); }
void TkitoLabel::SetBevelInner(TBevelCut cut) { m_bevelInner = cut; update(); }
void TkitoLabel::SetBevelOuter(TBevelCut cut) { m_bevelOuter = cut; update(); }
void TkitoLabel::SetBevelWidth(int width) { m_bevelWidth = width; update(); }
void TkitoLabel::SetBorderWidth(int width) { m_borderWidth = width; update(); }
void TkitoLabel::SetLightColor(const QColor& color) { m_lightColor = color; update(); }
void TkitoLabel::SetShadowColor(const QColor& color) { m_shadowColor = color; update(); }
void TkitoLabel::SetLight(TLightPos light) { m_light = light; update(); }
void TkitoLabel::SetTransparent(bool on) { m_transparent = on; update(); }
void TkitoLabel::SetLayout(TTextLayout layout) { m_layout = layout; update(); }

void TkitoLabel::SetFocusControl(QWidget* control)
{
    m_focusControl = control;
    // The buddy link lets the caption's shortcut key move the focus to the control.
    setBuddy(control);
    ArrangeFocusControl();
}

void TkitoLabel::SetAutoSize(bool on)
{
    if (on == m_autoSize)
        return;
    m_autoSize = on;
    AdjustBounds();
    update();
}

void TkitoLabel::SetHeight3D(int height)
{
    if (height < 0)
        return;
    m_height3D = height;
    update();
}

void TkitoLabel::SetHighlighted(bool on)
{
    if (on == m_highlighted)
        return;
    m_highlighted = on;
    update();
}

void TkitoLabel::ArrangeFocusControl()
{
    // The pointer turns null when the control is deleted. Geometry is relative to the parent, so
    // the placement works only between siblings.
    QWidget* control = m_focusControl;
    if (!control || m_position == TkitoLabelPosition::wlpUnLinked || control->parentWidget() != parentWidget())
        return;
    if (parentWidget() && layoutHolds(parentWidget()->layout(), control))
        return;
    int buttonWidth = 0;
    if (auto* edit = qobject_cast<TkitoCustomEdit*>(control); edit && edit->RightControl())
        buttonWidth = edit->height();
    // Qualified because this method hides the free function of the same name.
    control->setGeometry(kito::ArrangeFocusControl(m_position, geometry(), control->geometry(), m_focusOffset, buttonWidth));
}

// Measures on a 1 x 1 image, so it needs no paint event. A caption of 50 x 14 with Height3D 1
// measures 56 x 18 with its margins, and the two default bevels make that 60 x 22. Setting another
// caption or font does not call this, so call it afterwards.
void TkitoLabel::AdjustBounds()
{
    if (!m_autoSize)
        return;
    QPainter measure;
    QImage scratch(1, 1, QImage::Format_ARGB32);
    measure.begin(&scratch);
    measure.setFont(font());
    QRect r = drawText3D(measure, QRect(0, 0, wordWrap() ? width() : 10000, 10000), true);
    measure.end();
    int grow = 0;
    if (m_bevel) {
        if (m_bevelOuter != TBevelCut::bvNone)
            grow += 2 * m_bevelWidth;
        grow += 2 * m_borderWidth;
        if (m_bevelInner != TBevelCut::bvNone)
            grow += 2 * m_bevelWidth;
    }
    resize(r.right() + 1 + grow, r.bottom() + 1 + grow);
}

// Draws one pixel ring per pass and shrinks rect with it, so the caller goes on inside the
// finished bevel.
void TkitoLabel::drawBevel(QPainter& painter, QRect& rect, TBevelCut cut) const
{
    const QColor shadow = palette().color(QPalette::Dark);
    const QColor light = palette().color(QPalette::Light);
    const QColor& topLeft = cut == TBevelCut::bvLowered ? shadow : light;
    const QColor& bottomRight = cut == TBevelCut::bvLowered ? light : shadow;
    for (int i = 0; i < m_bevelWidth; ++i) {
        painter.setPen(topLeft);
        painter.drawLine(rect.topLeft(), rect.topRight());
        painter.drawLine(rect.topLeft(), rect.bottomLeft());
        painter.setPen(bottomRight);
        painter.drawLine(rect.bottomLeft(), rect.bottomRight());
        painter.drawLine(rect.topRight(), rect.bottomRight());
        rect.adjust(1, 1, -1, -1);
    }
}

QRect TkitoLabel::drawText3D(QPainter& painter, QRect rect, bool measure) const
{
    const int h = m_height3D;
    // Room for the shifted copies: Height3D 3 keeps 5 pixels free left and right and 4 above and
    // below.
    rect.adjust(h + 2, h + 1, -(h + 2), -(h + 1));
    int flags = Qt::TextExpandTabs;
    const Qt::Alignment horizontal = alignment() & Qt::AlignHorizontal_Mask;
    flags |= horizontal ? int(horizontal) : int(Qt::AlignLeft);
    if (wordWrap())
        flags |= Qt::TextWordWrap;
    const QString caption = text();
    if (measure) {
        const QRect extent = painter.boundingRect(rect, flags | Qt::AlignTop, caption);
        // The extent already starts after the left and top margins, so adding the right and bottom
        // ones makes its far corner give the full size.
        return extent.adjusted(0, 0, h + 2, h + 1);
    }
    flags |= Qt::TextShowMnemonic;
    // The rectangle is moved and the text still drawn from its top. A 14 pixel text in a height of
    // 40 moves by 13 for tlCenter and by 26 for tlBottom.
    if (m_layout != TTextLayout::tlTop) {
        const int textHeight = painter.boundingRect(rect, flags | Qt::AlignTop, caption).height();
        const int offset = m_layout == TTextLayout::tlBottom ? rect.height() - textHeight : (rect.height() - textHeight) / 2;
        rect.translate(0, offset);
    }
    // Both copies go first so that the caption covers them where they overlap.
    if (h > 1) {
        painter.setPen(m_lightColor);
        painter.drawText(rect.translated(lightOffset(m_light, h)), flags | Qt::AlignTop, caption);
        painter.setPen(m_shadowColor);
        painter.drawText(rect.translated(-lightOffset(m_light, h)), flags | Qt::AlignTop, caption);
    }
    const QColor normal = palette().color(isEnabled() ? QPalette::Active : QPalette::Disabled, QPalette::WindowText);
    painter.setPen(m_highlighted && m_fontActiveColor.isValid() ? m_fontActiveColor : normal);
    painter.drawText(rect, flags | Qt::AlignTop, caption);
    return rect;
}

void TkitoLabel::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    QRect r = rect().adjusted(0, 0, -1, -1);
    // The hook gets r by reference, so what it leaves there reaches the after-paint hook; without
    // it, that hook gets the area inside the bevels.
    if (OnBeforePaint) {
        OnBeforePaint(painter, r);
    } else {
        if (m_bevel) {
            if (m_bevelOuter != TBevelCut::bvNone)
                drawBevel(painter, r, m_bevelOuter);
            r.adjust(m_borderWidth, m_borderWidth, -m_borderWidth, -m_borderWidth);
            if (m_bevelInner != TBevelCut::bvNone)
                drawBevel(painter, r, m_bevelInner);
        }
        if (!m_transparent)
            painter.fillRect(r, m_highlighted ? m_colorActive : palette().color(QPalette::Window));
        painter.setFont(m_highlighted ? m_fontActive : font());
        drawText3D(painter, r.adjusted(0, 0, 1, 1), false);
    }
    if (OnAfterPaint)
        OnAfterPaint(painter, r);
}

void TkitoLabel::moveEvent(QMoveEvent* event)
{
    QLabel::moveEvent(event);
    ArrangeFocusControl();
}

void TkitoLabel::resizeEvent(QResizeEvent* event)
{
    QLabel::resizeEvent(event);
    ArrangeFocusControl();
}

void TkitoLabel::enterEvent(QEnterEvent* event)
{
    QLabel::enterEvent(event);
    // Set before the signal, so a directly connected slot already reads Highlighted() as true.
    m_highlighted = true;
    emit MouseEntered();
    if (m_alive)
        update();
}

void TkitoLabel::leaveEvent(QEvent* event)
{
    QLabel::leaveEvent(event);
    m_highlighted = false;
    emit MouseLeft();
    if (m_alive)
        update();
}

void TkitoLabel::mouseReleaseEvent(QMouseEvent* event)
{
    QLabel::mouseReleaseEvent(event);
    if (event->button() != Qt::LeftButton || !rect().contains(event->position().toPoint()))
        return;
    // The focus is moved before Clicked goes out. Clicked is sent with Alive off too, but then the
    // focus stays where it is.
    if (m_alive && m_focusControl && m_focusControl->isEnabled() && m_focusControl->isVisible())
        m_focusControl->setFocus(Qt::MouseFocusReason);
    emit Clicked();
}

bool TkitoLabel::event(QEvent* event)
{
    if (event->type() == QEvent::FontChange || event->type() == QEvent::PaletteChange)
        update();
    return QLabel::event(event);
}

} // namespace kito

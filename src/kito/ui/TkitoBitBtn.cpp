/*
 * Extends QPushButton with stock kinds, glyphs, a drop-down menu, click sounds and its own
 * painting. A press goes first to the drop-down menu and otherwise to QPushButton. Every click
 * then passes through nextCheckState, which runs the action of the help or close kind, or else
 * plays the sound and ends the dialog with the modal result, before clicked handlers run. Painting
 * reads two pressed states, Qt's isDown() and m_down for the open menu, and splits into a
 * rectangular and an elliptic path. Exceptions from handlers are caught and shown, so they do not
 * travel into Qt's event loop.
 */
#include "TkitoBitBtn.h"

#include "ButtonPainting.h"
#include "TDropDownMenu.h"
#include "KtVCLUtils.h"
#include "MessageBoxes.h"
#include "TButtonGlyph.h"
#include "TMessageForm.h"
#include "TkitoSound.h"

#include <QAction>
#include <QApplication>
#include <QDialog>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QStyleOptionFocusRect>
#include <QTimer>

namespace kito {

namespace {

// One pointer shared by all buttons. QPointer turns null when the sound object is deleted, so
// Sound() can then return null.
QPointer<TkitoSound>& defaultSound()
{
    static QPointer<TkitoSound> sound;
    return sound;
}

// The help topic of a widget or of the nearest parent that has one (0: none); the property the
// program's windows keep their topics in.
int nearestHelpContext(const QWidget* widget)
{
    // A widget without the property yields 0 and the search goes on upwards: a button without a
    // topic in a dialog with topic 120 gets 120.
    for (; widget; widget = widget->parentWidget()) {
        if (const int context = widget->property("helpContext").toInt(); context != 0)
            return context;
    }
    return 0;
}

void reportError(const std::exception& error)
{
    ShowErrorMsg(QString::fromUtf8(error.what()));
}

} // namespace

TkitoBitBtn::TkitoBitBtn(QWidget* parent)
    : QPushButton(parent), m_glyph(new TButtonGlyph(this)), m_dropDown(new TDropDownMenu(*this))
{
    initialise();
}

TkitoBitBtn::TkitoBitBtn(const QString& caption, QWidget* parent)
    : QPushButton(caption, parent), m_glyph(new TButtonGlyph(this)), m_dropDown(new TDropDownMenu(*this))
{
    initialise();
}

TkitoBitBtn::~TkitoBitBtn() = default;

void TkitoBitBtn::initialise()
{
    resize(75, 24);
    // Inside a QDialog, Qt makes push buttons auto-default, and the default role would then move
    // to whichever button has the focus.
    setAutoDefault(false);
    setCursor(Qt::PointingHandCursor);
    setAttribute(Qt::WA_Hover);
    m_color = palette().color(QPalette::Button);
    m_backColor = m_color;
    followParentColor();
    // Glyph changes report themselves here, so SetGlyph and SetNumGlyphs request no repaint of
    // their own.
    connect(m_glyph, &TButtonGlyph::changed, this, [this] {
        updateGeometry();
        update();
    });
    // A press that opens the menu toggles Down; the menu's end clears it.
    connect(m_dropDown, &TDropDownMenu::opening, this, [this] {
        // The base class never sees a press that the menu takes, so pressed() has to be sent by
        // hand.
        emit pressed();
        SetDown(!m_down);
    });
    connect(m_dropDown, &TDropDownMenu::closed, this, [this] { SetDown(false); });
}

TBitBtnKind TkitoBitBtn::Kind() const
{
    // Worked out from the current properties instead of returning m_kind alone, because default,
    // cancel, modal result and glyph can each be changed after SetKind.
    return EffectiveKind({.kind = m_kind,
                          .isDefault = isDefault(),
                          .isCancel = m_cancel,
                          .modalResult = m_modalResult,
                          .glyphModified = m_glyphModified});
}

void TkitoBitBtn::SetKind(TBitBtnKind kind)
{
    m_kind = kind;
    // The custom kind sets nothing up; caption, glyph and result stay as they are.
    if (kind == TBitBtnKind::bkCustom)
        return;
    setDefault(KindIsDefault(kind));
    SetCancel(KindIsCancel(kind));
    setText(KindCaption(kind));
    m_modalResult = KindModalResult(kind);
    // The stock picture goes straight to m_glyph, since this class's SetGlyph would mark it as
    // modified. Its strip is read as two cells.
    m_glyph->SetGlyph(TButtonGlyph::StockGlyph(kind));
    m_glyph->SetNumGlyphs(2);
    m_glyphModified = false;
}

void TkitoBitBtn::SetCancel(bool cancel)
{
    m_cancel = cancel;
    // The action is created on first need and afterwards only enabled or disabled, so repeated
    // calls do not add a second Esc shortcut.
    if (cancel && !m_cancelAction) {
        m_cancelAction = new QAction(this);
        m_cancelAction->setShortcut(QKeySequence(Qt::Key_Escape));
        // Esc works wherever the focus is in the window. Qt handles shortcuts before the key
        // event, so this click comes before a QDialog's own rejection.
        m_cancelAction->setShortcutContext(Qt::WindowShortcut);
        connect(m_cancelAction, &QAction::triggered, this, [this] {
            if (isEnabled() && isVisible())
                click();
        });
        addAction(m_cancelAction);
    }
    if (m_cancelAction)
        m_cancelAction->setEnabled(cancel);
}

const QPixmap& TkitoBitBtn::Glyph() const
{
    return m_glyph->Glyph();
}

void TkitoBitBtn::SetGlyph(const QPixmap& strip)
{
    m_glyph->SetGlyph(strip);
    m_glyphModified = true;
}

int TkitoBitBtn::NumGlyphs() const
{
    return m_glyph->NumGlyphs();
}

void TkitoBitBtn::SetNumGlyphs(int count)
{
    m_glyph->SetNumGlyphs(count);
}

void TkitoBitBtn::SetLayout(TButtonLayout layout)
{
    if (layout == m_layout)
        return;
    m_layout = layout;
    update();
}

void TkitoBitBtn::SetMargin(int margin)
{
    // -1 is the lowest accepted margin; smaller values are ignored and the old margin stays.
    if (margin < -1 || margin == m_margin)
        return;
    m_margin = margin;
    update();
}

void TkitoBitBtn::SetSpacing(int spacing)
{
    if (spacing == m_spacing)
        return;
    m_spacing = spacing;
    // The spacing is part of sizeHint, so layouts must ask again. SetLayout only repaints, because
    // the hint adds glyph and caption widths for every layout.
    updateGeometry();
    update();
}

void TkitoBitBtn::SetBtnType(TkitoButtonType type)
{
    if (type == m_buttonType)
        return;
    m_buttonType = type;
    update();
}

void TkitoBitBtn::SetDrawFocus(bool draw)
{
    if (draw == m_drawFocus)
        return;
    m_drawFocus = draw;
    update();
}

void TkitoBitBtn::SetColor(const QColor& color)
{
    m_color = color;
    update();
}

void TkitoBitBtn::SetBackColor(const QColor& color)
{
    m_backColor = color;
    // An explicit background ends following the parent; otherwise the next parent or palette
    // change would overwrite it.
    m_parentColor = false;
    update();
}

void TkitoBitBtn::SetParentColor(bool parentColor)
{
    m_parentColor = parentColor;
    followParentColor();
}

void TkitoBitBtn::followParentColor()
{
    // With the flag off, the colours last set remain.
    if (!m_parentColor)
        return;
    // The parent's colour, or the owner window's when there is no parent.
    const QColor colour = parentWidget() ? GetParentColor(this) : palette().color(QPalette::Button);
    m_color = colour;
    m_backColor = colour;
    update();
}

void TkitoBitBtn::SetDown(bool down)
{
    if (down == m_down)
        return;
    m_down = down;
    update();
}

void TkitoBitBtn::SetDropDownMenu(QMenu* menu)
{
    m_dropDown->SetMenu(menu);
    // The arrow takes room only when there is a menu and m_markDropDown is set, so either change
    // can alter the size hint.
    updateGeometry();
    if (m_markDropDown)
        update();
}

void TkitoBitBtn::SetMarkDropDown(bool mark)
{
    m_markDropDown = mark;
    updateGeometry();
    update();
}

QPoint TkitoBitBtn::GetDropDownPoint() const
{
    return m_dropDown->Point();
}

bool TkitoBitBtn::DropDown(QPoint point, bool force)
{
    Q_UNUSED(force); // menus here always open on request
    return m_dropDown->Show(point);
}

void TkitoBitBtn::SetImages(const QList<QPixmap>& images)
{
    m_images = images;
    update();
}

void TkitoBitBtn::SetImageIndex(int index)
{
    if (index == m_imageIndex)
        return;
    m_imageIndex = index;
    update();
}

TkitoSound* TkitoBitBtn::Sound() const
{
    // The button's own sound wins, then one found in its window, then the shared default.
    if (m_sound)
        return m_sound;
    if (TkitoSound* own = FindSound(window()); own)
        return own;
    return defaultSound();
}

void TkitoBitBtn::SetDefaultSound(TkitoSound* sound)
{
    defaultSound() = sound;
}

TkitoSound* TkitoBitBtn::DefaultSound()
{
    return defaultSound();
}

void TkitoBitBtn::SetOnPaint(PaintHandler handler)
{
    m_onPaint = std::move(handler);
    update();
}

void TkitoBitBtn::SetOnAfterPaint(PaintHandler handler)
{
    m_onAfterPaint = std::move(handler);
    update();
}

QMetaObject::Connection TkitoBitBtn::AddClickHandler(std::function<void()> handler)
{
    // Each handler has its own catch, so one that throws does not keep the later ones from
    // running. The returned connection lets the caller remove the handler.
    return connect(this, &QPushButton::clicked, this, [handler = std::move(handler)] {
        try {
            handler();
        } catch (const std::exception& error) {
            reportError(error);
        }
    });
}

QSize TkitoBitBtn::sizeHint() const
{
    const QFontMetrics metrics(font());
    const QSize caption = TButtonGlyph::MeasureCaption(metrics, text(), QWIDGETSIZE_MAX);
    QSize glyph = m_glyph->CellSize();
    if (m_imageIndex >= 0 && m_imageIndex < m_images.size())
        glyph = m_images.at(m_imageIndex).size();
    // An 18 × 18 glyph, a 40 × 15 caption and a spacing of 4 give 18 + 40 + 16 + 4 = 78 wide, or
    // 88 with the arrow, and 18 + 8 = 26 high. Small contents end at the 75 × 24 minimum.
    int width = glyph.width() + caption.width() + 16;
    if (!glyph.isEmpty() && !caption.isEmpty())
        width += std::max(m_spacing, 0);
    if (m_dropDown->Menu() && m_markDropDown)
        width += 10;
    return {std::max(75, width), std::max(24, std::max(glyph.height(), caption.height()) + 8)};
}

bool TkitoBitBtn::hitButton(const QPoint& position) const
{
    // QAbstractButton asks this for its own mouse handling too, so the corners outside the ellipse
    // do not click.
    if (m_buttonType == TkitoButtonType::btEllipse)
        return EllipseContains(size(), position);
    return QPushButton::hitButton(position);
}

void TkitoBitBtn::nextCheckState()
{
    // Runs inside every click (mouse, key, accelerator, click()), before the clicked handlers.
    QPushButton::nextCheckState();
    try {
        // A kind that ran its own action has dealt with the click, so neither the sound nor the
        // modal result follows.
        if (runKindAction())
            return;
        playClickSound();
        // 0 means no result. A result has an effect only when the button's window is a QDialog.
        if (m_modalResult != 0) {
            if (auto* dialog = qobject_cast<QDialog*>(window()); dialog && dialog != static_cast<QWidget*>(this))
                dialog->done(m_modalResult);
        }
    } catch (const std::exception& error) {
        reportError(error);
    }
}

// Returns true when the action of the help or close kind took the click. A help button without a
// topic, or a close button that is its own window, returns false and behaves like a plain button.
bool TkitoBitBtn::runKindAction()
{
    const TBitBtnKind kind = Kind();
    if (kind == TBitBtnKind::bkHelp) {
        const int context = nearestHelpContext(this);
        if (context == 0)
            return false;
        suppressClickSignals();
        TMessageForm::ShowHelp(QString(), context);
        return true;
    }
    if (kind == TBitBtnKind::bkClose) {
        QWidget* form = window();
        if (!form || form == this)
            return false;
        // The signals are blocked before the form closes, because the clicked signal would follow
        // as soon as this click handling returns.
        suppressClickSignals();
        form->close();
        return true;
    }
    return false;
}

void TkitoBitBtn::suppressClickSignals()
{
    // The kind's action replaces the click: the released and clicked signals of this click are
    // dropped, and the button speaks again once the event loop is back.
    blockSignals(true);
    // The button is the timer's context, so the call is dropped if the button is deleted first,
    // for example together with its closed form.
    QTimer::singleShot(0, this, [this] { blockSignals(false); });
}

void TkitoBitBtn::playClickSound()
{
    if (m_clickSound.isEmpty())
        return;
    TkitoSound* sound = Sound();
    if (!sound)
        return;
    // "#Ding" plays the resource "Ding"; a text without the # is taken as a file.
    if (m_clickSound.startsWith(QLatin1Char('#')))
        sound->PlayRes(m_clickSound.mid(1));
    else
        sound->PlayFile(m_clickSound);
}

void TkitoBitBtn::mousePressEvent(QMouseEvent* event)
{
    const QPoint position = event->position().toPoint();
    // An elliptic button takes no press outside its face.
    if (event->button() == Qt::LeftButton && isEnabled() && hitButton(position) && m_dropDown->TakePress(position)) {
        event->accept();
        return;
    }
    QPushButton::mousePressEvent(event);
}

void TkitoBitBtn::mouseDoubleClickEvent(QMouseEvent* event)
{
    // A double click acts as a second press.
    mousePressEvent(event);
}

void TkitoBitBtn::enterEvent(QEnterEvent* event)
{
    m_hot = true;
    update();
    QPushButton::enterEvent(event);
}

void TkitoBitBtn::leaveEvent(QEvent* event)
{
    m_hot = false;
    update();
    QPushButton::leaveEvent(event);
}

void TkitoBitBtn::changeEvent(QEvent* event)
{
    switch (event->type()) {
    // A new parent or palette can change the inherited colour. followParentColor only sets members
    // and leaves the widget's palette alone, so it does not trigger another palette event.
    case QEvent::ParentChange:
    case QEvent::PaletteChange:
        followParentColor();
        break;
    case QEvent::FontChange:
    case QEvent::EnabledChange:
        update();
        break;
    default:
        break;
    }
    QPushButton::changeEvent(event);
}

bool TkitoBitBtn::event(QEvent* event)
{
    try {
        return QPushButton::event(event);
    } catch (const std::exception& error) {
        // A click handler that threw: the button stays usable.
        reportError(error);
        // The event counts as handled, so it is not offered to the parent widget after the error.
        return true;
    }
}

bool TkitoBitBtn::focusedLook() const
{
    if (hasFocus())
        return true;
    // The default button of a window carries the dark frame while the focus is on no other button.
    return isDefault() && !qobject_cast<QPushButton*>(QApplication::focusWidget());
}

void TkitoBitBtn::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setFont(font());
    // The sunken look comes from a held mouse button or key, or from an open menu.
    const bool pressed = isDown() || m_down;
    const bool focused = focusedLook();
    const bool active = hasFocus();
    // A flat button away from the pointer gets no frame. Its contents still shift by one pixel
    // when pressed, which drawButtonFrame otherwise does through the rectangle it returns.
    if (isFlat() && !m_hot) {
        painter.fillRect(rect(), m_backColor);
        if (m_buttonType == TkitoButtonType::btRectangle)
            drawGlyphAndText(painter, rect().translated(pressed ? 1 : 0, pressed ? 1 : 0), pressed, focused);
        else
            drawEllipseButton(painter, pressed, focused);
        return;
    }
    if (m_buttonType == TkitoButtonType::btRectangle) {
        const QRect inner = drawButtonFrame(painter, pressed, active, focused);
        drawGlyphAndText(painter, inner, pressed, focused);
    } else {
        painter.fillRect(rect(), m_backColor);
        drawEllipseButton(painter, pressed, focused);
    }
}

// Paints the face and its raised or sunken edges, and returns the area for the contents. On a
// focused 75 × 24 button the outer frame covers columns 0 to 74 and rows 0 to 23, which leaves
// columns 1 to 73 and rows 1 to 22 for the face.
QRect TkitoBitBtn::drawButtonFrame(QPainter& painter, bool pressed, bool active, bool focused)
{
    const QPalette& colours = palette();
    const QColor text = colours.color(QPalette::WindowText);
    const QColor light = colours.color(QPalette::Light);
    const QColor shadow = colours.color(QPalette::Dark);
    QRect r = rect();
    if ((active || focused) && m_drawFocus) {
        painter.setPen(text);
        // drawRect with a 1-pixel pen covers one pixel more than the rectangle's size, hence the
        // -1 at the right and bottom.
        painter.drawRect(r.adjusted(0, 0, -1, -1));
        r.adjust(1, 1, -1, -1);
    }
    painter.fillRect(r, m_color);
    // Inclusive corner coordinates of the face.
    const int left = r.left();
    const int top = r.top();
    const int right = r.right();
    const int bottom = r.bottom();
    auto polyline = [&painter](const QColor& colour, std::initializer_list<QPoint> points) {
        painter.setPen(colour);
        painter.drawPolyline(std::data(points), int(points.size()));
    };
    if (pressed) {
        polyline(shadow, {{left, bottom}, {left, top}, {right, top}});
        polyline(light, {{right, top + 1}, {right, bottom}, {left + 1, bottom}});
    } else if (!m_hot) {
        polyline(light, {{left, bottom - 1}, {left, top}, {right - 1, top}});
        polyline(shadow, {{right, top}, {right, bottom}, {left, bottom}});
    } else {
        // Under the pointer the raised edge gains a line: the text colour outside at the right and
        // bottom, and the shadow one pixel further in.
        polyline(text, {{right, top}, {right, bottom}, {left, bottom}});
        polyline(light, {{left, bottom - 1}, {left, top}, {right - 1, top}});
        polyline(shadow, {{right - 1, top + 1}, {right - 1, bottom - 1}, {left + 1, bottom - 1}});
    }
    // The dotted rectangle needs the real keyboard focus; a default button without it shows only
    // the outer frame.
    if (active && focused && m_drawFocus) {
        const QRect focusRect = r.adjusted(3, 3, -3, -3);
        QStyleOptionFocusRect option;
        option.initFrom(this);
        option.rect = focusRect;
        option.backgroundColor = m_color;
        style()->drawPrimitive(QStyle::PE_FrameFocusRect, &option, &painter, this);
    }
    if (pressed)
        r.translate(1, 1);
    return r;
}

void TkitoBitBtn::drawGlyphAndText(QPainter& painter, const QRect& rect, bool pressed, bool focused)
{
    // This handler replaces the whole content: glyph, caption, arrow and the after-paint handler
    // are all skipped.
    if (m_onPaint) {
        m_onPaint(painter, rect, pressed, focused);
        return;
    }
    painter.setPen(palette().color(QPalette::ButtonText));
    // Disabled wins over pressed, so a disabled button with m_down set still looks disabled.
    const TButtonState state = !isEnabled() ? TButtonState::Disabled
                               : pressed    ? TButtonState::Down
                                            : TButtonState::Up;
    QRect caption;
    // A valid entry of the image list takes precedence over the button's own glyph.
    if (HasListImage(m_images, m_imageIndex))
        caption = DrawListImageAndCaption(painter, rect, m_images, m_imageIndex, m_glyph->NumGlyphs(), text(),
                                          m_layout, m_margin, m_spacing, state);
    else
        caption = m_glyph->Draw(painter, rect, text(), m_layout, m_margin, m_spacing, state);
    if (m_markDropDown && m_dropDown->Menu()) {
        // Without a caption the arrow goes to the right end of the face.
        const QPoint at = caption.isEmpty() ? QPoint(rect.right() - 9, rect.center().y())
                                            : QPoint(caption.right() + 3, (caption.top() + caption.bottom() + 1) / 2);
        drawDropDownArrow(painter, at);
    }
    if (m_onAfterPaint)
        m_onAfterPaint(painter, rect, pressed, focused);
}

void TkitoBitBtn::drawDropDownArrow(QPainter& painter, QPoint at) const
{
    auto draw = [&painter, at](const QColor& colour, int offset) {
        const int x = at.x() + offset;
        const int y = at.y() + offset;
        painter.setPen(colour);
        // The rows are 7, 5, 3 and 1 pixels long and form a triangle pointing down.
        painter.drawLine(x, y - 1, x + 6, y - 1);
        painter.drawLine(x + 1, y, x + 5, y);
        painter.drawLine(x + 2, y + 1, x + 4, y + 1);
        painter.drawPoint(x + 3, y + 2);
    };
    if (isEnabled()) {
        draw(palette().color(QPalette::ButtonText), 0);
    } else {
        // The light copy one pixel down and right goes first and the dark one over it, which gives
        // the engraved look of a disabled arrow.
        draw(palette().color(QPalette::Light), 1);
        draw(palette().color(QPalette::Dark), 0);
    }
}

void TkitoBitBtn::drawEllipseButton(QPainter& painter, bool pressed, bool focused)
{
    // Here the handler replaces the face as well; only the background filled by paintEvent
    // remains.
    if (m_onPaint) {
        m_onPaint(painter, rect(), pressed, focused);
        return;
    }
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    const QPalette& colours = palette();
    const QColor shadow = colours.color(QPalette::Dark);
    const QColor light = colours.color(QPalette::Light);
    const QColor frame = colours.color(QPalette::Shadow);
    // On a 75 × 24 button the bounds run from 1.5 to 73.5 and from 1.5 to 22.5, which leaves room
    // for the antialiased pen inside the widget.
    const QRectF e = QRectF(rect()).adjusted(1.5, 1.5, -1.5, -1.5);
    // Each ellipse is filled with the face colour, so a later one covers the inside of the earlier
    // ones and leaves just their rims. The drawing order therefore decides which edge shows.
    painter.setBrush(m_color);
    auto ellipse = [&painter](const QColor& pen, const QRectF& bounds) {
        painter.setPen(QPen(pen, 1));
        painter.drawEllipse(bounds);
    };
    QRectF inner;
    if (pressed) {
        ellipse(shadow, e);
        ellipse(light, e.adjusted(1, 1, 0, 0));
        inner = e.adjusted(1, 1, -1, -1);
        ellipse(frame, inner);
    } else {
        ellipse(shadow, e.adjusted(0, 0, -1, -1));
        ellipse(frame, e.adjusted(2, 2, 0, 0));
        inner = e.adjusted(1, 1, -1, -1);
        ellipse(light, inner);
    }
    // The lower-right half of the inner ellipse in the shadow colour.
    painter.setBrush(Qt::NoBrush);
    painter.setPen(QPen(shadow, 1));
    // From -135° at the lower left, 180° counter-clockwise passes the bottom and the right side
    // and ends at 45° at the upper right.
    painter.drawArc(inner, -135 * 16, 180 * 16);
    // Drops the antialiasing, brush and pen set for the ellipses before the caption is drawn.
    painter.restore();

    const QRect textRect = rect().translated(pressed ? 1 : 0, pressed ? 1 : 0);
    const int flags = Qt::AlignCenter | Qt::TextSingleLine | Qt::TextShowMnemonic;
    if (isEnabled()) {
        painter.setPen(colours.color(QPalette::ButtonText));
        painter.drawText(textRect, flags, text());
    } else {
        painter.setPen(light);
        // A disabled caption is drawn twice, light and shifted by one pixel, then in the shadow
        // colour on top.
        painter.drawText(textRect.translated(1, 1), flags, text());
        painter.setPen(shadow);
        painter.drawText(textRect, flags, text());
    }
    const QRectF focusBounds = e.adjusted(3, 3, -3, -3);
    // Runs after the caption but before the focus line, so the dotted ellipse stays visible over
    // whatever the handler paints.
    if (m_onAfterPaint)
        m_onAfterPaint(painter, focusBounds.toRect(), pressed, focused);
    if (focused && m_drawFocus) {
        painter.setPen(QPen(colours.color(QPalette::WindowText), 1, Qt::DotLine));
        painter.setBrush(Qt::NoBrush);
        painter.drawEllipse(focusBounds);
    }
}

} // namespace kito

/*
 * Shows tooltips in a window of its own, driven by an application-wide event filter. Entering a
 * widget starts a pause in TkitoHints; when it ends, ShowHintFor passes text, mouse and screen to
 * ActivateHint and starts the timer that hides the hint again. ActivateHint copies the global
 * HintSettings, computes the layout and sets the mask before showing, and paintEvent draws from
 * that stored state. The free functions at the end change the settings and create or delete the
 * filter kept in installedHints.
 */
#include "TkitoHintWindow.h"

#include <QApplication>
#include <QBitmap>
#include <QCursor>
#include <QEvent>
#include <QPainter>
#include <QScreen>
#include <QToolTip>

namespace kito {

namespace {

// The default of 100 steps is therefore cut to 10 frames. The first shows at once and nine ticks
// of 12 ms bring the rest, about 108 ms in all.
constexpr int MaxSlideFrames = 10;
constexpr int SlideFrameMs = 12;
// The hint goes this far below the mouse's hot spot, clear of the cursor.
constexpr int BelowCursor = 20;

// The QPointer turns null when the filter is deleted, also when the application deletes it as its
// parent.
QPointer<TkitoHints>& installedHints()
{
    static QPointer<TkitoHints> hints;
    return hints;
}

Qt::Alignment alignmentOf(THintTextAlign align)
{
    switch (align) {
    case THintTextAlign::Right:
        return Qt::AlignRight;
    case THintTextAlign::Center:
        return Qt::AlignHCenter;
    case THintTextAlign::Left:
        break;
    }
    return Qt::AlignLeft;
}

} // namespace

// One shared, changeable instance. A change reaches the window at its next ActivateHint.
THintSettings& HintSettings()
{
    static THintSettings settings;
    return settings;
}

TkitoHintWindow::TkitoHintWindow(QWidget* parent)
    : QWidget(parent, Qt::ToolTip | Qt::FramelessWindowHint | Qt::WindowDoesNotAcceptFocus)
{
    setObjectName(QStringLiteral("HintWindow"));
    setAttribute(Qt::WA_TranslucentBackground);
    // Showing the hint must not take activation from the window the user is working in.
    setAttribute(Qt::WA_ShowWithoutActivating);
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setFont(QToolTip::font());
    setPalette(QToolTip::palette());
    m_slide.setInterval(SlideFrameMs);
    connect(&m_slide, &QTimer::timeout, this, &TkitoHintWindow::nextFrame);
}

void TkitoHintWindow::ActivateHint(QPoint requested, const QString& hint, QPoint mouse, const QRect& screen)
{
    m_hint = hint;
    // Works on a copy, so settings changed while a hint is open do not disturb its slide or
    // repaints.
    m_settings = HintSettings();
    // A sliding hint takes over just the alignment; the other style fields keep their defaults,
    // whatever shape was configured.
    THintStyle style = m_settings.scrolling ? THintStyle{.alignment = m_settings.textAlign} : m_settings.style;
    m_settings.style = style;
    // The text wraps at the screen's width; the zero height is no limit, since boundingRect grows
    // downwards as needed.
    const QSize text = fontMetrics()
                           .boundingRect(QRect(0, 0, screen.width(), 0),
                                         Qt::TextWordWrap | alignmentOf(style.alignment), hint)
                           .size();
    m_layout = CalcHintRect(text, style);
    // PlaceHint works relative to the screen's corner, so the origin is subtracted and added back.
    // On a screen starting at x = 1920, a mouse at 2000 is passed as 80.
    const QPoint origin = screen.topLeft();
    const QPoint position =
        PlaceHint(m_layout.windowSize, requested - origin, mouse - origin, screen.size(), style.balloon) + origin;
    m_quadrant = 2;
    if (style.hasEffects()) {
        // The quadrant depends on the final position, and the balloon body on the quadrant, so
        // this order matters.
        m_quadrant = HintQuadrant(QRect(position, m_layout.windowSize), mouse);
        if (style.balloon)
            PlaceBalloonBody(m_layout, m_quadrant);
    }
    // Must come before the masks below, which are clipped to rect() and need the new size.
    setGeometry(QRect(position, m_layout.windowSize));
    // 100 steps become 10 and 0 becomes 1. Without sliding, frame and count are both 1, meaning
    // the hint is in place.
    m_frames = m_settings.scrolling ? std::clamp(m_settings.steps, 1, MaxSlideFrames) : 1;
    m_frame = m_settings.scrolling ? 1 : m_frames;
    if (m_settings.scrolling) {
        setMask(SlideStepRect(m_layout.text, m_frame, m_frames, m_settings.horizontal).intersected(rect()));
        if (m_frame < m_frames)
            m_slide.start();
    } else if (style.hasEffects()) {
        // Without a compositor only the pixels the shape paints (with its shadow and outline) may
        // cover the screen: the mask is made from a painting of the hint itself.
        QImage shape(m_layout.windowSize, QImage::Format_ARGB32_Premultiplied);
        shape.fill(Qt::transparent);
        QPainter painter(&shape);
        painter.setFont(font());
        paintShaped(painter);
        // Painting has to be finished before the image is read for the mask.
        painter.end();
        setMask(QBitmap::fromImage(shape.createAlphaMask(Qt::ThresholdAlphaDither)));
    } else {
        // The window is reused, so a mask left by an earlier hint has to go.
        clearMask();
    }
    show();
    raise();
    update();
}

void TkitoHintWindow::nextFrame()
{
    // A tick left over from an earlier slide ends here too, because a hint that does not slide has
    // m_frame equal to m_frames.
    if (m_frame >= m_frames) {
        m_slide.stop();
        return;
    }
    ++m_frame;
    setMask(SlideStepRect(m_layout.text, m_frame, m_frames, m_settings.horizontal).intersected(rect()));
    update();
}

// Builds the outline once for two uses: shifted for the shadow, unshifted for the body.
QPainterPath TkitoHintWindow::shapePath(QPoint shift) const
{
    QPainterPath path;
    const QRectF body = m_layout.body;
    switch (m_settings.style.shape) {
    case THintShape::Rectangle:
        path.addRect(body);
        break;
    case THintShape::RoundRect:
        path.addRoundedRect(body, m_layout.cornerSize / 2.0, m_layout.cornerSize / 2.0);
        break;
    case THintShape::Ellipse:
        path.addEllipse(body);
        break;
    }
    if (m_settings.style.balloon) {
        QPainterPath tail;
        const std::array<QPoint, 3> points = BalloonTail(m_layout, m_quadrant, m_settings.style.shadowSize);
        tail.addPolygon(QPolygonF(QPolygon({points[0], points[1], points[2]})));
        tail.closeSubpath();
        // Uniting the paths removes the line where the tail meets the body, so drawPath strokes
        // one continuous outline.
        path = path.united(tail);
    }
    return path.translated(shift);
}

void TkitoHintWindow::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    // Source mode replaces pixels; with normal blending a transparent fill would leave the old
    // ones standing.
    painter.setCompositionMode(QPainter::CompositionMode_Source);
    painter.fillRect(rect(), Qt::transparent);
    painter.setCompositionMode(QPainter::CompositionMode_SourceOver);
    if (m_settings.scrolling)
        paintSliding(painter);
    else
        paintShaped(painter);
}

void TkitoHintWindow::paintShaped(QPainter& painter)
{
    const THintStyle& style = m_settings.style;
    const QColor text = palette().color(QPalette::ToolTipText);
    if (style.shadowSize > 0) {
        // A 50 % dither of the face and text colours: opaque, so it needs no compositor.
        const QPainterPath shadow = shapePath({style.shadowSize, style.shadowSize});
        painter.fillPath(shadow, palette().color(QPalette::Button));
        painter.fillPath(shadow, QBrush(palette().color(QPalette::WindowText), Qt::Dense4Pattern));
    }
    const QPainterPath body = shapePath({});
    painter.fillPath(body, palette().color(QPalette::ToolTipBase));
    if (style.shape != THintShape::Rectangle || style.balloon) {
        painter.setPen(text);
        painter.drawPath(body);
    } else {
        const QRect edge = m_layout.body.adjusted(0, 0, -1, -1);
        painter.setPen(palette().color(QPalette::Light));
        painter.drawLine(edge.topLeft(), edge.topRight());
        painter.drawLine(edge.topLeft(), edge.bottomLeft());
        // Drawn after the light edges, so the bottom-left and top-right corner pixels get the
        // shadow colour.
        painter.setPen(palette().color(QPalette::Shadow));
        painter.drawLine(edge.bottomLeft(), edge.bottomRight());
        painter.drawLine(edge.topRight(), edge.bottomRight());
    }
    QRect textRect = m_layout.text;
    if (style.alignment == THintTextAlign::Left)
        textRect.setLeft(textRect.left() + 2);
    painter.setPen(text);
    painter.drawText(textRect, Qt::TextWordWrap | alignmentOf(style.alignment), m_hint);
}

void TkitoHintWindow::paintSliding(QPainter& painter)
{
    if (m_hint.isEmpty())
        return;
    // Uses the same arguments as the mask, so painting and mask agree in each frame, and the text
    // moves along with the frame.
    QRect r = SlideStepRect(m_layout.text, m_frame, m_frames, m_settings.horizontal);
    QRect frame = r;
    if (m_settings.textAlign == THintTextAlign::Left)
        r.setLeft(r.left() + 2);
    painter.fillRect(frame, palette().color(QPalette::ToolTipBase));
    painter.setPen(palette().color(QPalette::ToolTipText));
    painter.drawRect(frame.adjusted(0, 0, -1, -1));
    painter.drawText(r, Qt::TextWordWrap | alignmentOf(m_settings.textAlign), m_hint);
}

TkitoHints::TkitoHints(QObject* parent) : QObject(parent)
{
    m_pause.setSingleShot(true);
    connect(&m_pause, &QTimer::timeout, this, &TkitoHints::pauseOver);
    m_hide.setSingleShot(true);
    connect(&m_hide, &QTimer::timeout, this, &TkitoHints::HideHint);
    if (qApp)
        qApp->installEventFilter(this);
}

TkitoHints::~TkitoHints()
{
    if (qApp)
        qApp->removeEventFilter(this);
    // The window is created without a parent, so it is deleted here.
    delete m_window;
}

TkitoHints* TkitoHints::Installed()
{
    return installedHints();
}

// Switching off also cancels a running pause, through HideHint.
void TkitoHints::SetShowHint(bool show)
{
    m_showHint = show;
    if (!show)
        HideHint();
}

bool TkitoHints::eventFilter(QObject* watched, QEvent* event)
{
    auto* widget = qobject_cast<QWidget*>(watched);
    if (!widget || widget == m_window)
        return false;
    switch (event->type()) {
    case QEvent::ToolTip:
        if (!widget->toolTip().isEmpty()) {
            // Qt's tooltip is replaced; a widget whose pause has not run yet shows now.
            if (m_showHint && (widget != m_target || !m_window || !m_window->isVisible()))
                ShowHintFor(widget, QCursor::pos());
            // Consumed even with ShowHint off, so Qt's tooltip does not appear in its place.
            return true;
        }
        break;
    case QEvent::Enter:
        // Climbs to the nearest ancestor with a tooltip, stopping at the window, so a child
        // without one gets its parent's hint. Coming back to the current target does not restart
        // the pause.
        for (QWidget* candidate = widget; candidate; candidate = candidate->parentWidget()) {
            if (!candidate->toolTip().isEmpty()) {
                if (candidate != m_target)
                    startPause(candidate);
                break;
            }
            if (candidate->isWindow())
                break;
        }
        break;
    case QEvent::Leave:
    case QEvent::Hide:
        if (widget == m_target)
            HideHint();
        break;
    case QEvent::MouseButtonPress:
    case QEvent::Wheel:
    case QEvent::KeyPress:
        HideHint();
        break;
    default:
        break;
    }
    return false;
}

void TkitoHints::startPause(QWidget* target)
{
    // Has to be read before the window is hidden below. With the defaults, a hint that went away
    // 300 ms ago gives a 50 ms pause, one gone for 600 ms the full 500.
    const bool shortPause = (m_window && m_window->isVisible())
                            || (m_sinceHidden.isValid() && m_sinceHidden.elapsed() < m_hintPause);
    if (m_window)
        m_window->hide();
    m_target = target;
    // Otherwise the previous hint's timer could fire during the pause and clear the new target.
    m_hide.stop();
    if (m_showHint)
        m_pause.start(shortPause ? m_hintShortPause : m_hintPause);
}

void TkitoHints::pauseOver()
{
    // The target may have been deleted or hidden during the pause; a deleted one reads as null.
    if (m_target && m_target->isVisible())
        ShowHintFor(m_target, QCursor::pos());
}

void TkitoHints::ShowHintFor(QWidget* widget, QPoint mouse)
{
    if (!widget || widget->toolTip().isEmpty())
        return;
    m_target = widget;
    // A ToolTip event can get here before the pause ends; stopping it prevents a second showing.
    m_pause.stop();
    if (!m_window)
        m_window = new TkitoHintWindow;
    // Null when the point lies on no screen; the widget's screen and then a fixed area stand in.
    const QScreen* screen = QGuiApplication::screenAt(mouse);
    if (!screen)
        screen = widget->screen();
    const QRect area = screen ? screen->geometry() : QRect(0, 0, 1024, 768);
    m_window->ActivateHint(mouse + QPoint(0, BelowCursor), widget->toolTip(), mouse, area);
    m_hide.start(m_hintHidePause);
}

void TkitoHints::HideHint()
{
    m_pause.stop();
    m_hide.stop();
    // The clock starts only if a hint was really visible, so a cancelled pause does not shorten
    // the next one.
    if (m_window && m_window->isVisible()) {
        m_window->hide();
        m_sinceHidden.start();
    }
    m_target = nullptr;
}

void SetCustomHintStyle(THintShape shape, int shadowSize, bool balloon, THintTextAlign alignment)
{
    THintSettings& settings = HintSettings();
    settings.style = {.shape = shape, .shadowSize = std::clamp(shadowSize, 0, 255), .balloon = balloon,
                      .alignment = alignment};
    settings.scrolling = false;
    // An existing filter is kept, along with its pauses and ShowHint setting.
    if (!installedHints())
        installedHints() = new TkitoHints(qApp);
}

void UseStandardHints()
{
    // The destructor removes the filter and its window, and Installed() then returns null. Without
    // a filter this does nothing.
    delete installedHints();
}

void UseScrollingHints()
{
    SetCustomHintStyle(THintShape::Rectangle, 0, false, THintTextAlign::Left);
    UseStandardHints();
    // Must follow SetCustomHintStyle, which resets the flag. The filter made below is a new one,
    // so pauses and ShowHint return to their defaults.
    HintSettings().scrolling = true;
    installedHints() = new TkitoHints(qApp);
}

} // namespace kito

#pragma once
// The program's tooltips: a frameless tooltip window drawn with alpha on a translucent surface
// (a rectangle, rounded rectangle or ellipse, with a drop shadow and a balloon tail toward the
// mouse), or, with the scrolling style, a framed rectangle that slides into place. Without a
// compositor the window is cut to its shape with a mask. TkitoHints is the application's event
// filter that shows it in place of Qt's tooltips for widgets with a tooltip of their own, timing
// HintPause, HintShortPause and HintHidePause itself. UI thread only.
#include "kito/HintGeometry.h"

#include <QElapsedTimer>
#include <QPainterPath>
#include <QPointer>
#include <QTimer>
#include <QWidget>

namespace kito {

// The style every hint is drawn with.
struct THintSettings {
    THintStyle style;
    bool scrolling = false;     // the sliding framed rectangle
    int steps = 100;            // steps of the slide; below 1 acts as 1
    bool horizontal = true;     // slides from the left, else from above
    THintTextAlign textAlign = THintTextAlign::Left; // text of the sliding hint
};
THintSettings& HintSettings();

class TkitoHintWindow : public QWidget {
    Q_OBJECT
public:
    explicit TkitoHintWindow(QWidget* parent = nullptr);

    // Shows the hint at `requested` (moved beside the mouse as the placement rules say) on the
    // screen area `screen`.
    void ActivateHint(QPoint requested, const QString& hint, QPoint mouse, const QRect& screen);
    QString Hint() const { return m_hint; }
    const THintLayout& Layout() const { return m_layout; }
    int Quadrant() const { return m_quadrant; }
    // The slide frame shown now (equal to the frame count once in place).
    int SlideFrame() const { return m_frame; }
    int SlideFrames() const { return m_frames; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QPainterPath shapePath(QPoint shift) const;
    void paintShaped(QPainter& painter);
    void paintSliding(QPainter& painter);
    void nextFrame();

    QString m_hint;
    THintLayout m_layout;
    THintSettings m_settings;
    int m_quadrant = 2;
    int m_frame = 0;
    int m_frames = 1;
    QTimer m_slide;
};

// Shows TkitoHintWindow for every widget whose own tooltip is set (item views and other widgets
// that answer tooltip requests themselves keep Qt's tooltips).
class TkitoHints : public QObject {
    Q_OBJECT
public:
    explicit TkitoHints(QObject* parent = nullptr);
    ~TkitoHints() override;

    int HintPause() const { return m_hintPause; }
    void SetHintPause(int ms) { m_hintPause = ms; }
    int HintShortPause() const { return m_hintShortPause; }
    void SetHintShortPause(int ms) { m_hintShortPause = ms; }
    int HintHidePause() const { return m_hintHidePause; }
    void SetHintHidePause(int ms) { m_hintHidePause = ms; }
    bool ShowHint() const { return m_showHint; }
    void SetShowHint(bool show);

    // The open hint window (null before the first hint).
    TkitoHintWindow* Window() const { return m_window; }
    // Shows a widget's hint now at the mouse position (the pause has run out).
    void ShowHintFor(QWidget* widget, QPoint mouse);
    void HideHint();

    // The filter that the application uses, or null with Qt's tooltips.
    static TkitoHints* Installed();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void startPause(QWidget* target);
    void pauseOver();

    int m_hintPause = 500;
    int m_hintShortPause = 50;
    int m_hintHidePause = 2500;
    bool m_showHint = true;
    QPointer<QWidget> m_target;
    QPointer<TkitoHintWindow> m_window;
    QTimer m_pause;
    QTimer m_hide;
    // Since the last hint went away: a hint shown again soon after waits only HintShortPause.
    QElapsedTimer m_sinceHidden;
};

// Installs the shaped hints with these settings (the application's filter is created once).
void SetCustomHintStyle(THintShape shape, int shadowSize, bool balloon, THintTextAlign alignment);
// Qt's own tooltips again.
void UseStandardHints();
// The sliding framed rectangle.
void UseScrollingHints();

} // namespace kito

#pragma once
// The label beside the input boxes: caption with an optional 3-D light and shadow, optional
// bevelled frame, a highlight (own colour and font) while the mouse is over it or its linked
// control has the focus, and the linked control (FocusControl) kept beside, above or below it.
// A linked control that a layout manages is left where the layout puts it.
#include "kito/ControlPlacement.h"

#include <QColor>
#include <QFont>
#include <QLabel>
#include <QPointer>
#include <functional>

namespace kito {

enum class TLightPos { lpLeft, lpRight, lpTop, lpBottom, lpLeftTop, lpLeftBottom, lpRightTop, lpRightBottom };
enum class TBevelCut { bvNone, bvLowered, bvRaised, bvSpace };
enum class TTextLayout { tlTop, tlCenter, tlBottom };

class TkitoLabel : public QLabel {
    Q_OBJECT
public:
    using PaintHook = std::function<void(QPainter& painter, QRect& rect)>;

    explicit TkitoLabel(const QString& caption = {}, QWidget* parent = nullptr);

    bool Alive() const { return m_alive; }
    void SetAlive(bool alive);
    QColor ColorActive() const { return m_colorActive; }
    void SetColorActive(const QColor& color);
    QFont FontActive() const { return m_fontActive; }
    void SetFontActive(const QFont& font);
    // The text colour while highlighted; the normal text colour when invalid.
    QColor FontActiveColor() const { return m_fontActiveColor; }
    void SetFontActiveColor(const QColor& color);
    int FocusOffset() const { return m_focusOffset; }
    void SetFocusOffset(int offset);
    TkitoLabelPosition Position() const { return m_position; }
    void SetPosition(TkitoLabelPosition position);
    QWidget* FocusControl() const { return m_focusControl; }
    void SetFocusControl(QWidget* control);
    bool AutoSize() const { return m_autoSize; }
    void SetAutoSize(bool on);
    bool Bevel() const { return m_bevel; }
    void SetBevel(bool on);
    TBevelCut BevelInner() const { return m_bevelInner; }
    void SetBevelInner(TBevelCut cut);
    TBevelCut BevelOuter() const { return m_bevelOuter; }
    void SetBevelOuter(TBevelCut cut);
    int BevelWidth() const { return m_bevelWidth; }
    void SetBevelWidth(int width);
    int BorderWidth() const { return m_borderWidth; }
    void SetBorderWidth(int width);
    QColor LightColor() const { return m_lightColor; }
    void SetLightColor(const QColor& color);
    QColor ShadowColor() const { return m_shadowColor; }
    void SetShadowColor(const QColor& color);
    TLightPos Light() const { return m_light; }
    void SetLight(TLightPos light);
    int Height3D() const { return m_height3D; }
    // Values below 0 are ignored; the light and shadow copies appear above 1.
    void SetHeight3D(int height);
    bool Transparent() const { return m_transparent; }
    void SetTransparent(bool on);
    TTextLayout Layout() const { return m_layout; }
    void SetLayout(TTextLayout layout);
    bool Highlighted() const { return m_highlighted; }
    // Set and cleared by the linked box when it gains and loses the focus.
    void SetHighlighted(bool on);

    // With a before-paint hook the label draws nothing itself; the after-paint hook always runs.
    PaintHook OnBeforePaint;
    PaintHook OnAfterPaint;

    // Places the linked control by the label's bounds (nothing when the control has another
    // parent, is unlinked, or sits in a layout).
    void ArrangeFocusControl();
    // Sizes the label to its caption (with AutoSize on).
    void AdjustBounds();

signals:
    void MouseEntered();
    void MouseLeft();
    void Clicked();

protected:
    void paintEvent(QPaintEvent* event) override;
    void moveEvent(QMoveEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    bool event(QEvent* event) override;

private:
    QRect drawText3D(QPainter& painter, QRect rect, bool measure) const;
    void drawBevel(QPainter& painter, QRect& rect, TBevelCut cut) const;

    bool m_alive = false;
    QColor m_colorActive;
    QFont m_fontActive;
    QColor m_fontActiveColor;
    int m_focusOffset = 2;
    TkitoLabelPosition m_position = TkitoLabelPosition::wlpLeft;
    QPointer<QWidget> m_focusControl;
    bool m_autoSize = false;
    bool m_bevel = true;
    TBevelCut m_bevelInner = TBevelCut::bvRaised;
    TBevelCut m_bevelOuter = TBevelCut::bvLowered;
    int m_bevelWidth = 1;
    int m_borderWidth = 0;
    QColor m_lightColor = Qt::white;
    QColor m_shadowColor = QColor(0x80, 0x80, 0x80);
    TLightPos m_light = TLightPos::lpLeftTop;
    int m_height3D = 1;
    bool m_transparent = true;
    TTextLayout m_layout = TTextLayout::tlCenter;
    bool m_highlighted = false;
};

} // namespace kito

#pragma once
// A status bar with panels of its own, that shows the status tip of the control under the
// mouse by itself (AutoHint) and hosts other controls inside its panels, side by side over a
// panel's area. A hosted control is reparented to the bar; releasing it gives back its parent,
// geometry and visibility; a destroyed one simply leaves the lists.
#include <QList>
#include <QPointer>
#include <QRect>
#include <QStatusBar>

namespace kito {

struct TkitoStatusPanel {
    QString text;
    int width = 50;
};

class TkitoStatusBar : public QStatusBar {
    Q_OBJECT
public:
    explicit TkitoStatusBar(QWidget* parent = nullptr);
    ~TkitoStatusBar() override;

    bool AutoHint() const { return m_autoHint; }
    void SetAutoHint(bool on) { m_autoHint = on; }

    int AddPanel(const QString& text, int width);
    int PanelCount() const { return int(m_panels.size()); }
    TkitoStatusPanel Panel(int index) const { return m_panels.value(index); }
    void SetPanelText(int index, const QString& text);
    void SetPanelWidth(int index, int width);
    QRect PanelRect(int index) const;
    // One text over the whole bar in place of the panels.
    bool SimplePanel() const { return m_simplePanel; }
    void SetSimplePanel(bool simple);
    QString SimpleText() const { return m_simpleText; }
    void SetSimpleText(const QString& text);
    bool SizeGrip() const { return isSizeGripEnabled(); }
    void SetSizeGrip(bool on);

    // The position in the hosted list, or -1 when refused: a panel that does not exist, the
    // bar itself, or a control that is hosted already.
    int AddPanelControl(QWidget* control, int panelIndex);
    void ReleaseControl(int position);
    int ControlCount() const { return int(m_hosted.size()); }
    QWidget* Controls(int position) const;
    int PanelControlCount(int panelIndex) const;
    QWidget* PanelControl(int panelIndex, int n) const;
    int PanelOfControl(const QWidget* control) const;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    struct Hosted {
        QPointer<QWidget> control;
        QPointer<QWidget> parent;
        QRect bounds;
        bool visible = false;
        int panel = 0;
    };

    void ShowHint(const QString& hint);
    void ForgetControl(QObject* control);
    void LayoutControls();

    bool m_autoHint = true;
    bool m_simplePanel = false;
    QString m_simpleText;
    QList<TkitoStatusPanel> m_panels;
    QList<Hosted> m_hosted;
};

} // namespace kito

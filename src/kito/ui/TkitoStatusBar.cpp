/*
 * Paints a row of panels, or one simple text, and keeps hosted widgets placed over their panels.
 * PanelRect() is the single source of panel geometry: paintEvent draws the frames from it and
 * LayoutControls() derives the widget positions from it, so changes to panels, hosted controls or
 * the bar's size must be followed by a new layout. An application-wide event filter catches status
 * tips and passes them to ShowHint(). Each hosted widget has a record of its earlier state, which
 * ReleaseControl() uses to hand it back.
 */
#include "TkitoStatusBar.h"

#include "kito/StatusBarRules.h"

#include <QApplication>
#include <QPainter>
#include <QStatusTipEvent>
#include <QStyleOption>

namespace kito {

namespace {
constexpr int PanelTop = 2;
constexpr int PanelGap = 2;
} // namespace

TkitoStatusBar::TkitoStatusBar(QWidget* parent) : QStatusBar(parent)
{
    qApp->installEventFilter(this);
}

TkitoStatusBar::~TkitoStatusBar()
{
    qApp->removeEventFilter(this);
    // Hosted controls are children of the bar and would be deleted with it, so they go back to
    // their earlier parents first. Working from the end keeps the remaining positions unchanged.
    while (!m_hosted.isEmpty())
        ReleaseControl(int(m_hosted.size()) - 1);
}

int TkitoStatusBar::AddPanel(const QString& text, int width)
{
    m_panels.append({text, width});
    LayoutControls();
    update();
    return int(m_panels.size()) - 1;
}

void TkitoStatusBar::SetPanelText(int index, const QString& text)
{
    if (index < 0 || index >= m_panels.size())
        return;
    m_panels[index].text = text;
    update();
}

void TkitoStatusBar::SetPanelWidth(int index, int width)
{
    if (index < 0 || index >= m_panels.size())
        return;
    m_panels[index].width = width;
    LayoutControls();
    update();
}

QRect TkitoStatusBar::PanelRect(int index) const
{
    int x = 0;
    // Each earlier panel takes its width plus the gap: with widths 50, 80 and 30, panel 2 starts
    // at 50 + 2 + 80 + 2 = 134.
    for (int i = 0; i < index && i < m_panels.size(); ++i)
        x += m_panels[i].width + PanelGap;
    if (index < 0 || index >= m_panels.size())
        return {};
    return QRect(x, PanelTop, m_panels[index].width, std::max(0, height() - PanelTop));
}

void TkitoStatusBar::SetSimplePanel(bool simple)
{
    m_simplePanel = simple;
    update();
}

void TkitoStatusBar::SetSimpleText(const QString& text)
{
    m_simpleText = text;
    update();
}

void TkitoStatusBar::SetSizeGrip(bool on)
{
    setSizeGripEnabled(on);
    LayoutControls();
}

int TkitoStatusBar::AddPanelControl(QWidget* control, int panelIndex)
{
    if (!control || control == this || panelIndex < 0 || panelIndex >= m_panels.size() || PanelOfControl(control) >= 0)
        return -1;
    // The earlier state must be recorded before setParent, which changes the parent and hides the
    // widget. Visibility is taken relative to the parent, so a control in a window that is not
    // shown yet still counts as visible.
    Hosted hosted;
    hosted.control = control;
    hosted.parent = control->parentWidget();
    hosted.bounds = control->geometry();
    hosted.visible = control->isVisibleTo(control->parentWidget() ? control->parentWidget() : control);
    hosted.panel = panelIndex;
    control->setParent(this);
    control->show();
    connect(control, &QObject::destroyed, this, &TkitoStatusBar::ForgetControl);
    m_hosted.append(hosted);
    LayoutControls();
    return int(m_hosted.size()) - 1;
}

void TkitoStatusBar::ReleaseControl(int position)
{
    if (position < 0 || position >= m_hosted.size())
        return;
    // Removing the record shifts later controls down by one, so positions kept by callers change.
    const Hosted hosted = m_hosted.takeAt(position);
    if (QWidget* control = hosted.control) {
        disconnect(control, &QObject::destroyed, this, &TkitoStatusBar::ForgetControl);
        // If the earlier parent has been destroyed, its QPointer is null and the control ends up
        // without a parent. Geometry is relative to the parent and setParent hides the widget, so
        // both are restored afterwards.
        control->setParent(hosted.parent);
        control->setGeometry(hosted.bounds);
        control->setVisible(hosted.visible);
    }
    LayoutControls();
}

void TkitoStatusBar::ForgetControl(QObject* control)
{
    // QPointers are cleared before destroyed is emitted, so the dying control's record already
    // reads null and comparing addresses alone would miss it.
    m_hosted.removeIf([control](const Hosted& hosted) { return !hosted.control || hosted.control == control; });
    LayoutControls();
    update();
}

QWidget* TkitoStatusBar::Controls(int position) const
{
    return position >= 0 && position < m_hosted.size() ? m_hosted[position].control.data() : nullptr;
}

int TkitoStatusBar::PanelControlCount(int panelIndex) const
{
    int count = 0;
    for (const Hosted& hosted : m_hosted)
        count += hosted.panel == panelIndex && hosted.control ? 1 : 0;
    return count;
}

QWidget* TkitoStatusBar::PanelControl(int panelIndex, int n) const
{
    for (const Hosted& hosted : m_hosted) {
        // The countdown runs just for live controls of this panel, the same ones
        // PanelControlCount() counts. With two of them and n = 1, the first lowers n to 0 and the
        // second is returned.
        if (hosted.panel == panelIndex && hosted.control && n-- == 0)
            return hosted.control;
    }
    return nullptr;
}

int TkitoStatusBar::PanelOfControl(const QWidget* control) const
{
    for (const Hosted& hosted : m_hosted) {
        if (hosted.control == control)
            return hosted.panel;
    }
    return -1;
}

void TkitoStatusBar::LayoutControls()
{
    for (int panel = 0; panel < m_panels.size(); ++panel) {
        const int count = PanelControlCount(panel);
        const bool grip = panel == m_panels.size() - 1 && isSizeGripEnabled();
        const QList<QRect> rects = PanelControlRects(PanelRect(panel), count, grip);
        for (int n = 0; n < count; ++n)
            PanelControl(panel, n)->setGeometry(rects[n]);
    }
}

void TkitoStatusBar::ShowHint(const QString& hint)
{
    // The hint replaces the text of panel 0, and the earlier text is not kept. An empty tip, which
    // Qt sends when the mouse leaves a control, therefore blanks it.
    if (m_simplePanel || m_panels.isEmpty())
        SetSimpleText(hint);
    else
        SetPanelText(0, hint);
}

bool TkitoStatusBar::eventFilter(QObject* watched, QEvent* event)
{
    // A status tip travels up from the control under the mouse: shown and ended at its first
    // stop in this bar's window.
    if (m_autoHint && event->type() == QEvent::StatusTip && watched->isWidgetType()
        && static_cast<QWidget*>(watched)->window() == window()) {
        ShowHint(static_cast<QStatusTipEvent*>(event)->tip());
        return true;
    }
    return QStatusBar::eventFilter(watched, event);
}

void TkitoStatusBar::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    QStyleOption option;
    option.initFrom(this);
    if (m_simplePanel || m_panels.isEmpty()) {
        painter.drawText(rect().adjusted(4, 0, -4, 0), Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, m_simpleText);
        return;
    }
    for (int i = 0; i < m_panels.size(); ++i) {
        const QRect panel = PanelRect(i);
        option.rect = panel;
        style()->drawPrimitive(QStyle::PE_FrameStatusBarItem, &option, &painter, this);
        // A panel's text is drawn only while it hosts nothing, since its controls lie over the
        // same area.
        if (PanelControlCount(i) == 0)
            painter.drawText(panel.adjusted(3, 0, -3, 0), Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine,
                             m_panels[i].text);
    }
}

void TkitoStatusBar::resizeEvent(QResizeEvent* event)
{
    // The panels' height follows the bar's height, so hosted controls are placed again after each
    // resize.
    QStatusBar::resizeEvent(event);
    LayoutControls();
}

} // namespace kito

/*
 * Turns presses on a row of buttons into record moves and edits on a bound dataset. InitButtons
 * creates the buttons once, and later code finds them by casting the enum value to an index into
 * m_buttons, so enum order, hint order and layout order must agree. A mouse click or the Space key
 * goes through buttonClicked, which guards BtnClick, which in turn calls the dataset and the
 * program's hooks. The dataset's signals lead back to UpdateButtons, which recomputes the enabling
 * from a fresh snapshot. Geometry is settled separately in AdjustSize, after a resize or a change
 * of the visible set or alignment.
 */
#include "TkitoDBNavigator.h"

#include "GuardedCall.h"
#include "MessageBoxes.h"
#include "kito/TkitoDataSet.h"

#include <QKeyEvent>
#include <QPainter>
#include <QPainterPath>
#include <QToolButton>

namespace kito {

namespace {

constexpr int RepeatDelay = 400;
constexpr int RepeatInterval = 100;

// The button's picture, 14 × 13, drawn in the text colour; the icon greys it when disabled.
QIcon navigatorGlyph(TkitoNavigateBtn which, const QColor& ink)
{
    QPixmap picture(14, 13);
    picture.fill(Qt::transparent);
    QPainter painter(&picture);
    painter.setRenderHint(QPainter::Antialiasing, false);
    painter.setPen(ink);
    painter.setBrush(ink);
    // The tip lies on row 6, midway between the base's ends on rows 2 and 10, so the order of the
    // two x values sets the direction. With tip 4 and base 9 the triangle points left, with tip 9
    // and base 4 it points right.
    const auto triangle = [&painter](int tipX, int baseX) {
        painter.drawPolygon(QPolygon{QPoint(tipX, 6), QPoint(baseX, 2), QPoint(baseX, 10)});
    };
    switch (which) {
    case TkitoNavigateBtn::knbFirst:
        painter.fillRect(QRect(3, 2, 2, 9), ink);
        triangle(5, 10);
        break;
    case TkitoNavigateBtn::knbPrior:
        triangle(4, 9);
        break;
    case TkitoNavigateBtn::knbNext:
        triangle(9, 4);
        break;
    case TkitoNavigateBtn::knbLast:
        triangle(8, 3);
        painter.fillRect(QRect(9, 2, 2, 9), ink);
        break;
    case TkitoNavigateBtn::knbInsert:
        painter.fillRect(QRect(6, 2, 2, 9), ink);
        painter.fillRect(QRect(2, 5, 10, 2), ink);
        break;
    case TkitoNavigateBtn::knbDelete:
        painter.fillRect(QRect(2, 5, 10, 2), ink);
        break;
    case TkitoNavigateBtn::knbEdit:
        painter.drawPolygon(QPolygon{QPoint(7, 2), QPoint(2, 10), QPoint(12, 10)});
        break;
    case TkitoNavigateBtn::knbPost:
        painter.setPen(QPen(ink, 2));
        painter.drawPolyline(QPolygon{QPoint(2, 6), QPoint(5, 10), QPoint(11, 2)});
        break;
    case TkitoNavigateBtn::knbCancel:
        painter.setPen(QPen(ink, 2));
        painter.drawLine(3, 2, 11, 10);
        painter.drawLine(11, 2, 3, 10);
        break;
    case TkitoNavigateBtn::knbRefresh: {
        painter.setRenderHint(QPainter::Antialiasing, true);
        painter.setBrush(Qt::NoBrush);
        painter.setPen(QPen(ink, 1.5));
        // Qt counts arc angles in sixteenths of a degree, counter-clockwise from three o'clock.
        // The arc starts at 60° and spans 280°, ending at 340°, which leaves an 80° gap on the
        // right; the arrowhead drawn next covers its starting end.
        painter.drawArc(QRectF(2.5, 1.5, 9, 9), 60 * 16, 280 * 16);
        painter.setBrush(ink);
        painter.drawPolygon(QPolygonF{QPointF(9, 0), QPointF(12.5, 3), QPointF(8.5, 4.5)});
        break;
    }
    }
    return QIcon(picture);
}

} // namespace

TkitoDBNavigator::TkitoDBNavigator(QWidget* parent) : QWidget(parent)
{
    // All buttons start visible. InitButtons has to run before anything that lays out or enables
    // buttons, because those loops dereference every entry of m_buttons.
    m_visible.set();
    setFocusPolicy(Qt::TabFocus);
    InitButtons();
    resize(241, 25);
    UpdateButtons();
}

void TkitoDBNavigator::InitButtons()
{
    for (int i = 0; i < NavigateButtonCount; ++i) {
        const auto which = TkitoNavigateBtn(i);
        auto* button = new QToolButton(this);
        button->setObjectName(QStringLiteral("NavButton%1").arg(i));
        // The strip itself takes the keyboard focus and tracks the current button in m_focused, so
        // the buttons must not take it away from keyPressEvent.
        button->setFocusPolicy(Qt::NoFocus);
        button->setAutoRaise(m_flat);
        button->setIcon(navigatorGlyph(which, palette().color(QPalette::ButtonText)));
        button->setIconSize(QSize(14, 13));
        button->setGeometry(i * NavigatorMinButtonWidth, 0, NavigatorMinButtonWidth, NavigatorMinButtonHeight);
        if (which == TkitoNavigateBtn::knbPrior || which == TkitoNavigateBtn::knbNext) {
            button->setAutoRepeat(true);
            button->setAutoRepeatDelay(RepeatDelay);
            button->setAutoRepeatInterval(RepeatInterval);
            button->installEventFilter(this); // a repeat stopped by a failure resumes after release
        }
        // Pressing a button with the mouse also makes it the one that the arrow keys start from
        // and Space runs.
        connect(button, &QToolButton::pressed, this, [this, which] { m_focused = which; });
        connect(button, &QToolButton::clicked, this, [this, which] { buttonClicked(which); });
        m_buttons[size_t(i)] = button;
    }
    InitHints();
}

void TkitoDBNavigator::InitHints()
{
    // The returned list is indexed by button number, so it must hold an entry for every button
    // even when m_hints is shorter or empty.
    const QStringList hints = NavigatorHints(m_hints);
    for (int i = 0; i < NavigateButtonCount; ++i)
        m_buttons[size_t(i)]->setToolTip(hints[i]);
}

void TkitoDBNavigator::SetDataSource(TkitoDataSet* dataSet)
{
    if (m_dataSet == dataSet)
        return;
    // Drops every connection from the old dataset to this navigator, so that its later changes no
    // longer trigger updates here.
    if (m_dataSet)
        disconnect(m_dataSet, nullptr, this, nullptr);
    m_dataSet = dataSet;
    if (dataSet) {
        connect(dataSet, &TkitoDataSet::dataChanged, this, [this] { UpdateButtons(); });
        connect(dataSet, &TkitoDataSet::stateChanged, this, [this] { UpdateButtons(); });
        // Qt clears QPointers before it emits destroyed, so UpdateButtons already sees a null
        // dataset here and does not read the dying one.
        connect(dataSet, &QObject::destroyed, this, [this] { UpdateButtons(); });
    }
    UpdateButtons();
}

void TkitoDBNavigator::SetVisibleButtons(const TButtonSet& visible)
{
    m_visible = visible;
    for (int i = 0; i < NavigateButtonCount; ++i)
        m_buttons[size_t(i)]->setVisible(visible.test(i));
    // The remaining buttons must share the width anew, since hiding a button leaves its old place
    // empty.
    AdjustSize();
    update();
}

void TkitoDBNavigator::SetFlat(bool flat)
{
    m_flat = flat;
    for (QToolButton* button : m_buttons)
        button->setAutoRaise(flat);
}

void TkitoDBNavigator::SetHints(const QStringList& hints)
{
    m_hints = hints;
    InitHints();
}

void TkitoDBNavigator::SetAligned(bool aligned)
{
    m_aligned = aligned;
    AdjustSize();
}

QSize TkitoDBNavigator::sizeHint() const
{
    // Counts at least one button, so a navigator with none visible still asks for one button's
    // width instead of zero.
    return {std::max<int>(1, int(m_visible.count())) * NavigatorMinButtonWidth, 25};
}

void TkitoDBNavigator::AdjustSize()
{
    // The resize below can come straight back here through resizeEvent. The flag ends that inner
    // call, so one pass settles the layout instead of recursing.
    if (m_adjusting)
        return;
    m_adjusting = true;
    const NavigatorLayout layout = AdjustNavigatorSize(width(), height(), m_visible, m_aligned);
    for (int i = 0; i < NavigateButtonCount; ++i)
        m_buttons[size_t(i)]->setGeometry(layout.buttons[size_t(i)]);
    if (layout.width != width() || layout.height != height())
        resize(layout.width, layout.height);
    m_adjusting = false;
}

void TkitoDBNavigator::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    AdjustSize();
}

void TkitoDBNavigator::UpdateButtons()
{
    // Without a dataset only the enabled flag is filled in and the other members keep their
    // defaults. NavigatorButtonStates decides from this snapshot alone, so a new condition has to
    // be copied into it first.
    NavigatorDataState state;
    state.enabled = isEnabled();
    if (const TkitoDataSet* data = m_dataSet) {
        state.active = data->Active();
        state.bof = data->Bof();
        state.eof = data->Eof();
        state.canModify = data->CanModify();
        state.editing = data->Editing();
        state.busy = data->Busy();
        state.empty = data->IsEmpty();
        state.canInsert = data->CanInsert();
        state.canRefresh = data->CanRefresh();
    }
    const auto enabled = NavigatorButtonStates(state);
    for (int i = 0; i < NavigateButtonCount; ++i)
        m_buttons[size_t(i)]->setEnabled(enabled[size_t(i)]);
}

void TkitoDBNavigator::BtnClick(TkitoNavigateBtn which)
{
    TkitoDataSet* data = m_dataSet;
    // A closed dataset that can read its rows again takes Refresh, which opens it.
    if (data && (data->Active() || (which == TkitoNavigateBtn::knbRefresh && data->CanRefresh()))) {
        // Runs before the dataset is touched. An exception thrown here leaves BtnClick, so neither
        // the action nor OnClick happens.
        if (BeforeAction)
            BeforeAction(which);
        switch (which) {
        case TkitoNavigateBtn::knbFirst: data->First(); break;
        case TkitoNavigateBtn::knbPrior: data->Prior(); break;
        case TkitoNavigateBtn::knbNext: data->Next(); break;
        case TkitoNavigateBtn::knbLast: data->Last(); break;
        case TkitoNavigateBtn::knbInsert: data->Insert(); break;
        case TkitoNavigateBtn::knbDelete:
            // The question is asked only when confirmation is on. Declining skips the deletion but
            // not the OnClick call below.
            if (!m_confirmDelete || AskOkCancel(QStringLiteral("Delete record?")))
                data->Delete();
            break;
        case TkitoNavigateBtn::knbEdit: data->Edit(); break;
        case TkitoNavigateBtn::knbPost: data->Post(); break;
        case TkitoNavigateBtn::knbCancel: data->Cancel(); break;
        case TkitoNavigateBtn::knbRefresh: data->Refresh(); break;
        }
    }
    // Stands outside the dataset test, so it also fires without a dataset or with a closed one. An
    // action that throws never gets this far.
    if (OnClick)
        OnClick(which);
}

void TkitoDBNavigator::buttonClicked(TkitoNavigateBtn which)
{
    QToolButton* button = m_buttons[size_t(which)];
    if (RunGuarded([this, which] { BtnClick(which); }))
        return;
    // Only Prior and Next repeat. Without this stop, holding one of them after a failure would run
    // the failing action again at every interval. The eventFilter turns the repeat back on at the
    // mouse release.
    if (button->autoRepeat()) {
        button->setAutoRepeat(false);
        button->setDown(false);
    }
}

void TkitoDBNavigator::keyPressEvent(QKeyEvent* event)
{
    const int focused = int(m_focused);
    switch (event->key()) {
    case Qt::Key_Right:
        // Looks for the next visible button and skips hidden ones: from button 2 with 3 and 4
        // hidden, the focus goes to 5. There is no wrap-around, so with nothing visible further on
        // it stays where it is. Disabled buttons can be reached, but Space ignores them.
        for (int i = focused + 1; i < NavigateButtonCount; ++i) {
            if (m_visible.test(i)) {
                m_focused = TkitoNavigateBtn(i);
                break;
            }
        }
        break;
    case Qt::Key_Left:
        for (int i = focused - 1; i >= 0; --i) {
            if (m_visible.test(i)) {
                m_focused = TkitoNavigateBtn(i);
                break;
            }
        }
        break;
    case Qt::Key_Space:
        if (m_buttons[size_t(focused)]->isEnabled())
            buttonClicked(m_focused);
        break;
    default:
        QWidget::keyPressEvent(event);
        return;
    }
    // Handled keys are accepted even when nothing moved or ran, so they do not travel on to the
    // parent widget.
    event->accept();
}

bool TkitoDBNavigator::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::MouseButtonRelease) {
        // Auto-repeat is off on a filtered button only after buttonClicked stopped it, so other
        // releases pass through unchanged.
        if (auto* button = qobject_cast<QToolButton*>(watched); button && !button->autoRepeat()) {
            button->setAutoRepeat(true);
            button->setDown(false);
        }
    }
    return QWidget::eventFilter(watched, event);
}

void TkitoDBNavigator::changeEvent(QEvent* event)
{
    QWidget::changeEvent(event);
    // Disabling or enabling the whole navigator changes the snapshot's enabled flag, so the button
    // states are worked out again.
    if (event->type() == QEvent::EnabledChange)
        UpdateButtons();
}

} // namespace kito

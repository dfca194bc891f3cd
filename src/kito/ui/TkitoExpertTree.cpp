/*
 * Draws a wizard's step list and moves between its steps. Painting, hit testing and width
 * measuring all take their geometry from layoutRows, so what is drawn and what can be clicked stay
 * in line. A click on a step or on a navigation button is checked through CanChange and ends in
 * SetItemIndex, which turns the page, refreshes the buttons and emits changed, or in Refuse, which
 * tells the user why. Button states flow both ways: UpdateButtons sets them from the position, and
 * CanChange reads them back as part of its decision.
 */
#include "TkitoExpertTree.h"

#include <algorithm>

#include "GuardedCall.h"
#include "MessageBoxes.h"

#include <QAbstractButton>
#include <QMouseEvent>
#include <QPainter>
#include <QStackedWidget>
#include <QToolTip>

namespace kito {

TkitoExpertTree::TkitoExpertTree(QWidget* parent)
    : QWidget(parent),
      m_items{QStringLiteral("Expert tree"), QStringLiteral("Step one"), QStringLiteral("Step two"),
              QStringLiteral("Step three"), QStringLiteral("Finish")}
{
    QPalette colours = palette();
    colours.setColor(QPalette::WindowText, Qt::white);
    setPalette(colours);
    // Without tracking, move events arrive only while a mouse button is held, and mouseMoveEvent
    // could not adapt the cursor to the step below it.
    setMouseTracking(true);
    resize(133, 140);
}

TkitoExpertTree::~TkitoExpertTree()
{
    // The buttons are not owned and may outlive the tree, so their clicks are cut before the
    // members that ButtonClick reads are destroyed.
    for (Attached& attached : m_buttons)
        QObject::disconnect(attached.click);
}

void TkitoExpertTree::SetItems(const QStringList& items)
{
    m_items = items;
    update();
    UpdateButtons();
}

void TkitoExpertTree::SetItemIndex(int index)
{
    if (index < 0 || index >= m_items.size() || index == m_itemIndex)
        return;
    // The index is stored first and changed is emitted last, so a slot that queries the tree
    // already sees the new step, page and button states.
    m_itemIndex = index;
    update();
    // A notebook with fewer pages than steps is not turned at all: with 5 steps and 4 pages even
    // step 0 leaves the page alone.
    if (m_notebook && m_notebook->count() >= m_items.size())
        m_notebook->setCurrentIndex(index);
    UpdateButtons();
    emit changed(index);
}

void TkitoExpertTree::SetMetric(Metric metric, int value)
{
    if (m_metrics[metric] == value)
        return;
    m_metrics[metric] = value;
    update();
}

void TkitoExpertTree::SetColorByIndex(ColorIndex index, const QColor& color)
{
    if (m_colors[index] == color)
        return;
    m_colors[index] = color;
    update();
}

void TkitoExpertTree::SetColor(const QColor& color)
{
    m_color = color;
    update();
}

void TkitoExpertTree::SetNotebook(QStackedWidget* notebook)
{
    m_notebook = notebook;
    // Brings a newly attached notebook to the current step; changed is not emitted, because the
    // step itself stays the same.
    if (m_notebook && m_notebook->count() >= m_items.size() && m_itemIndex >= 0)
        m_notebook->setCurrentIndex(m_itemIndex);
}

void TkitoExpertTree::SetButton(TExpertButton which, QAbstractButton* button)
{
    Attached& attached = m_buttons[size_t(which)];
    if (attached.button == button)
        return;
    // The old connection goes first, or a replaced button would go on moving the steps. For an
    // empty slot this does nothing.
    QObject::disconnect(attached.click);
    attached.button = button;
    if (button)
        attached.click = connect(button, &QAbstractButton::clicked, this, [this, which] { ButtonClick(which); });
    UpdateButtons();
}

void TkitoExpertTree::UpdateButtons()
{
    // Enabling follows from the position and the number of steps alone, and overwrites whatever
    // was set on the buttons from outside. The array below is indexed like m_buttons, so its order
    // must match the values of TExpertButton.
    const ExpertButtonEnabling enabling = ExpertButtonsEnabled(m_itemIndex, int(m_items.size()));
    const std::array<bool, 4> states{enabling.first, enabling.prior, enabling.next, enabling.last};
    for (size_t i = 0; i < m_buttons.size(); ++i) {
        if (m_buttons[i].button)
            m_buttons[i].button->setEnabled(states[i]);
    }
}

bool TkitoExpertTree::CanChange(int& target) const
{
    ExpertButtonStates states;
    // A slot without a button yields nullopt, which keeps "no button" distinct from "button
    // disabled" for CanChangeStep.
    const auto stateOf = [this](TExpertButton which) -> std::optional<bool> {
        const QAbstractButton* button = m_buttons[size_t(which)].button;
        return button ? std::optional<bool>(button->isEnabled()) : std::nullopt;
    };
    states.first = stateOf(TExpertButton::First);
    states.prior = stateOf(TExpertButton::Prior);
    states.next = stateOf(TExpertButton::Next);
    states.last = stateOf(TExpertButton::Last);
    return CanChangeStep(target, m_itemIndex, int(m_items.size()), states, OnChanging);
}

void TkitoExpertTree::ButtonClick(TExpertButton which)
{
    // The button's own click handlers, connected before or after, run as well.
    RunGuarded([this, which] {
        const int aim = ExpertButtonTarget(which, m_itemIndex, int(m_items.size()));
        // CanChange may rewrite target, so the step the button aimed at is kept in aim for the
        // refusal.
        int target = aim;
        // A redirection outside the list counts as a refusal. No message appears when the aim is
        // itself outside the list or is the current step.
        if (CanChange(target) && target >= 0 && target < m_items.size())
            SetItemIndex(target);
        else if (aim >= 0 && aim < m_items.size() && aim != m_itemIndex)
            Refuse(aim);
    });
}

QList<TkitoExpertTree::Row> TkitoExpertTree::layoutRows() const
{
    const int h = m_metrics[HorizontalSpace];
    const int v = m_metrics[VerticalSpace];
    const int bh = m_metrics[BoxHeight];
    const int bw = m_metrics[BoxWidth];
    const int lm = m_metrics[LeftMargin];
    const int count = int(m_items.size());
    QFont bold = font();
    bold.setBold(true);
    QList<Row> rows;
    // With the default metrics the first box starts at y = 4 + 8 = 12 and each next one 17 + 2 * 8
    // = 33 lower: 45, 78 and so on.
    int y = m_metrics[TopMargin] + v;
    for (int i = 0; i < count; ++i) {
        // The first and last steps stand in the left column, the others one box further right.
        // With the defaults the boxes start at x = 8 and x = 28, and the texts at 40 and 48.
        const bool outer = i == 0 || i == count - 1;
        Row row;
        const int x = outer ? lm + h : lm + h + bw + h;
        row.box = QRect(x, y, bw, bh);
        row.textLeft = x + bw + h + (outer ? h + bw / 2 : 0);
        // The current step is painted bold and so is wider; measuring it in the same face makes
        // the hit area cover its whole name.
        const QFontMetrics metrics(i == m_itemIndex ? bold : font());
        row.hitArea = QRect(QPoint(x, y), QPoint(row.textLeft + metrics.horizontalAdvance(m_items[i]), y + bh));
        rows << row;
        y += bh + 2 * v;
    }
    return rows;
}

QList<QRect> TkitoExpertTree::ItemRects() const
{
    QList<QRect> rects;
    for (const Row& row : layoutRows())
        rects << row.hitArea;
    return rects;
}

int TkitoExpertTree::ItemsWidth() const
{
    QFont bold = font();
    bold.setBold(true);
    const QFontMetrics metrics(bold);
    int width = 0;
    const QList<Row> rows = layoutRows();
    // textLeft does not depend on the font, so each row can be measured again in bold here,
    // whichever step is current.
    for (int i = 0; i < rows.size(); ++i)
        width = std::max(width, rows[i].textLeft + metrics.horizontalAdvance(m_items[i]));
    return width + m_metrics[HorizontalSpace];
}

int TkitoExpertTree::StepAt(QPoint point) const
{
    // Asks CanChange about the step, so OnChanging may be consulted on mouse moves and tooltips as
    // well, not only when a step is about to change.
    return ExpertStepHitTest(ItemRects(), point, m_itemIndex, [this](int& target) { return CanChange(target); });
}

void TkitoExpertTree::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.fillRect(rect(), m_color);
    const QList<Row> rows = layoutRows();
    const int count = int(rows.size());
    const int h = m_metrics[HorizontalSpace];
    const int v = m_metrics[VerticalSpace];
    const int bh = m_metrics[BoxHeight];
    const int bw = m_metrics[BoxWidth];
    // Must equal the row distance used in layoutRows, or the connecting lines miss the next box.
    const int step = bh + 2 * v;
    QFont bold = font();
    bold.setBold(true);
    for (int i = 0; i < count; ++i) {
        const Row& row = rows[i];
        const bool current = i == m_itemIndex;
        painter.fillRect(row.box, m_colors[current ? SelectedBoxColor : BoxColor]);
        const QRect textArea(QPoint(row.box.right() + 1 + h, row.box.top()), QPoint(width() - 1, row.box.bottom()));
        painter.fillRect(textArea, m_color);
        painter.setFont(current ? bold : font());
        painter.setPen(palette().color(QPalette::WindowText));
        painter.drawText(QRect(row.textLeft, row.box.top(), width() - row.textLeft, bh),
                         Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, m_items[i]);

        painter.setPen(m_colors[LineColor]);
        const int x = row.box.left();
        const int middle = row.box.top() + v;
        const int nextTop = row.box.top() + step;
        const int boxCentre = x + bw / 2;
        if (i == count - 1)
            continue;
        if (i == 0) {
            // The line drops through the centre of the inner column: 8 + 16 + 4 + 8 = 36, the same
            // as 28 + 8 for an inner box. It runs on into the next box, whose fill in the next
            // pass covers the end.
            const int joint = x + bw + h + bw / 2;
            painter.drawLine(x + bw, middle, joint, middle);
            painter.drawLine(joint, middle, joint, nextTop + v);
        } else if (i == count - 2) {
            // The last inner step leads down and back left to the final box. The line ends at x =
            // 28 - 16 - 1 = 11, inside that box (8 to 23), which is painted over it afterwards.
            painter.drawLine(boxCentre, row.box.bottom() + 1, boxCentre, nextTop + v);
            painter.drawLine(boxCentre, nextTop + v, x - bw - 1, nextTop + v);
        } else {
            painter.drawLine(boxCentre, row.box.bottom() + 1, boxCentre, nextTop);
        }
    }
    if (count > 1) {
        painter.setPen(m_colors[LineColor]);
        // A second line joins the first and last boxes directly down the left column; with five
        // steps and the defaults it runs at x = 16 from y = 29 to 144.
        const int spineX = m_metrics[LeftMargin] + h + bw / 2;
        painter.drawLine(spineX, m_metrics[TopMargin] + v + bh, spineX, rows.last().box.top());
    }
}

void TkitoExpertTree::mousePressEvent(QMouseEvent* event)
{
    QWidget::mousePressEvent(event);
    if (event->button() != Qt::LeftButton)
        return;
    RunGuarded([this, event] {
        const QPoint point = event->position().toPoint();
        // The permitted step is tried first; only when there is none does StepUnder, which ignores
        // permission, tell a refused step from empty space.
        const int step = StepAt(point);
        if (step >= 0)
            SetItemIndex(step);
        else if (const int refused = StepUnder(point); refused >= 0)
            Refuse(refused);
    });
}

int TkitoExpertTree::StepUnder(QPoint point) const
{
    return ExpertStepHitTest(ItemRects(), point, m_itemIndex, [](int&) { return true; });
}

QString TkitoExpertTree::RefusalText(int step) const
{
    QString reason = RefusalReason ? RefusalReason(step) : QString();
    if (!reason.isEmpty())
        return reason;
    const QString current = m_items.value(m_itemIndex);
    // Only a step further on can be blocked by an unfinished current one; for a step back the text
    // says just that the current step cannot be left.
    if (step > m_itemIndex)
        return QStringLiteral("The step \"%1\" is not complete yet: finish it before you go on to \"%2\".")
            .arg(current, m_items.value(step));
    return QStringLiteral("The step \"%1\" cannot be left now.").arg(current);
}

void TkitoExpertTree::Refuse(int step)
{
    const QString reason = RefusalText(step);
    // Listeners get the signal before the message is shown.
    emit stepRefused(step, reason);
    ShowInfoMsg(reason);
}

bool TkitoExpertTree::event(QEvent* event)
{
    if (event->type() == QEvent::ToolTip) {
        const QPoint point = static_cast<QHelpEvent*>(event)->pos();
        bool handled = false;
        RunGuarded([&] {
            const int step = StepUnder(point);
            // Only a refused step has a tooltip. This return leaves just the lambda, so handled
            // stays false and an older tooltip is hidden below.
            if (step < 0 || StepAt(point) >= 0)
                return;
            QToolTip::showText(static_cast<QHelpEvent*>(event)->globalPos(), RefusalText(step), this);
            handled = true;
        });
        if (!handled)
            QToolTip::hideText();
        return true;
    }
    return QWidget::event(event);
}

void TkitoExpertTree::mouseMoveEvent(QMouseEvent* event)
{
    QWidget::mouseMoveEvent(event);
    RunGuarded([this, event] {
        const QPoint point = event->position().toPoint();
        setCursor(StepAt(point) >= 0      ? Qt::PointingHandCursor
                  : StepUnder(point) >= 0 ? Qt::ForbiddenCursor
                                          : Qt::ArrowCursor);
    });
}

} // namespace kito

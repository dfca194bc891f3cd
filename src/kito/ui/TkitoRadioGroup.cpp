/*
 * Keeps one button per item and tracks which one is selected. A selection made by code goes
 * through SetItemIndex, which sets the buttons itself; ButtonChecked takes a button that is
 * already checked and only records its index. Both save the old index in m_previousIndex before
 * they emit Changed, and Undo goes back to that index. While UpdateButtons rewrites the buttons,
 * m_updating suppresses Clicked and the work of ButtonChecked.
 */
#include "TkitoRadioGroup.h"

#include "kito/ControlPlacement.h"
#include "kito/ui/TkitoGroupButton.h"

#include <QApplication>
#include <QEvent>
#include <QKeyEvent>

namespace kito {

TkitoRadioGroup::TkitoRadioGroup(QWidget* parent) : QGroupBox(parent)
{
    setFocusPolicy(Qt::NoFocus);
    // Entering the group makes the selection found there the undo point.
    connect(qApp, &QApplication::focusChanged, this, [this](QWidget* old, QWidget* now) {
        // Only focus that arrives from outside the group counts. Moving from one button to another
        // inside it leaves the undo point alone.
        if (now && isAncestorOf(now) && !(old && isAncestorOf(old)))
            m_previousIndex = m_itemIndex;
    });
}

void TkitoRadioGroup::SetItems(const QStringList& items)
{
    m_items = items;
    // A shorter list pulls the selection to its last item: index 4 with three items becomes 2, and
    // an empty list gives -1.
    if (m_itemIndex >= m_items.size())
        m_itemIndex = int(m_items.size()) - 1;
    UpdateButtons();
}

void TkitoRadioGroup::UpdateButtons()
{
    // Existing buttons are reused and only the difference is deleted or created at the end of the
    // list. New ones get the event filter, which is how their keys reach eventFilter.
    while (m_buttons.size() > m_items.size())
        delete m_buttons.takeLast();
    while (m_buttons.size() < m_items.size()) {
        auto* button = new TkitoGroupButton(this);
        button->installEventFilter(this);
        connect(button, &QAbstractButton::clicked, this, [this] {
            if (!m_updating)
                emit Clicked();
        });
        m_buttons.append(button);
    }
    m_updating = true;
    for (int i = 0; i < m_buttons.size(); ++i) {
        TkitoGroupButton* button = m_buttons.at(i);
        button->setText(m_items.at(i));
        button->InClick = true;
        // Touches just the button to be selected and those still checked from before.
        if (i == m_itemIndex || button->Checked())
            button->SetChecked(i == m_itemIndex);
        button->InClick = false;
    }
    m_updating = false;
    ArrangeButtons();
    update();
}

void TkitoRadioGroup::ArrangeButtons()
{
    if (m_buttons.isEmpty())
        return;
    const QList<QRect> rects = RadioButtonRects(int(m_buttons.size()), m_columns, width(), height(),
                                                fontMetrics().height());
    for (int i = 0; i < m_buttons.size(); ++i) {
        m_buttons.at(i)->setGeometry(rects.at(i));
        m_buttons.at(i)->show();
    }
}

void TkitoRadioGroup::SetItemIndex(int index)
{
    index = qBound(-1, index, int(m_buttons.size()) - 1);
    if (index == m_itemIndex)
        return;
    m_previousIndex = m_itemIndex;
    // value() gives null for an index outside the list, so going to -1 only unchecks the old
    // button. The old one is released before the new one is checked.
    for (TkitoGroupButton* button : {m_buttons.value(m_itemIndex), m_buttons.value(index)}) {
        if (!button)
            continue;
        button->InClick = true;
        button->SetChecked(button == m_buttons.value(index));
        button->InClick = false;
    }
    m_itemIndex = index;
    emit Changed();
}

void TkitoRadioGroup::SetColumns(int columns)
{
    columns = ClampRadioColumns(columns);
    if (columns == m_columns)
        return;
    m_columns = columns;
    ArrangeButtons();
    update();
}

void TkitoRadioGroup::Undo()
{
    // SetItemIndex stores the index being left as the next undo point, so a second Undo reverses
    // the first: after 2 to 5, Undo gives 2, then 5 again.
    SetItemIndex(m_previousIndex);
    emit Undone();
}

void TkitoRadioGroup::ButtonChecked(TkitoGroupButton* button)
{
    if (m_updating)
        return;
    const int index = int(m_buttons.indexOf(button));
    if (index < 0 || index == m_itemIndex)
        return;
    m_previousIndex = m_itemIndex;
    m_itemIndex = index;
    emit Changed();
}

void TkitoRadioGroup::resizeEvent(QResizeEvent* event)
{
    QGroupBox::resizeEvent(event);
    ArrangeButtons();
}

void TkitoRadioGroup::changeEvent(QEvent* event)
{
    QGroupBox::changeEvent(event);
    if (event->type() == QEvent::FontChange)
        ArrangeButtons();
    if (event->type() == QEvent::EnabledChange) {
        for (TkitoGroupButton* button : m_buttons)
            button->setEnabled(isEnabled());
    }
}

bool TkitoRadioGroup::eventFilter(QObject* watched, QEvent* event)
{
    auto* button = qobject_cast<TkitoGroupButton*>(watched);
    if (!button || !m_buttons.contains(button))
        return QGroupBox::eventFilter(watched, event);
    if (event->type() == QEvent::KeyPress) {
        auto* key = static_cast<QKeyEvent*>(event);
        const bool undo = (key->key() == Qt::Key_Z && (key->modifiers() & Qt::ControlModifier))
                          || (key->key() == Qt::Key_Backspace && (key->modifiers() & Qt::AltModifier));
        if (undo) {
            Undo();
            return true;
        }
        // Alt+Backspace has already returned above, so Backspace here comes without Alt.
        if ((key->key() == Qt::Key_Space || key->key() == Qt::Key_Backspace) && !CanModify())
            return true;
        // The selected button stays selected: the group always names its checked button.
        if (key->key() == Qt::Key_Space && button->Checked())
            return true;
    }
    return QGroupBox::eventFilter(watched, event);
}

} // namespace kito

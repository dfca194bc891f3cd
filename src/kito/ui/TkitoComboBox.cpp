/*
 * Adds sorting, a type-to-find text, a flat frame and a highlighted companion label to QComboBox.
 * In a sorted box that is not editable, typed keys build up m_searchText, and ReselectText moves
 * the selection to match. Focus and hover choose the frame's look, and focus also lights the
 * label.
 */
#include "TkitoComboBox.h"

#include "kito/TextUtils.h"
#include "kito/ui/FlatFrame.h"
#include "kito/ui/TkitoLabel.h"

#include <QAbstractItemModel>
#include <QKeyEvent>
#include <QPainter>

namespace kito {

TkitoComboBox::TkitoComboBox(QWidget* parent) : QComboBox(parent)
{
    setFrame(false);
    setAttribute(Qt::WA_Hover);
    setMaxVisibleItems(8);
    // Sorting moves rows without inserting, so it does not set this off again. The connection
    // belongs to the model present now; one given later through setModel would need its own.
    connect(model(), &QAbstractItemModel::rowsInserted, this, [this] {
        if (m_sorted)
            model()->sort(0);
    });
}

TkitoLabel* TkitoComboBox::LightLabel() const
{
    return m_lightLabel;
}

void TkitoComboBox::SetLightLabel(TkitoLabel* label)
{
    m_lightLabel = label;
}

void TkitoComboBox::SetSorted(bool on)
{
    m_sorted = on;
    if (on)
        model()->sort(0);
}

// An empty search text clears the selection, while a text that is not found leaves it as it is.
void TkitoComboBox::ReselectText()
{
    if (!m_sorted)
        return;
    if (m_searchText.isEmpty()) {
        setCurrentIndex(-1);
        return;
    }
    QStringList texts;
    for (int i = 0; i < count(); ++i)
        texts.append(itemText(i));
    const int index = IndexOfText(m_searchText, texts);
    if (index >= 0)
        setCurrentIndex(index);
}

void TkitoComboBox::keyPressEvent(QKeyEvent* event)
{
    const QString text = event->text();
    // Ctrl and Alt combinations stay with QComboBox, as do keys without a printable character,
    // such as the arrows.
    const bool typed = !isEditable() && m_sorted
                       && (event->key() == Qt::Key_Backspace
                           || (text.size() == 1 && text.at(0).isPrint()
                               && !(event->modifiers() & (Qt::ControlModifier | Qt::AltModifier))));
    if (!typed)
        return QComboBox::keyPressEvent(event);
    if (event->key() == Qt::Key_Backspace)
        m_searchText.chop(1);
    else
        m_searchText += text;
    // Typing a, b, Backspace searches for "a", "ab", "a". The base class does not see these keys,
    // so its own keyboard search stays out.
    ReselectText();
}

void TkitoComboBox::paintFlatFrame(QPainter& painter)
{
    const bool active = hasFocus() || m_mouseInside;
    if (active || isEnabled())
        PaintFlatFrame(painter, rect(), palette(), active);  // an idle disabled box has none
}

void TkitoComboBox::paintEvent(QPaintEvent* event)
{
    QComboBox::paintEvent(event);
    QPainter painter(this);
    // Comes after the base painting so that the frame lies on top.
    paintFlatFrame(painter);
}

void TkitoComboBox::focusInEvent(QFocusEvent* event)
{
    HighlightLinkedLabel(m_lightLabel, true);
    QComboBox::focusInEvent(event);
    update();
}

void TkitoComboBox::focusOutEvent(QFocusEvent* event)
{
    HighlightLinkedLabel(m_lightLabel, false);
    QComboBox::focusOutEvent(event);
    update();
}

void TkitoComboBox::enterEvent(QEnterEvent* event)
{
    m_mouseInside = true;
    QComboBox::enterEvent(event);
    update();
}

void TkitoComboBox::leaveEvent(QEvent* event)
{
    m_mouseInside = false;
    QComboBox::leaveEvent(event);
    update();
}

} // namespace kito

/*
 * Stores a height taken from the font as the size hint of the items present and as the itemHeight
 * property, at construction and on font changes.
 */
#include "TkitoOwnerDrawComboBox.h"

#include <QEvent>
#include <QFontMetrics>

namespace kito {

TkitoOwnerDrawComboBox::TkitoOwnerDrawComboBox(QWidget* parent) : TkitoComboBox(parent)
{
    setEditable(false);
    // During construction, GetItemHeight resolves to this class's version, not to an override
    // further down.
    ResetItemHeight();
}

int TkitoOwnerDrawComboBox::GetItemHeight() const
{
    return qMax(9, fontMetrics().height() + 1);
}

void TkitoOwnerDrawComboBox::ResetItemHeight()
{
    const int height = GetItemHeight();
    for (int i = 0; i < count(); ++i)
        setItemData(i, QSize(0, height), Qt::SizeHintRole);
    setProperty("itemHeight", height);
}

void TkitoOwnerDrawComboBox::changeEvent(QEvent* event)
{
    TkitoComboBox::changeEvent(event);
    if (event->type() == QEvent::FontChange)
        ResetItemHeight();
}

} // namespace kito

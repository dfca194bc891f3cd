/*
 * Starts the button hidden with the group's enabled state, and reports a check to the group after
 * the base class has handled it.
 */
#include "TkitoGroupButton.h"

#include "kito/ui/TkitoRadioGroup.h"

namespace kito {

TkitoGroupButton::TkitoGroupButton(TkitoRadioGroup* group) : TkitoCheckBox(group), m_group(group)
{
    SetStyle(TkitoCheckBoxType::btRadioButton);
    hide();
    setEnabled(group->isEnabled());
}

void TkitoGroupButton::DoChange()
{
    TkitoCheckBox::DoChange();
    if (!InClick && Checked())
        m_group->ButtonChecked(this);
}

} // namespace kito

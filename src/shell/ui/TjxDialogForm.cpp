/*
 * Runs the virtual FormCreate once, on the first show event and ahead of the base handling, when a
 * subclass's constructor has already finished.
 */
#include "TjxDialogForm.h"

#include "ShellWindowServices.h"

namespace shell {

TjxDialogForm::TjxDialogForm(QWidget* parent) : TModalForm(parent)
{
    setWindowFlag(Qt::WindowContextHelpButtonHint, false);
    ApplyOptionsToForm(this, nullptr);
}

void TjxDialogForm::FormCreate()
{
    ApplyOptionsToForm(this, nullptr);
}

void TjxDialogForm::showEvent(QShowEvent* event)
{
    if (!m_created) {
        m_created = true;
        FormCreate();
    }
    TModalForm::showEvent(event);
}

} // namespace shell

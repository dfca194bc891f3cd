#include "TkitoDialogEdit.h"

namespace kito {

TkitoDialogEdit::TkitoDialogEdit(QWidget* parent) : TkitoCustomEdit(parent)
{
    SetValueKind(TValueKind::vkString);
    SetRightControl(true);
}

void TkitoDialogEdit::ButtonClick()
{
    try {
        RunDialog();
    } catch (const std::exception& error) {
        ShowError(QString::fromStdString(error.what()));
    }
    setFocus(Qt::OtherFocusReason);
    if (OnRightClick)
        OnRightClick(this);
}

} // namespace kito

/*
 * Runs a descendant's dialog step from the side button and contains its failures. The constructor
 * sets up the side button before a descendant's constructor gives it a picture. Focus and
 * OnRightClick come after the try block, so they also follow a failed dialog.
 */
#include "TkitoDialogEdit.h"

#include "kito/ui/TkitoBitBtn.h"

namespace kito {

TkitoDialogEdit::TkitoDialogEdit(QWidget* parent) : TkitoCustomEdit(parent)
{
    SetValueKind(TValueKind::vkString);
    SetRightControl(true);
}

void TkitoDialogEdit::SetButtonPicture(QStyle::StandardPixmap picture)
{
    // A text box's button keeps the glyph it is given.
    if (auto* button = qobject_cast<TkitoBitBtn*>(SideButton())) {
        button->SetGlyph(style()->standardIcon(picture).pixmap(14, 12));
        button->SetNumGlyphs(1);
    }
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

#pragma once
// The base of the boxes whose side button opens a system dialog (file, folder): the dialog
// step is the descendant's; a failure becomes the box's message, the focus comes back to the
// box, and OnRightClick fires whatever the dialog answered.
#include "kito/ui/TkitoCustomEdit.h"

#include <QStyle>

namespace kito {

class TkitoDialogEdit : public TkitoCustomEdit {
    Q_OBJECT
public:
    explicit TkitoDialogEdit(QWidget* parent = nullptr);

    void ButtonClick() final;

protected:
    // Opens the dialog and takes its answer into the box.
    virtual void RunDialog() = 0;
    // The side button's picture, from the style's standard pictures.
    void SetButtonPicture(QStyle::StandardPixmap picture);
};

} // namespace kito

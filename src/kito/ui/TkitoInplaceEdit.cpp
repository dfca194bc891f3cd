/*
 * Builds a frameless line edit with fixed text margins.
 */
#include "TkitoInplaceEdit.h"

namespace kito {

TkitoInplaceEdit::TkitoInplaceEdit(QWidget* parent) : QLineEdit(parent)
{
    setFrame(false);
    setTextMargins(2, 2, 2, 0);
}

} // namespace kito

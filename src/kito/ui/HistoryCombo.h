#pragma once
// Editable combo boxes that keep a history of typed texts (find boxes, categories, formats):
// what the user types stays as typed. Left as Qt makes them, an entry that matches in another
// case completes the typing and replaces the text when editing ends ("needle" for "NEEDLE").
class QComboBox;

namespace kito {

// Completes and matches the history's entries only in the very case typed.
void KeepTypedText(QComboBox* combo);

} // namespace kito

#pragma once
// The typed box as the program's forms place it; it adds no behaviour to TkitoCustomEdit.
#include "kito/ui/TkitoCustomEdit.h"

namespace kito {

class TkitoEdit : public TkitoCustomEdit {
    Q_OBJECT
public:
    using TkitoCustomEdit::TkitoCustomEdit;
};

} // namespace kito

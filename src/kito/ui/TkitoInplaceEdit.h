#pragma once
// The in-place editor of the library's grids: a borderless line edit over the cell, loaded
// with the cell's edit text by its grid and giving it back when the editor hides.
#include <QLineEdit>

namespace kito {

class TkitoInplaceEdit : public QLineEdit {
    Q_OBJECT
public:
    explicit TkitoInplaceEdit(QWidget* parent = nullptr);
};

} // namespace kito

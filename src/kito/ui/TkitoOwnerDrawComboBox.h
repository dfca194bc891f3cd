#pragma once
// The owner-drawn base of the colour, image and font combos: a drop-down list whose items are
// as high as the font's text plus one pixel (at least 9) and drawn by a delegate.
#include "kito/ui/TkitoComboBox.h"

namespace kito {

class TkitoOwnerDrawComboBox : public TkitoComboBox {
    Q_OBJECT
public:
    explicit TkitoOwnerDrawComboBox(QWidget* parent = nullptr);

    virtual int GetItemHeight() const;
    // Makes every item GetItemHeight high.
    void ResetItemHeight();

protected:
    void changeEvent(QEvent* event) override;
};

} // namespace kito

#pragma once
// Two buttons at the foot of a window: "Close" (the default button; it accepts the dialog it
// sits in, or closes its window) and "&Help", which shows the window's help topic when it has
// one. UI thread only.
#include "kito/ui/TkitoBitBtn.h"

#include <QFrame>

namespace editors {

class TCloseBtnFrame : public QFrame {
    Q_OBJECT
public:
    explicit TCloseBtnFrame(QWidget* parent = nullptr);

    kito::TkitoBitBtn* CloseB() const { return m_close; }
    kito::TkitoBitBtn* HelpB() const { return m_help; }

    void HelpBClick();

private:
    kito::TkitoBitBtn* m_close;
    kito::TkitoBitBtn* m_help;
};

} // namespace editors

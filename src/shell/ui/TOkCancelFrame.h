#pragma once
// The row of OK, Cancel and Help buttons that many dialogs carry. OK accepts and Cancel rejects
// the dialog the frame sits in; Help shows that dialog's help topic when it has one. Each button
// plays its click sound ("OK", "Cancel", "Context") through the window's or the program's sound
// player before it acts.
#include "kito/ui/TkitoBitBtn.h"

#include <QFrame>

namespace shell {

class TOkCancelFrame : public QFrame {
    Q_OBJECT
public:
    explicit TOkCancelFrame(QWidget* parent = nullptr);

    kito::TkitoBitBtn* OK() const { return m_ok; }
    kito::TkitoBitBtn* CancelB() const { return m_cancel; }
    kito::TkitoBitBtn* HelpB() const { return m_help; }

    // Shows the help topic of the frame's window; nothing when the window has none.
    void HelpBClick();

private:
    kito::TkitoBitBtn* addButton(const QString& name, const QString& caption, const QString& sound);

    kito::TkitoBitBtn* m_ok;
    kito::TkitoBitBtn* m_cancel;
    kito::TkitoBitBtn* m_help;
};

} // namespace shell

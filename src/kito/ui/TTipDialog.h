#pragma once
// The "Tip of the Day" window of TTips: the tip on a white card under "Did you know...", the
// "Show Tips on Startup" box and the Next Tip, Close and Help buttons, at the fixed places of the
// original 337 × 266 window. Non-modal and on top; it deletes itself when closed, and every way of
// closing it (Close, Esc, the window manager) counts as Close. UI thread only.
#include <QDialog>

class QLabel;

namespace kito {

class TTips;
class TkitoBitBtn;
class TkitoCheckBox;

class TTipDialog : public QDialog {
    Q_OBJECT
public:
    explicit TTipDialog(TTips& tips);

    QLabel* TipLabel() const { return m_tipLabel; }
    TkitoCheckBox* CheckBox() const { return m_checkBox; }
    TkitoBitBtn* NextButton() const { return m_next; }
    TkitoBitBtn* CloseButton() const { return m_close; }
    TkitoBitBtn* HelpButton() const { return m_help; }
    // Shows the tips' current tip.
    void UpdateTip();

signals:
    // Once, when the window starts to close.
    void closing();

protected:
    void closeEvent(QCloseEvent* event) override;
    void done(int result) override;

private:
    void announceClosing();

    TTips& m_tips;
    QLabel* m_tipLabel;
    TkitoCheckBox* m_checkBox;
    TkitoBitBtn* m_next;
    TkitoBitBtn* m_close;
    TkitoBitBtn* m_help;
    bool m_closing = false;
};

} // namespace kito

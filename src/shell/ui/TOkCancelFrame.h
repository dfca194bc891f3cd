#pragma once
// The row of OK, Cancel and Help buttons that many dialogs carry. OK accepts and Cancel rejects
// the dialog the frame sits in; Help shows that dialog's help topic when it has one. Each button
// plays its click sound through the main window's sound player before it acts.
#include <QFrame>

class QPushButton;

namespace shell {

class TOkCancelFrame : public QFrame {
    Q_OBJECT
public:
    explicit TOkCancelFrame(QWidget* parent = nullptr);

    QPushButton* OK() const { return m_ok; }
    QPushButton* CancelB() const { return m_cancel; }
    QPushButton* HelpB() const { return m_help; }

    // Shows the help topic of the frame's window; nothing when the window has none.
    void HelpBClick();

private:
    QPushButton* addButton(const QString& name, const QString& caption, const QString& sound);

    QPushButton* m_ok;
    QPushButton* m_cancel;
    QPushButton* m_help;
};

} // namespace shell

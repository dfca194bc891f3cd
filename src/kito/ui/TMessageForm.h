#pragma once
// The program's message box: text, optional icon, optional check box "CHECK" under the text
// and a row of buttons laid out in dialog units. Each button closes the box with its modal
// result; Enter presses the default button, Esc the cancel button (nothing when the box has none,
// except a custom box, which then closes with 0). While the program ends, nobody answers:
// a box then takes its unattended answer.
#include "TkitoCheckBox.h"

#include <QDialog>
#include <QString>
#include <functional>

class QPushButton;

namespace kito {

class TMessageForm : public QDialog {
    Q_OBJECT
public:
    explicit TMessageForm(QWidget* parent = nullptr);

    TkitoCheckBox* checkBox() const;
    QPushButton* defaultButton() const { return m_defaultButton; }
    QPushButton* cancelButton() const { return m_cancelButton; }
    void setDefaultButton(QPushButton* button);
    void setCancelButton(QPushButton* button) { m_cancelButton = button; }
    void setCloseResult(int result) { m_closeResult = result; }
    // What the box answers when nobody is there to answer it (the program is ending): the answer
    // that decides nothing in the user's place; the builder of the box sets it.
    int unattendedResult() const { return m_unattendedResult; }
    void setUnattendedResult(int result) { m_unattendedResult = result; }
    // Closes the box with that answer.
    void answerUnattended() { done(m_unattendedResult); }
    // A question about something that may end by itself (work that runs) stands only while
    // `stands` answers true: once it answers false the box closes by itself, answering
    // ModalResult::Withdrawn, and a box whose reason is already gone is never shown.
    void setReason(std::function<bool()> stands);
    bool reasonGone() const { return m_reason && !m_reason(); }
    bool hasReason() const { return bool(m_reason); }
    bool withdrawn() const { return m_withdrawn; }
    // Closes the box as withdrawn when its reason is gone; answers whether it was.
    bool withdrawIfReasonGone();

    int helpContext() const { return m_helpContext; }
    void setHelpContext(int context) { m_helpContext = context; }
    QString helpFile() const { return m_helpFile; }
    void setHelpFile(const QString& file) { m_helpFile = file; }

    // Called by the help button; shows the topic of the box's help context.
    void HelpButtonClick();
    // Who shows help topics; without one the help button does nothing.
    static void setHelpHandler(std::function<void(const QString& file, int context)> handler);
    // Shows a topic through that handler; false when there is none.
    static bool ShowHelp(const QString& file, int context);

    void reject() override;

private:
    QPushButton* m_defaultButton = nullptr;
    QPushButton* m_cancelButton = nullptr;
    int m_closeResult = -1;
    int m_unattendedResult = 0;
    int m_helpContext = 0;
    QString m_helpFile;
    std::function<bool()> m_reason;
    bool m_withdrawn = false;
};

} // namespace kito

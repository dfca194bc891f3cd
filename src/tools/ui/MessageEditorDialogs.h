#pragma once
// The three dialogs of the server message-file editor: "Change Message Text" (one text, with
// its escapes shown as line breaks and TABs), "Find Text" and "Go to Message Number", the last
// two with a history kept in the data folder ("LocalizeFind.lst", "LocalizeGoto.lst").
#include "tools/MessageEditorRules.h"

#include "kito/ui/TkitoModalForm.h"

#include <QDialog>
#include <functional>

class QCheckBox;
class QComboBox;
class QLabel;
class QPlainTextEdit;
class QRadioButton;

namespace tools {

class MessageTextDialog final : public QDialog {
    Q_OBJECT
public:
    // Texts in escaped form; the number as the list shows it.
    MessageTextDialog(const QString& number, const QString& originalText, const QString& text, QWidget* parent = nullptr);
    QString escapedText() const;
    QPlainTextEdit* newTextEdit() const { return m_newText; }
    QLabel* countLabel() const { return m_count; }

private:
    void updateCount();

    QPlainTextEdit* m_newText = nullptr;
    QLabel* m_count = nullptr;
};

// A combo whose entries are kept in a history file of the data folder: loaded when shown,
// the typed text added when it loses focus, written back whenever the dialog closes. Enter
// closes the dialog with OK and Esc with Cancel from any of its controls.
class HistoryDialog : public kito::TkitoModalForm {
    Q_OBJECT
public:
    HistoryDialog(const QString& historyFile, QWidget* parent);
    QComboBox* combo() const { return m_combo; }
    void addTypedText();
    void done(int result) override;

protected:
    void showEvent(QShowEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

    QString m_historyFile;
    QComboBox* m_combo = nullptr;
};

class MessageFindDialog final : public HistoryDialog {
    Q_OBJECT
public:
    explicit MessageFindDialog(QWidget* parent = nullptr);
    MessageFindOptions options() const;
    QCheckBox* caseSensitive() const { return m_case; }
    QCheckBox* inOriginal() const { return m_original; }
    QRadioButton* backward() const { return m_backward; }
    QRadioButton* entireScope() const { return m_entire; }

private:
    QCheckBox* m_case = nullptr;
    QCheckBox* m_original = nullptr;
    QRadioButton* m_backward = nullptr;
    QRadioButton* m_entire = nullptr;
};

class MessageGoToDialog final : public HistoryDialog {
    Q_OBJECT
public:
    // The check answers the range error for the typed text, or an empty text to close.
    MessageGoToDialog(std::function<QString(const QString&)> check, QWidget* parent = nullptr);
    void accept() override;

private:
    std::function<QString(const QString&)> m_check;
};

} // namespace tools

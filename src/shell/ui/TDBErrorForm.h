#pragma once
// The "Database Error" dialog: the SQL text that failed and the server's message, read-only,
// with one "Close" button.
#include <QDialog>

class QPlainTextEdit;

namespace shell {

class TDBErrorForm : public QDialog {
    Q_OBJECT
public:
    explicit TDBErrorForm(QWidget* parent = nullptr);
    void setTexts(const QString& sqlText, const QString& errorText);
    QPlainTextEdit* sqlMemo() const { return m_sqlMemo; }
    QPlainTextEdit* errorMemo() const { return m_errorMemo; }

private:
    QPlainTextEdit* m_sqlMemo;
    QPlainTextEdit* m_errorMemo;
};

// Shows the dialog modally with the two texts.
void ShowDatabaseErrorDialog(const QString& sqlText, const QString& errorText);

} // namespace shell

#pragma once
// The explorer's small "Find" dialog: one line of text searched downwards only, with Find
// Next and Close. It only asks; the explorer walks its tree and closes the dialog at the end.
#include <QDialog>

class QLineEdit;

namespace shell {

class ExplorerFindDialog : public QDialog {
    Q_OBJECT
public:
    explicit ExplorerFindDialog(QWidget* parent = nullptr);
    QString text() const;
    void setText(const QString& text);
    // Presses Find Next, as the button does.
    void findNextClicked();

signals:
    void findNext(const QString& text);

private:
    QLineEdit* m_text = nullptr;
};

} // namespace shell

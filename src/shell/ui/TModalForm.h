#pragma once
// The base of the modal dialogs: Esc cancels the dialog even when the focused control would
// keep the key (a multi-line edit), and minimising or restoring the dialog minimises or restores
// every window of the program with it, so a modal dialog never hides behind a minimised program.
#include <QDialog>

namespace shell {

class TModalForm : public QDialog {
    Q_OBJECT
public:
    explicit TModalForm(QWidget* parent = nullptr);

protected:
    // Sees the keys of its controls before they do.
    bool eventFilter(QObject* watched, QEvent* event) override;
    void changeEvent(QEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;
};

} // namespace shell

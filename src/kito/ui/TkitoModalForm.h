#pragma once
// The base of the library's modal dialogs: the dialog sees every key before its controls;
// Enter closes it with OK when CanClose allows, Esc with Cancel, each after a question when
// the unit-wide confirmation for it is on; minimising or restoring the dialog minimises or
// restores the whole program.
#include <QDialog>
#include <QPointer>

class QKeyEvent;

namespace kito {

struct ModalFormConfirmations {
    bool confirmOk = false;      // "Save changes?" before Enter closes
    bool confirmCancel = false;  // "Close without saving of changes?" before Esc closes
};
// Shared by every modal form; both off unless a program turns them on.
ModalFormConfirmations& KtModalFormConfirmations();

class TkitoModalForm : public QDialog {
    Q_OBJECT
public:
    explicit TkitoModalForm(QWidget* parent = nullptr);

protected:
    // Asked before Enter closes the dialog; the base asks the OK confirmation when it is on.
    virtual bool CanClose();

    bool eventFilter(QObject* watched, QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void changeEvent(QEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    void previewKey(QKeyEvent* event);

    // The key last previewed, to know it again while it travels up to the dialog.
    const QKeyEvent* m_previewed = nullptr;
    quint64 m_previewedTime = 0;
    QPointer<QWidget> m_previewedAt;
};

} // namespace kito

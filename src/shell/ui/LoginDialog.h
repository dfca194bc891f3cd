#pragma once
// The login dialog asked before attaching a database whose user name or password is missing:
// user name, password (kept exactly as typed) and, where the password store works, "Save
// password". When the store does not work the dialog says why instead. LoginDialogPrompt opens
// it without blocking (the connect continues from the dialog's answer).
#include "model/LoginPrompt.h"

#include <QDialog>
#include <QPointer>

class QCheckBox;
class QLabel;
class QLineEdit;

namespace shell {

class LoginDialog : public QDialog {
    Q_OBJECT
public:
    explicit LoginDialog(const model::LoginRequest& request, QWidget* parent = nullptr);

    model::LoginAnswer answer() const;
    QLineEdit* userNameBox() const { return m_userName; }
    QLineEdit* passwordBox() const { return m_password; }
    QCheckBox* savePasswordBox() const { return m_savePassword; }

private:
    QLineEdit* m_userName = nullptr;
    QLineEdit* m_password = nullptr;
    QCheckBox* m_savePassword = nullptr;
};

class LoginDialogPrompt : public model::LoginPrompt {
public:
    explicit LoginDialogPrompt(QWidget* parent) : m_parent(parent) {}
    void askLogin(const model::LoginRequest& request, Done done) override;

private:
    QPointer<QWidget> m_parent;
};

} // namespace shell

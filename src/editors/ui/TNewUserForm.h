#pragma once
// "Add User": one server user's name, password (typed twice, shown as stars) and names. OK is
// refused with a message while the name is empty, the confirmation differs or the password is
// empty. The password stays in the record handed back; nothing here shows or stores it.
#include "shell/ui/TjxDialogForm.h"

#include "model/TjxUserInfo.h"

class QLineEdit;

namespace editors {

class TNewUserForm : public shell::TjxDialogForm {
    Q_OBJECT
public:
    explicit TNewUserForm(QWidget* parent = nullptr);
    // Edit mode: the name shown and locked, the names filled.
    void setUser(const model::TjxUserInfo& user);
    // The record with the trimmed name and names and the password as typed.
    model::TjxUserInfo user() const;
    // Validates and accepts; the refusal's text, or empty when accepted.
    QString OkClick();

    QLineEdit* nameEdit() const { return m_name; }
    QLineEdit* passwordEdit() const { return m_password; }
    QLineEdit* confirmEdit() const { return m_confirm; }
    QLineEdit* firstNameEdit() const { return m_first; }

protected:
    void showEvent(QShowEvent* event) override;

private:
    model::TjxUserInfo m_user;
    QLineEdit* m_name = nullptr;
    QLineEdit* m_password = nullptr;
    QLineEdit* m_confirm = nullptr;
    QLineEdit* m_first = nullptr;
    QLineEdit* m_middle = nullptr;
    QLineEdit* m_last = nullptr;
};

bool AddUserDialog(model::TjxUserInfo& user);
bool EditUserDialog(model::TjxUserInfo& user);

} // namespace editors

#pragma once
// "Add User" and "Edit User": one server user's name, password (typed twice, shown as stars) and
// names. OK is refused with a message while the name is empty, the confirmation differs or, when
// adding, the password is empty; an edit with both password boxes empty keeps the password. OK
// runs the change on the server when one is given: a refusal is shown and the dialog stays open
// with everything typed. The password stays in the record handed back; nothing here shows or
// stores it.
#include "shell/ui/TjxDialogForm.h"

#include "kito/Result.h"
#include "model/TjxUserInfo.h"

#include <functional>

class QLineEdit;

namespace editors {

class TNewUserForm : public shell::TjxDialogForm {
    Q_OBJECT
public:
    // The change OK makes on the server; a failure's text keeps the dialog open.
    using Apply = std::function<kito::Result<>(const model::TjxUserInfo& user)>;

    explicit TNewUserForm(QWidget* parent = nullptr);
    // Edit mode: "Edit User", the name shown and locked, the names filled.
    void setUser(const model::TjxUserInfo& user);
    void setApply(Apply apply) { m_apply = std::move(apply); }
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
    bool m_editing = false;
    Apply m_apply;
    QLineEdit* m_name = nullptr;
    QLineEdit* m_password = nullptr;
    QLineEdit* m_confirm = nullptr;
    QLineEdit* m_first = nullptr;
    QLineEdit* m_middle = nullptr;
    QLineEdit* m_last = nullptr;
};

// Each runs `apply` at OK (none: OK only hands the record back) and answers whether it was done.
bool AddUserDialog(model::TjxUserInfo& user, TNewUserForm::Apply apply = {});
bool EditUserDialog(model::TjxUserInfo& user, TNewUserForm::Apply apply = {});

} // namespace editors

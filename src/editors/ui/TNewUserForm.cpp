/*
 * Collects the data of one server user and can have the change made before the dialog closes.
 * runUserDialog fills the form, hands over the callback and shows it; OK calls OkClick, which
 * validates, passes the record from user() to the callback and accepts once that has succeeded.
 * setUser must run before the dialog is shown, because it switches to edit mode, where an empty
 * password is allowed.
 */
#include "TNewUserForm.h"

#include "kito/ui/MessageBoxes.h"
#include "shell/ui/TOkCancelFrame.h"
#include "kito/ui/TkitoBitBtn.h"

#include <QApplication>
#include <QFormLayout>
#include <QLineEdit>
#include <QVBoxLayout>

namespace editors {

TNewUserForm::TNewUserForm(QWidget* parent) : TjxDialogForm(parent)
{
    setObjectName(QStringLiteral("NewUserForm"));
    setWindowTitle(QStringLiteral("Add User"));
    auto* layout = new QVBoxLayout(this);
    auto* form = new QFormLayout;
    // The boxes are created in row order, which Qt also takes as the tab order.
    auto edit = [this, form](const QString& name, const QString& label) {
        auto* line = new QLineEdit(this);
        line->setObjectName(name);
        form->addRow(label, line);
        return line;
    };
    m_name = edit(QStringLiteral("NameE"), QStringLiteral("Name"));
    m_password = edit(QStringLiteral("PasswordE"), QStringLiteral("Password"));
    m_confirm = edit(QStringLiteral("PasswordConfirmE"), QStringLiteral("Confirm Password"));
    m_first = edit(QStringLiteral("FirstNameE"), QStringLiteral("First Name"));
    m_middle = edit(QStringLiteral("MiddleNameE"), QStringLiteral("Middle Name"));
    m_last = edit(QStringLiteral("LastNameE"), QStringLiteral("Last Name"));
    m_password->setEchoMode(QLineEdit::Password);
    m_confirm->setEchoMode(QLineEdit::Password);
    // textEdited is sent for the user's edits and not for setText, so the handler does not trigger
    // itself and a name filled in by setUser keeps its case. setText moves the cursor to the end,
    // hence the restore: typing b between A and C gives ABC with the cursor still behind the B.
    connect(m_name, &QLineEdit::textEdited, this, [this](const QString& text) {
        const int cursor = m_name->cursorPosition();
        m_name->setText(text.toUpper());
        m_name->setCursorPosition(cursor);
    });
    layout->addLayout(form);
    auto* buttons = new shell::TOkCancelFrame(this);
    // Existing handlers on OK are dropped, so a refusal from OkClick leaves the dialog open.
    disconnect(buttons->OK(), nullptr, nullptr, nullptr);
    connect(buttons->OK(), &QAbstractButton::clicked, this, [this] {
        const QString refusal = OkClick();
        if (!refusal.isEmpty())
            kito::ShowErrorMsg(refusal);
    });
    layout->addWidget(buttons);
}

// The whole record is kept, not just the fields shown, because user() starts from this copy and so
// hands back the other fields unchanged. The password boxes stay empty.
void TNewUserForm::setUser(const model::TjxUserInfo& user)
{
    m_user = user;
    m_editing = true;
    setWindowTitle(QStringLiteral("Edit User"));
    m_name->setText(user.userName);
    m_name->setEnabled(false);
    m_first->setText(user.firstName);
    m_middle->setText(user.middleName);
    m_last->setText(user.lastName);
}

model::TjxUserInfo TNewUserForm::user() const
{
    model::TjxUserInfo user = m_user;
    user.userName = m_name->text().trimmed();
    user.password = m_password->text();
    user.firstName = m_first->text().trimmed();
    user.middleName = m_middle->text().trimmed();
    user.lastName = m_last->text().trimmed();
    return user;
}

// Returns the refusal instead of showing it, which leaves the display to the click handler. The
// comparison comes before the test for an empty password: with an empty password and a filled
// confirmation the mismatch is reported.
QString TNewUserForm::OkClick()
{
    if (m_name->text().trimmed().isEmpty())
        return QStringLiteral("User name can't be empty!");
    if (m_password->text() != m_confirm->text())
        return QStringLiteral("Password confirmation doesn't match password!");
    // An edit without a new password changes the names and keeps the password.
    if (m_password->text().isEmpty() && !m_editing)
        return QStringLiteral("Password can't be empty!");
    // Runs after the checks and before accept(), so a failure on the server keeps the dialog and
    // its entries.
    if (m_apply) {
        if (const kito::Result<> done = m_apply(user()); !done)
            return done.errorMessage();
    }
    accept();
    return {};
}

// In edit mode the name box is disabled and cannot take the focus, so the focus is left as Qt set
// it.
void TNewUserForm::showEvent(QShowEvent* event)
{
    TjxDialogForm::showEvent(event);
    if (m_name->isEnabled())
        m_name->setFocus();
}

namespace {

// The caller's record is written after the dialog was accepted; cancelling leaves it as it was.
bool runUserDialog(model::TjxUserInfo& user, bool edit, TNewUserForm::Apply apply)
{
    TNewUserForm form(QApplication::activeWindow());
    if (edit)
        form.setUser(user);
    form.setApply(std::move(apply));
    if (form.exec() != QDialog::Accepted)
        return false;
    user = form.user();
    return true;
}

} // namespace

bool AddUserDialog(model::TjxUserInfo& user, TNewUserForm::Apply apply)
{
    return runUserDialog(user, false, std::move(apply));
}

bool EditUserDialog(model::TjxUserInfo& user, TNewUserForm::Apply apply)
{
    return runUserDialog(user, true, std::move(apply));
}

} // namespace editors

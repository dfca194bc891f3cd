/*
 * Builds the login form from a request and turns its fields into an answer. LoginDialogPrompt
 * opens the form and returns at once; the caller's continuation runs when the dialog finishes,
 * with the answer if it was accepted and with nothing otherwise.
 */
#include "LoginDialog.h"

#include <QCheckBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>

namespace shell {

LoginDialog::LoginDialog(const model::LoginRequest& request, QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("LoginDialog"));
    setWindowTitle(QStringLiteral("Database Login"));
    setMinimumWidth(380);
    auto* layout = new QVBoxLayout(this);
    auto* form = new QFormLayout;
    // Shows the connection string when there is no alias; the tooltip has it in both cases.
    auto* database = new QLabel(request.alias.isEmpty() ? request.connectionString : request.alias, this);
    database->setObjectName(QStringLiteral("DatabaseLabel"));
    database->setToolTip(request.connectionString);
    form->addRow(QStringLiteral("Database:"), database);
    m_userName = new QLineEdit(request.userName, this);
    m_userName->setObjectName(QStringLiteral("UserNameEdit"));
    form->addRow(QStringLiteral("User name:"), m_userName);
    m_password = new QLineEdit(this);
    m_password->setObjectName(QStringLiteral("PasswordEdit"));
    m_password->setEchoMode(QLineEdit::Password);
    form->addRow(QStringLiteral("Password:"), m_password);
    layout->addLayout(form);
    m_savePassword = new QCheckBox(QStringLiteral("Save password"), this);
    m_savePassword->setObjectName(QStringLiteral("SavePasswordCheck"));
    // The box is created even when it is not offered, so answer() and savePasswordBox() can rely
    // on it; hiding it is what marks it as not offered.
    m_savePassword->setVisible(request.offerSavePassword);
    layout->addWidget(m_savePassword);
    if (!request.offerSavePassword) {
        const QString reason = request.storeProblem.isEmpty()
                                   ? QStringLiteral("No password store is available.")
                                   : QStringLiteral("The keyring cannot be used: %1").arg(request.storeProblem);
        auto* note = new QLabel(reason + QStringLiteral("\nThe password is kept for this session only."), this);
        note->setObjectName(QStringLiteral("StoreProblemLabel"));
        note->setWordWrap(true);
        layout->addWidget(note);
    }
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    layout->addWidget(buttons);
    (request.userName.isEmpty() ? m_userName : m_password)->setFocus();
}

model::LoginAnswer LoginDialog::answer() const
{
    model::LoginAnswer result;
    result.userName = m_userName->text().trimmed();
    result.password = m_password->text();
    // Asks isHidden(), not isVisible(): the dialog is already off the screen when finished is
    // emitted, so isVisible() would be false for every child and the choice would be lost.
    result.savePassword = !m_savePassword->isHidden() && m_savePassword->isChecked();
    return result;
}

void LoginDialogPrompt::askLogin(const model::LoginRequest& request, Done done)
{
    auto* dialog = new LoginDialog(request, m_parent);
    // The dialog frees itself once closed. That deletion is deferred, so the handler below can
    // still read the fields.
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    dialog->setWindowModality(Qt::ApplicationModal);
    QObject::connect(dialog, &QDialog::finished, dialog, [dialog, done = std::move(done)](int result) {
        if (result == QDialog::Accepted)
            done(dialog->answer());
        else
            done(std::nullopt);
    });
    dialog->open();
}

} // namespace shell

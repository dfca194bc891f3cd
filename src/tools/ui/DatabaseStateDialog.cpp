/*
 * Runs a shutdown or bring-online request for the chosen database and keeps the dialog's controls
 * in step with it. A click reaches the subclass's ActionClick, which hands runRequest a function
 * that builds the request; the runner's end comes back through onFinished, which reports it and
 * closes the dialog on success. Shutting down has a longer path: the program disconnects first,
 * and the request starts from a callback once the file is free. Meanwhile the waiting flag, like a
 * running request, keeps a second action from starting.
 */
#include "DatabaseStateDialog.h"

#include "ServiceWizard.h"
#include "ShowDatabaseDialog.h"

#include "kito/ui/MessageBoxes.h"
#include "model/TjxDatabase.h"
#include "shell/FileRelease.h"
#include "shell/Globals.h"
#include "shell/ui/HelpContexts.h"
#include "shell/ui/ShellWindowServices.h"
#include "tools/ServiceEndpoint.h"

#include <QApplication>
#include <QButtonGroup>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QVBoxLayout>

namespace tools {

DatabaseStateDialog::DatabaseStateDialog(const QString& title, const QString& actionCaption, QWidget* parent)
    : shell::TjxDialogForm(parent)
{
    setWindowTitle(title);
    shell::SetHelpContext(this, 990);
    auto* layout = new QVBoxLayout(this);
    // Placed above the buttons and kept, so that subclass constructors can still add their rows
    // after this one has finished.
    m_form = new QFormLayout;
    m_databases = ServiceWizard::MakeDatabasesCombo(this);
    ServiceWizard::ConnectDatabaseChoice(m_databases, this, [this] { return m_database; },
                                         [this](model::TjxDatabase* database) { SetDatabase(database); });
    m_form->addRow(QStringLiteral("&Database"), m_databases);
    layout->addLayout(m_form);
    auto* buttons = new QDialogButtonBox(this);
    m_action = buttons->addButton(actionCaption, QDialogButtonBox::AcceptRole);
    m_action->setObjectName(QStringLiteral("ActionB"));
    m_action->setDefault(true);
    m_cancel = buttons->addButton(QStringLiteral("&Cancel"), QDialogButtonBox::RejectRole);
    QPushButton* help = buttons->addButton(QStringLiteral("&Help"), QDialogButtonBox::HelpRole);
    // ActionClick may rely on a chosen database and on no other request or wait being under way,
    // because this test comes before it.
    connect(m_action, &QPushButton::clicked, this, [this] {
        if (m_database && !m_runner.isRunning() && !m_waiting)
            ActionClick();
    });
    connect(m_cancel, &QPushButton::clicked, this, &QDialog::reject);
    connect(help, &QPushButton::clicked, this, [this] { shell::ShowHelpContext(shell::HelpContextOf(this)); });
    layout->addWidget(buttons);
    connect(&m_runner, &ServiceRunner::finished, this, &DatabaseStateDialog::onFinished);
}

void DatabaseStateDialog::SetDatabase(model::TjxDatabase* database)
{
    m_database = database;
    ServiceWizard::SelectDatabaseItem(m_databases, database);
}

// Reads the database chosen at the moment of the call, so the choice must not change between
// preparing a request and running it. The builder gets the path from the resolved endpoint, not
// the connection string. An endpoint that cannot be reached ends here with requestFinished(false)
// and starts nothing.
void DatabaseStateDialog::runRequest(const std::function<fb::ParameterBlock(const QString&)>& build)
{
    const model::ConnectionSettings settings = m_database->connectionSettings();
    const ServiceEndpoint endpoint = ResolveServiceEndpoint(settings.connectionString);
    if (!endpoint.unavailableReason.isEmpty()) {
        kito::ShowErrorMsg(endpoint.unavailableReason);
        emit requestFinished(false, endpoint.unavailableReason);
        return;
    }
    if (!m_runner.start({endpoint.host, settings.userName, settings.password}, build(endpoint.databasePath)))
        return;
    // Done only after a successful start, because onFinished is what takes the cursor back and
    // enables the controls again.
    QApplication::setOverrideCursor(Qt::BusyCursor);
    m_action->setEnabled(false);
    m_databases->setEnabled(false);
}

void DatabaseStateDialog::setWaiting(bool waiting)
{
    // The flag stops the action in the click handler as well. Disabling the combo keeps the user
    // from choosing another database while the first one is being disconnected.
    m_waiting = waiting;
    m_action->setEnabled(!waiting);
    m_databases->setEnabled(!waiting);
}

void DatabaseStateDialog::onFinished(ServiceRunner::Outcome outcome, const QString& message)
{
    // Takes back the one cursor that runRequest set; the two calls must stay paired, since
    // override cursors are stacked.
    QApplication::restoreOverrideCursor();
    m_action->setEnabled(true);
    m_databases->setEnabled(true);
    const bool succeeded = outcome == ServiceRunner::Outcome::Completed;
    // Sent before the message boxes, so listeners learn the result without waiting for the user to
    // close one.
    emit requestFinished(succeeded, message);
    if (!succeeded) {
        kito::ShowErrorMsg(message);
        return;
    }
    // Done is said, as every other service says it, before the dialog closes.
    kito::ShowInfoMsg(DoneText());
    accept();
}

void DatabaseStateDialog::reject()
{
    // A request that ends under the question takes the question with it.
    if (m_runner.isRunning()
        && kito::AskYesNoWhile(QStringLiteral("The request is still running and goes on at the server. Close anyway?"), [this] { return m_runner.isRunning(); })
               == kito::ModalResult::No)
        return;
    shell::TjxDialogForm::reject();
}

TDBShutdownForm::TDBShutdownForm(QWidget* parent)
    : DatabaseStateDialog(QStringLiteral("Shut Down Database"), QStringLiteral("&Shutdown"), parent)
{
    setObjectName(QStringLiteral("DBShutdownForm"));
    m_wait = new QSpinBox(this);
    m_wait->setObjectName(QStringLiteral("SecE"));
    m_wait->setRange(0, 999);
    m_wait->setSuffix(QStringLiteral(" sec"));
    Form()->addRow(QStringLiteral("Wait"), m_wait);
    // The enum values serve as button ids, which Method and SetMethod rely on to convert between
    // the two.
    const QList<QPair<QString, int>> items{
        {QStringLiteral("&Forced"), int(ShutdownMethod::Forced)},
        {QStringLiteral("Deny new &transactions"), int(ShutdownMethod::DenyTransactions)},
        {QStringLiteral("Deny new &attachments"), int(ShutdownMethod::DenyAttachments)}};
    QGroupBox* group = ServiceWizard::MakeRadioGroup(QStringLiteral(" Shutdown Mode "), items, &m_methods, this);
    Form()->addRow(group);
}

ShutdownMethod TDBShutdownForm::Method() const
{
    // checkedId is -1 when no button is checked; qMax turns that into 0, so the cast gets no
    // negative value.
    return static_cast<ShutdownMethod>(qMax(0, m_methods->checkedId()));
}

void TDBShutdownForm::SetMethod(ShutdownMethod method)
{
    // The method must be one of the three listed in the constructor: button() gives null for an
    // unknown id.
    m_methods->button(int(method))->setChecked(true);
}

void TDBShutdownForm::ActionClick()
{
    // The program lets go of the database first; a window that ends its transaction first is
    // waited for, and one that the user keeps open stops the shutdown, which says so.
    model::TjxDatabase* database = Database();
    // Read before the disconnect, which would change the answer.
    const bool wasConnected = database->IsConnected();
    // Method and wait are taken at the click and captured by value. Their controls stay enabled
    // while the dialog waits, so reading them later could pick up a change made after the click.
    const ShutdownMethod method = Method();
    const int wait = m_wait->value();
    const auto shutDown = [this, method, wait] {
        runRequest([method, wait](const QString& path) { return ShutdownRequest(path, method, wait); });
    };
    setWaiting(true);
    ServiceWizard::DisconnectInProgram(database, this, [this, database, wasConnected, shutDown](bool disconnected) {
        // No request was started, yet requestFinished is still sent, so a listener waiting for the
        // end of the action gets one.
        if (!disconnected) {
            setWaiting(false);
            const QString said = QStringLiteral("The database \"%1\" stays connected: it was not shut down.")
                                     .arg(database->settings().alias);
            emit requestFinished(false, said);
            kito::ShowInfoMsg(said);
            return;
        }
        // A database the program did not have open leaves no file to wait for, so the request
        // starts at once.
        if (!wasConnected) {
            setWaiting(false);
            shutDown();
            return;
        }
        // The engine lets go of the file a moment after the program has: the shutdown waits for
        // that, or a shutdown that denies attachments would find the program's own still there.
        shell::WhenDatabaseFileFree(this, database->connectionSettings().connectionString, [this, shutDown] {
            // The wait must end before the request starts: runRequest disables the controls
            // itself, and a later setWaiting(false) would enable them again under the running
            // request.
            setWaiting(false);
            shutDown();
        });
    });
}

TDBStartForm::TDBStartForm(QWidget* parent)
    : DatabaseStateDialog(QStringLiteral("Bring Database Online"), QStringLiteral("&Online"), parent)
{
    setObjectName(QStringLiteral("DBStartForm"));
}

QString TDBShutdownForm::DoneText() const
{
    return QStringLiteral("The database \"%1\" is shut down.").arg(Database()->settings().alias);
}

QString TDBStartForm::DoneText() const
{
    return QStringLiteral("The database \"%1\" is online.").arg(Database()->settings().alias);
}

void TDBStartForm::ActionClick()
{
    // Nothing is disconnected or waited for here, so the request goes straight to the runner.
    runRequest([](const QString& path) { return OnlineRequest(path); });
}


void ShowShutdownDialog(model::TjxDatabase* database)
{
    ShowDatabaseDialog<TDBShutdownForm>(database);
}

void ShowBringOnlineDialog(model::TjxDatabase* database)
{
    ShowDatabaseDialog<TDBStartForm>(database);
}

} // namespace tools

/*
 * Builds a three-step validation wizard whose eight check boxes are read and written together as
 * one ValidationOptions value. ValidateClick checks the choice, opens the output and, if the
 * program itself holds the database open, asks to disconnect it before startValidation sends the
 * request. RunEnded then turns the outcome into report lines, using the options remembered at the
 * start of the run. The options page also opens the limbo list window, which works through a
 * service runner of its own.
 */
#include "TDBValidateForm.h"

#include "ShowDatabaseDialog.h"
#include "TLimboTransactionsForm.h"

#include "shell/ui/HelpContexts.h"
#include "shell/ui/ShellWindowServices.h"
#include "kito/ui/MessageBoxes.h"
#include "model/TjxDatabase.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace tools {

TDBValidateForm::TDBValidateForm(QWidget* parent)
    : DatabaseServiceWizard(QStringLiteral("Validation"), parent)
{
    setObjectName(QStringLiteral("DBValidateForm"));
    setWindowTitle(QStringLiteral("Database Validation"));
    resize(620, 420);
    AddStep(QStringLiteral("Select Database"), makeDatabasePage());
    AddStep(QStringLiteral("Validation Options"), makeOptionsPage());
    m_runStep = AddStep(QStringLiteral("Validation Results"), makeRunPage(QString()));
    FinishB()->setText(QStringLiteral("&Validate"));
    connect(FinishB(), &QPushButton::clicked, this, &TDBValidateForm::ValidateClick);
    SetStepIndex(0);
    UpdateActions();
    // The default tick was set before the boxes were connected, so no toggle has filled the
    // problem label yet; this call gives it its first state.
    showOptionsProblem();
}

QWidget* TDBValidateForm::makeOptionsPage()
{
    auto* page = new QWidget(this);
    auto* row = new QHBoxLayout(page);
    auto* options = new QGroupBox(QStringLiteral(" Options "), page);
    auto* boxes = new QVBoxLayout(options);
    m_limbo = AddOptionBox(boxes, "cbLimbo", QStringLiteral("Limbo Transactions"));
    m_check = AddOptionBox(boxes, "cbCheckDB", QStringLiteral("Check Database"));
    m_ignoreChecksum = AddOptionBox(boxes, "cbIgnoreChecksum", QStringLiteral("Ignore Checksum"));
    m_killShadows = AddOptionBox(boxes, "cbKillShadows", QStringLiteral("Kill Shadows"));
    m_mend = AddOptionBox(boxes, "cbMendDB", QStringLiteral("Mend Database"));
    m_sweep = AddOptionBox(boxes, "cbSweepDB", QStringLiteral("Sweep Database"));
    m_validate = AddOptionBox(boxes, "cbValidateDB", QStringLiteral("Validate Database"));
    m_full = AddOptionBox(boxes, "cbValidateFull", QStringLiteral("Validate Full"));
    m_validate->setChecked(true);
    m_problem = new QLabel(options);
    m_problem->setObjectName(QStringLiteral("OptionsProblemL"));
    m_problem->setWordWrap(true);
    m_problem->setStyleSheet(QStringLiteral("color: darkred"));
    boxes->addWidget(m_problem);
    // Connected only now that all eight boxes and the label exist: showOptionsProblem reads every
    // box through Options and writes to the label, so an earlier toggle would meet null pointers.
    for (QCheckBox* box : options->findChildren<QCheckBox*>())
        connect(box, &QCheckBox::toggled, this, &TDBValidateForm::showOptionsProblem);
    m_limboList = new QPushButton(QStringLiteral("Limbo &List..."), options);
    m_limboList->setObjectName(QStringLiteral("bLimboList"));
    m_limboList->setToolTip(QStringLiteral("List the database's limbo transactions, to commit or roll back chosen ones"));
    connect(m_limboList, &QPushButton::clicked, this, [this] { ShowLimboList(); });
    boxes->addWidget(m_limboList);
    boxes->addStretch();
    row->addWidget(options, 1);
    row->addWidget(makeOutputGroup(page), 1);
    return page;
}

ValidationOptions TDBValidateForm::Options() const
{
    return ValidationOptions{.limboTransactions = m_limbo->isChecked(),
                             .checkDatabase = m_check->isChecked(),
                             .ignoreChecksum = m_ignoreChecksum->isChecked(),
                             .killShadows = m_killShadows->isChecked(),
                             .mendDatabase = m_mend->isChecked(),
                             .sweepDatabase = m_sweep->isChecked(),
                             .validateDatabase = m_validate->isChecked(),
                             .validateFull = m_full->isChecked()};
}

// Each box that changes triggers showOptionsProblem, so the label passes through mixed states.
// Going from the opening state to limbo alone, it is first worked out for limbo plus validate,
// then for limbo alone; the last change leaves it matching the full set.
void TDBValidateForm::SetOptions(const ValidationOptions& options)
{
    m_limbo->setChecked(options.limboTransactions);
    m_check->setChecked(options.checkDatabase);
    m_ignoreChecksum->setChecked(options.ignoreChecksum);
    m_killShadows->setChecked(options.killShadows);
    m_mend->setChecked(options.mendDatabase);
    m_sweep->setChecked(options.sweepDatabase);
    m_validate->setChecked(options.validateDatabase);
    m_full->setChecked(options.validateFull);
}

// Only informs: the button stays enabled with a refused combination, and ValidateClick makes the
// same check again before it starts anything.
void TDBValidateForm::showOptionsProblem()
{
    const QString problem = ValidationOptionsProblem(Options());
    m_problem->setText(problem);
    m_problem->setVisible(!problem.isEmpty());
}

void TDBValidateForm::UpdateActions()
{
    // Waiting for the engine to release the file counts as busy too; otherwise a second click
    // could start another validation before the first has begun.
    if (FinishB())
        FinishB()->setEnabled(!isRunning() && !waitingForRelease());
    // Null until makeOptionsPage has built the button. It depends on the database alone, so the
    // limbo list can be opened during a run as well.
    if (m_limboList)
        m_limboList->setEnabled(Database() != nullptr);
}

TLimboTransactionsForm* TDBValidateForm::ShowLimboList()
{
    if (!Database())
        return nullptr;
    // The window deletes itself when closed, so the returned pointer must not be kept beyond that.
    // It is shown before Refresh so that the reading status, or a message about an unavailable
    // service, appears with the window already open.
    auto* form = new TLimboTransactionsForm(Database(), this);
    form->setAttribute(Qt::WA_DeleteOnClose);
    form->setWindowModality(Qt::WindowModal);
    form->show();
    form->Refresh();
    return form;
}

QString TDBValidateForm::StopUnavailableReason() const
{
    return QStringLiteral("A running validation cannot be stopped: a repair cut off halfway could leave the "
                          "database worse.");
}

void TDBValidateForm::ValidateClick()
{
    if (!Database() || isRunning() || waitingForRelease())
        return;
    // Refused here rather than by the server, with the reason instead of its bare message.
    if (const QString problem = ValidationOptionsProblem(Options()); !problem.isEmpty()) {
        // Comes before the output is cleared, so a refused combination leaves the previous report
        // in the memo.
        kito::ShowErrorMsg(problem);
        return;
    }
    OutputM()->clear();
    SetStepIndex(m_runStep);
    const QString path = ResolveServiceEndpoint(Database()->connectionSettings().connectionString).databasePath;
    // With the Required policy a false answer ends the attempt here, before the user is asked to
    // disconnect anything.
    if (!beginOutput(LogFilePolicy::Required, {path}))
        return;
    // One copy serves the question, the wait and the run: the callback below captures it by value,
    // so boxes changed during the wait do not alter what is sent.
    const ValidationOptions options = Options();
    // The server validates a database only while nobody else has it attached.
    if (ValidationNeedsSoleAttachment(options) && Database()->IsConnected()) {
        if (!kito::AskYesNo(QStringLiteral("The database %1 must be disconnected before it can be validated: the "
                                           "server validates only a database that no other connection has open.\n\n"
                                           "Disconnect it now?")
                                .arg(Database()->settings().alias))) {
            addLine(QStringLiteral("JX: Validation not started: the database is connected."));
            // Output has already begun at this point, so declining has to close it again although
            // no run took place.
            endWithoutRun();
            return;
        }
        // The engine lets go of the file a moment after the program has.
        startAfterDisconnect(Database(), QStringLiteral("Validation not started: the database stays connected."),
                             [this, options] { startValidation(options); });
        // The callback starts the validation later; falling through would send the request while
        // the database is still attached.
        return;
    }
    startValidation(options);
}

void TDBValidateForm::startValidation(const ValidationOptions& options)
{
    ServiceEndpoint endpoint;
    ServiceLogin login;
    if (!resolveTarget(endpoint, login))
        return;
    // Kept for RunEnded, which must describe what was actually sent and not what the boxes show by
    // then.
    m_runOptions = options;
    // The limbo listing answers with limbo items instead of text.
    startRun(login, ValidationRequest(endpoint.databasePath, options), nullptr,
             options == ValidationOptions{.limboTransactions = true});
}

void TDBValidateForm::RunEnded(ServiceRunner::Outcome outcome, const QString& message)
{
    // A completed run is reported here in full and does not reach the base class; every other
    // outcome does.
    if (outcome == ServiceRunner::Outcome::Completed) {
        for (const QString& line : ValidationReport(m_runOptions, linesRead()))
            addResultLine(QStringLiteral("JX: ") + line);
        return;
    }
    // Recognised by the wording of the server's message, in any letter case. With other wording
    // only this explanation is left out: the base class gets the outcome and message either way.
    if (message.contains(QLatin1String("secondary server attachments cannot validate"), Qt::CaseInsensitive))
        addResultLine(QStringLiteral("JX: Another connection has the database open (another program, or a window of this "
                               "one on another registration): the server validates only a database nobody else "
                               "has attached."));
    DatabaseServiceWizard::RunEnded(outcome, message);
}

void ShowValidateDialog(model::TjxDatabase* database)
{
    ShowDatabaseDialog<TDBValidateForm>(database);
}

} // namespace tools

/*
 * Builds a three-step wizard that collects backup files, a target and restore switches, then
 * passes a restore request to the service runner of its base class. The target is a typed file
 * name or a registered database, and the checked radio button decides which of the two is read. A
 * click goes through RestoreClick, perhaps by way of a disconnect, to runRestore, which resolves
 * the target, reports problems and starts the run; RunEnded receives the outcome. The pages must
 * exist before SetIntoExisting runs, because it uses widgets that the page makers create.
 */
#include "TRestoreDBForm.h"

#include "ShowDatabaseDialog.h"
#include "TBackRestFilesFrame.h"

#include "model/TjxDatabase.h"
#include "shell/Globals.h"
#include "shell/ui/HelpContexts.h"
#include "shell/ui/ShellWindowServices.h"
#include "tools/ServiceEndpoint.h"

#include "kito/ui/MessageBoxes.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

namespace tools {

namespace {

// The page-size choice; the first keeps the page size of the backup.
const QString AsInBackup = QStringLiteral("(as in backup)");

} // namespace

TRestoreDBForm::TRestoreDBForm(QWidget* parent)
    : ServiceWizard(QStringLiteral("Restore"), parent)
{
    setObjectName(QStringLiteral("RestoreDBForm"));
    shell::SetHelpContext(this, 960);
    setWindowTitle(QStringLiteral("Restore Database"));
    resize(620, 440);
    AddStep(QStringLiteral("Restore File"), makeFilePage());
    AddStep(QStringLiteral("Restore Options"), makeOptionsPage());
    // The step's index is kept so that RestoreClick can jump to the output page wherever the user
    // was when the button was pressed.
    m_runStep = AddStep(QStringLiteral("Run Restore"), makeRunPage(QString()));
    FinishB()->setText(QStringLiteral("&Restore"));
    connect(FinishB(), &QPushButton::clicked, this, &TRestoreDBForm::RestoreClick);
    // "New database" is already checked here, so no toggled signal has come; this direct call is
    // what first hides the database combo and sets the label.
    SetIntoExisting(false);
    SetStepIndex(0);
    UpdateActions();
}

QWidget* TRestoreDBForm::makeFilePage()
{
    auto* page = new QWidget(this);
    auto* layout = new QVBoxLayout(page);
    auto* into = new QGroupBox(QStringLiteral(" Restore into "), page);
    auto* radios = new QHBoxLayout(into);
    m_intoNew = new QRadioButton(QStringLiteral("New database"), into);
    m_intoExisting = new QRadioButton(QStringLiteral("Existing database"), into);
    m_intoNew->setChecked(true);
    radios->addWidget(m_intoNew);
    radios->addWidget(m_intoExisting);
    // Radio buttons with the same parent exclude each other, so this one signal covers both
    // directions: checking "New database" unchecks the other button and sends toggled(false).
    connect(m_intoExisting, &QRadioButton::toggled, this, &TRestoreDBForm::SetIntoExisting);
    layout->addWidget(into);

    auto* form = new QFormLayout;
    m_into = new QLabel(QStringLiteral("Database File"), page);
    m_into->setObjectName(QStringLiteral("lInto"));
    auto* target = new QWidget(page);
    auto* targetRow = new QHBoxLayout(target);
    targetRow->setContentsMargins(0, 0, 0, 0);
    // The edit goes to m_fileName, while the returned row widget is what SetIntoExisting shows or
    // hides.
    m_fileNameRow = SaveFileEdit(&m_fileName, QStringLiteral("FileNameE"),
                                 QStringLiteral("Interbase Database Files (*.gdb *.fdb)|*.gdb;*.fdb|All Files (*.*)|*.*"), QString(),
                                 target);
    m_databases = MakeDatabasesCombo(target);
    // A choice in the combo copies the login too, so it replaces whatever user name and password
    // were typed before.
    ConnectDatabaseChoice(m_databases, this, [this] { return m_database; },
                          [this](model::TjxDatabase* database) { SetDatabase(database, true); });
    targetRow->addWidget(m_fileNameRow);
    targetRow->addWidget(m_databases);
    form->addRow(m_into, target);
    m_userName = new QLineEdit(page);
    m_userName->setObjectName(QStringLiteral("eUserName"));
    m_password = new QLineEdit(page);
    m_password->setObjectName(QStringLiteral("ePassword"));
    m_password->setEchoMode(QLineEdit::Password);
    form->addRow(QStringLiteral("User Name"), m_userName);
    form->addRow(QStringLiteral("Password"), m_password);
    layout->addLayout(form);
    m_files = new TBackRestFilesFrame(page);
    m_files->SetFilesMode(1);
    m_files->AddFileRow();
    layout->addWidget(m_files, 1);
    return page;
}

QWidget* TRestoreDBForm::makeOptionsPage()
{
    auto* page = new QWidget(this);
    auto* row = new QHBoxLayout(page);
    auto* general = new QGroupBox(QStringLiteral(" General "), page);
    auto* boxes = new QVBoxLayout(general);
    m_deactivateIndexes = AddOptionBox(boxes, "cbDeactivateIndexes", QStringLiteral("Deactivate indexes"));
    m_noShadow = AddOptionBox(boxes, "cbNoShadow", QStringLiteral("Don't recreate shadow files"));
    m_noValidity = AddOptionBox(boxes, "cbNoValidity", QStringLiteral("Don't enforce validity conditions"));
    m_commitAfterTable = AddOptionBox(boxes, "cbCommitAfterTable", QStringLiteral("Commit after each table"));
    m_replaceExisting = AddOptionBox(boxes, "cbReplaceExisting", QStringLiteral("Replace existing database"));
    m_useAllSpace = AddOptionBox(boxes, "cbUseAllSpace", QStringLiteral("Use all space"));
    auto* size = new QFormLayout;
    m_pageSize = new QComboBox(general);
    m_pageSize->setObjectName(QStringLiteral("cbPageSize"));
    // Firebird 3 rounds smaller page sizes up to 4096, so they are not offered.
    m_pageSize->addItems({AsInBackup, QStringLiteral("4096"), QStringLiteral("8192"), QStringLiteral("16384")});
    size->addRow(QStringLiteral("Page size:"), m_pageSize);
    boxes->addLayout(size);
    boxes->addStretch();
    row->addWidget(general, 1);
    row->addWidget(makeOutputGroup(page), 1);
    return page;
}

// Runs both from the radio button's signal and from direct calls. SetIntoExisting(true) while "New
// database" is checked makes setChecked send toggled(true), which enters this method again; that
// inner call finds the button already in the wanted state, so the recursion ends there.
void TRestoreDBForm::SetIntoExisting(bool existing)
{
    if (m_intoExisting->isChecked() != existing)
        m_intoExisting->setChecked(existing);
    m_databases->setVisible(existing);
    m_fileNameRow->setVisible(!existing);
    // Disabling the box keeps its check mark, and Options() still reports it.
    m_replaceExisting->setEnabled(!existing);
    m_into->setText(existing ? QStringLiteral("Database") : QStringLiteral("Database File"));
}

// With a null database the login edits keep their text, even when copyLogin is true.
void TRestoreDBForm::SetDatabase(model::TjxDatabase* database, bool copyLogin)
{
    m_database = database;
    SelectDatabaseItem(m_databases, database);
    if (copyLogin && database) {
        const model::ConnectionSettings settings = database->connectionSettings();
        m_userName->setText(settings.userName);
        m_password->setText(settings.password);
    }
}

// Takes a snapshot of the switches as they stand at the call. The page size is passed on as the
// combo's visible text, so PageSizeChoice has to understand AsInBackup as well as the numbers.
RestoreOptions TRestoreDBForm::Options() const
{
    return RestoreOptions{.into = m_intoExisting->isChecked() ? RestoreInto::ExistingDatabase : RestoreInto::NewDatabase,
                          .deactivateIndexes = m_deactivateIndexes->isChecked(),
                          .noShadow = m_noShadow->isChecked(),
                          .noValidity = m_noValidity->isChecked(),
                          .commitAfterTable = m_commitAfterTable->isChecked(),
                          .replaceExisting = m_replaceExisting->isChecked(),
                          .useAllSpace = m_useAllSpace->isChecked(),
                          .pageSize = PageSizeChoice(m_pageSize->currentText())};
}

// Gives an empty string when "Existing database" is checked but no database is chosen. The typed
// name is trimmed, the registered connection string is taken as it is.
QString TRestoreDBForm::TargetText() const
{
    if (m_intoExisting->isChecked())
        return m_database ? m_database->connectionSettings().connectionString : QString();
    return m_fileName->text().trimmed();
}

// The null checks let this run before the file page has been built; until m_files is set, the
// button is left alone.
void TRestoreDBForm::UpdateActions()
{
    if (FinishB() && m_files)
        FinishB()->setEnabled(!isRunning() && !waitingForRelease());
}

QString TRestoreDBForm::StopUnavailableReason() const
{
    return QStringLiteral("A running restore cannot be stopped: the server keeps its database shut down until "
                          "the restore ends.");
}

// The question is the last operand of the condition, so it appears only for an existing target
// that is connected at that moment. The output is cleared and the run page shown beforehand, so
// messages from here on land in an empty memo.
void TRestoreDBForm::RestoreClick()
{
    if (isRunning() || waitingForRelease())
        return;
    OutputM()->clear();
    SetStepIndex(m_runStep);
    // Replacing a database this program has open fails at the server: offer to disconnect it.
    if (!(m_intoExisting->isChecked() && m_database && m_database->IsConnected()
          && kito::AskYesNo(QStringLiteral("The database is connected. Disconnect it before the restore?")))) {
        // A "No" to the question also leads here: the restore is then tried with the database
        // still connected.
        runRestore();
        return;
    }
    // The callback captures nothing but the form, so runRestore reads the target, files and login
    // from the widgets when it is called, not as they were at the click.
    startAfterDisconnect(m_database, QStringLiteral("Restore not started: the database stays connected."),
                         [this] { runRestore(); });
}

void TRestoreDBForm::runRestore()
{
    const ServiceEndpoint endpoint = ResolveServiceEndpoint(TargetText());
    const QStringList files = BackupFileRows(m_files->FileNames());
    // Output begins before the checks below, so that their failure line has somewhere to go. The
    // list is copied first because files must stay free of the target path for the request.
    beginOutput(LogFilePolicy::AnnounceAndGoOn, QStringList(files) << endpoint.databasePath);
    // A problem with the endpoint takes precedence over missing backup files; one reason at most
    // is reported.
    QString problem = endpoint.unavailableReason;
    if (problem.isEmpty() && files.isEmpty())
        problem = QStringLiteral("No backup file is given.");
    if (!problem.isEmpty()) {
        addLine(QStringLiteral("JX: Restore failed: ") + problem);
        // Output has already begun, so this early exit closes it before the message box holds up
        // the method.
        endWithoutRun();
        kito::ShowErrorMsg(problem);
        return;
    }
    // Kept in a member because RunEnded needs it after the local endpoint is gone.
    m_serverCaption = endpoint.serverCaption;
    // The login comes from the edits, so a user name typed over the one copied from the database
    // is what counts.
    const ServiceLogin login{endpoint.host, m_userName->text(), m_password->text()};
    const RestoreOptions options = Options();
    // The database is restored beside its target and takes its place once the restore is whole;
    // a failed restore leaves the target as it was.
    const StagedTarget staged(StagedTarget::Kind::Database, endpoint, endpoint.databasePath, options.replaces(), files);
    // The staged target can force verbose output even when the user left the box unchecked.
    const bool verbose = VerboseBox()->isChecked() || staged.needsVerboseOutput();
    // A staged restore, or one toward a name that leads nowhere yet, writes a new file: it never
    // drops what it would replace.
    startRun(login,
             [files, options, verbose](const StagedTarget& target) {
                 // The path is asked of the target passed in, not taken from
                 // endpoint.databasePath, since a staged restore writes to a different file first.
                 // The captures are copies, so the lambda does not depend on the locals of
                 // runRestore.
                 return RestoreRequest(files, target.writtenPath(),
                                       target.writesNewFile() ? options.intoNewFile() : options, verbose);
             },
             std::nullopt, staged);
}

// A failed attach is handled here in full, without the base class: the message passed in gives way
// to a fixed text that names the server. Other outcomes go to the base class unchanged.
void TRestoreDBForm::RunEnded(ServiceRunner::Outcome outcome, const QString& message)
{
    if (outcome != ServiceRunner::Outcome::AttachFailed) {
        ServiceWizard::RunEnded(outcome, message);
        return;
    }
    addLine(QStringLiteral("JX: Service Manager is unavailable. Cannot start restore."));
    kito::ShowInfoMsg(QStringLiteral("Sorry, but Service Manager is unavailable on server [") + m_serverCaption
                      + QStringLiteral("]."));
}

void ShowRestoreDialog(model::TjxDatabase* database)
{
    // A given database leaves the login edits empty; the one in use brings its login along.
    ShowDatabaseDialog<TRestoreDBForm>(database, [given = database != nullptr](TRestoreDBForm& form,
                                                                               model::TjxDatabase* chosen) {
        form.SetDatabase(chosen, !given);
    });
}

} // namespace tools

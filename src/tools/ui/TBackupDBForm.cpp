/*
 * Gathers a database, a target file and options in wizard steps, then starts a backup through the
 * server's services interface. A new database or file name runs UpdateActions, which asks
 * MissingForBackup what is lacking and sets the button and the run page to match. BackupClick
 * makes the same check again, resolves the connection string into host and database path, stages
 * the target file and hands everything to startRun of the ServiceWizard base.
 */
#include "TBackupDBForm.h"

#include "ShowDatabaseDialog.h"

#include "model/TjxDatabase.h"
#include "shell/Globals.h"
#include "shell/ui/HelpContexts.h"
#include "shell/ui/ShellWindowServices.h"
#include "tools/ServiceEndpoint.h"

#include "kito/ui/MessageBoxes.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace tools {

TBackupDBForm::TBackupDBForm(QWidget* parent)
    : ServiceWizard(QStringLiteral("Backup"), parent)
{
    setObjectName(QStringLiteral("BackupDBForm"));
    shell::SetHelpContext(this, 950);
    setWindowTitle(QStringLiteral("Backup Database"));
    resize(620, 420);
    AddStep(QStringLiteral("Backup File"), makeFilePage());
    AddStep(QStringLiteral("Backup Options"), makeOptionsPage());
    m_runStep = AddStep(QStringLiteral("Run Backup"), makeRunPage(QString()));
    FinishB()->setText(QStringLiteral("&Backup"));
    connect(FinishB(), &QPushButton::clicked, this, &TBackupDBForm::BackupClick);
    // Has to follow the AddStep calls, because m_fileName is null until makeFilePage has run.
    connect(m_fileName, &QLineEdit::textChanged, this, &TBackupDBForm::UpdateActions);
    SetStepIndex(0);
    UpdateActions();
}

QWidget* TBackupDBForm::makeFilePage()
{
    auto* page = new QWidget(this);
    auto* form = new QFormLayout(page);
    m_databases = MakeDatabasesCombo(page);
    // The first callback reads the present database. The second goes through SetDatabase rather
    // than setting the field, so that the button and the run page follow the choice.
    ConnectDatabaseChoice(m_databases, this, [this] { return m_database; },
                          [this](model::TjxDatabase* database) { SetDatabase(database); });
    form->addRow(QStringLiteral("Database"), m_databases);
    form->addRow(QStringLiteral("Backup File Name"),
                 SaveFileEdit(&m_fileName, QStringLiteral("FileNameE"),
                              QStringLiteral("Interbase Backup Files (*.gbk)|*.gbk|All Files (*.*)|*.*"), QStringLiteral("gbk"),
                              page));
    return page;
}

QWidget* TBackupDBForm::makeOptionsPage()
{
    auto* page = new QWidget(this);
    auto* row = new QHBoxLayout(page);
    auto* general = new QGroupBox(QStringLiteral(" General "), page);
    auto* boxes = new QVBoxLayout(general);
    m_ignoreChecksums = AddOptionBox(boxes, "cbIgnoreCheckSum", QStringLiteral("Ignore check sum"));
    m_ignoreLimbo = AddOptionBox(boxes, "cbIgnoreLimbo", QStringLiteral("Ignore transaction in &Limbo"));
    m_metadataOnly = AddOptionBox(boxes, "cbMetadataOnly", QStringLiteral("Backup &Metadata only"));
    m_garbage = AddOptionBox(boxes, "cbGarbage", QStringLiteral("&Garbage collection"), true);
    m_oldMetadata = AddOptionBox(boxes, "cbOldMetaDescription", QStringLiteral("&Old metadata description"));
    m_convertToTables = AddOptionBox(boxes, "cbConvertToTables", QStringLiteral("Convert to &Tables"));
    auto* format = new QFormLayout;
    m_format = new QComboBox(general);
    m_format->setObjectName(QStringLiteral("cbFormat"));
    m_format->addItems({QStringLiteral("Transportable"), QStringLiteral("Non-Transportable")});
    format->addRow(QStringLiteral("&Format"), m_format);
    boxes->addLayout(format);
    boxes->addStretch();
    row->addWidget(general, 1);
    row->addWidget(makeOutputGroup(page), 1);
    return page;
}

void TBackupDBForm::SetDatabase(model::TjxDatabase* database)
{
    m_database = database;
    UpdateActions();
}

// The format is read by position: index 1 is "Non-Transportable" in the order makeOptionsPage adds
// the items, so reordering them would change what is requested.
BackupOptions TBackupDBForm::Options() const
{
    return BackupOptions{.ignoreChecksums = m_ignoreChecksums->isChecked(),
                         .ignoreLimbo = m_ignoreLimbo->isChecked(),
                         .metadataOnly = m_metadataOnly->isChecked(),
                         .garbageCollection = m_garbage->isChecked(),
                         .oldMetadataDescription = m_oldMetadata->isChecked(),
                         .nonTransportable = m_format->currentIndex() == 1,
                         .convertToTables = m_convertToTables->isChecked()};
}

bool TBackupDBForm::CanBackup() const
{
    return !isRunning() && MissingForBackup().isEmpty();
}

// Reports one reason at a time, in the order of the steps: with neither database nor file it names
// the database. The null check must stay first, since the later ones use the pointer, and the
// server is asked only when both choices are made. A file name of blanks counts as none.
QString TBackupDBForm::MissingForBackup() const
{
    if (!m_database)
        return QStringLiteral("No database is chosen: choose it on the step \"Backup File\".");
    if (m_fileName->text().trimmed().isEmpty())
        return QStringLiteral("No backup file name is given: type it on the step \"Backup File\".");
    // The probe's answer is remembered by the connection, so asking again costs nothing.
    if (!m_database->connection().ServicesAvailable())
        return QStringLiteral("The server of %1 does not answer the services interface: it cannot back it up.")
            .arg(m_database->settings().alias);
    return {};
}

void TBackupDBForm::UpdateActions()
{
    // The file page connects the database choice before it creates the file-name line, so a call
    // through SetDatabase may come while m_fileName is still null.
    if (!FinishB() || !m_fileName)
        return;
    const QString missing = MissingForBackup();
    FinishB()->setEnabled(!isRunning() && missing.isEmpty());
    FinishB()->setToolTip(missing);
    // After the first run has begun the memo belongs to the server's output, and m_runBegun is not
    // reset in this class, so the hint does not replace that output.
    if (!m_runBegun)
        OutputM()->setPlainText(missing.isEmpty()
                                    ? QStringLiteral("All options for backup are set.  Press \"Backup\" to start.")
                                    : missing);
}

// Checks the rule itself instead of relying on the disabled button, as the method is public and
// can be called directly.
void TBackupDBForm::BackupClick()
{
    if (!CanBackup())
        return;
    // Set before the step changes and output begins, so that an UpdateActions from here on leaves
    // the memo alone.
    m_runBegun = true;
    SetStepIndex(m_runStep);
    const model::ConnectionSettings settings = m_database->connectionSettings();
    const ServiceEndpoint endpoint = ResolveServiceEndpoint(settings.connectionString);
    beginOutput(LogFilePolicy::AnnounceAndGoOn, {endpoint.databasePath, m_fileName->text().trimmed()});
    // Tested only after beginOutput so that the reason also lands in the output, not just in the
    // message box. This path must call endWithoutRun, because no run follows to end the output.
    if (!endpoint.unavailableReason.isEmpty()) {
        addLine(QStringLiteral("JX: Backup failed: ") + endpoint.unavailableReason);
        endWithoutRun();
        kito::ShowErrorMsg(endpoint.unavailableReason);
        return;
    }
    const ServiceLogin login{endpoint.host, settings.userName, settings.password};
    // The backup is written beside the file and takes its name once it is whole.
    const StagedTarget staged(StagedTarget::Kind::BackupFile, endpoint, m_fileName->text().trimmed(), true,
                              {endpoint.databasePath});
    // Stopping takes the whole connection string, whereas the login above needs only the host.
    const StopTarget stop{settings.connectionString, settings.userName, settings.password};
    // The options, the verbose choice and the path are captured by value now, so changing the
    // boxes later does not alter this run's request. The request names target.writtenPath() and
    // not the typed name, which the file gets only at the end.
    startRun(login,
             [database = endpoint.databasePath, options = Options(), verbose = VerboseBox()->isChecked()](
                 const StagedTarget& target) { return BackupRequest(database, target.writtenPath(), options, verbose); },
             stop, staged);
}

void ShowBackupDialog(model::TjxDatabase* database)
{
    ShowDatabaseDialog<TBackupDBForm>(database);
}

} // namespace tools

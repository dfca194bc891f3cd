/*
 * Gives wizard windows the common course of a service run: the database is disconnected, its file
 * becomes free, the target file is settled, and the runner starts. Lines from the runner go
 * through the output object, which decides whether the memo shows them, until onFinished() writes
 * the outcome and closes the log. A start given up on the way ends in endWithoutRun() instead.
 * Several steps answer later through callbacks; m_waitingForRelease is set during these waits, and
 * updateRunControls() brings the buttons in line when a wait or a run begins or ends.
 */
#include "ServiceWizard.h"

#include "kito/BackgroundWork.h"
#include "kito/ui/MessageBoxes.h"
#include "kito/ui/TkitoFilenameEdit.h"
#include "kito/ui/TkitoImageComboBox.h"
#include "model/DatabaseLogin.h"
#include "model/ServicesDatabases.h"
#include "model/TjxDatabase.h"
#include "shell/FileRelease.h"
#include "shell/Globals.h"
#include "shell/TExplorerObject.h"
#include "shell/ui/ExplorerForm.h" // TInspectorForm
#include "shell/ui/ExplorerViewModel.h"
#include "shell/ui/ShellWindowServices.h"

#include <QApplication>
#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QFutureWatcher>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPointer>
#include <QProgressBar>
#include <QRadioButton>
#include <QPushButton>
#include <QScrollBar>
#include <QTime>
#include <QTimer>
#include <QVBoxLayout>
#include <utility>

namespace tools {

ServiceWizard::ServiceWizard(const QString& operation, QWidget* parent)
    : shell::TJXExpertForm(parent)
    , m_operation(operation)
{
    // Each line is counted, also when route() returns nothing for the memo to show.
    connect(&m_runner, &ServiceRunner::lineRead, this, [this](const QString& line) {
        ++m_linesRead;
        if (const std::optional<QString> shown = m_output.route(line))
            addLine(*shown);
    });
    connect(&m_runner, &ServiceRunner::finished, this, &ServiceWizard::onFinished);
    // What became of the staged file is always shown, whatever the output mode, after the line
    // that gives the run's outcome.
    connect(&m_runner, &ServiceRunner::noteRead, this, [this](const QString& note) { m_notes << note; });
    connect(&m_runner, &ServiceRunner::stopFailed, this,
            [this](const QString& message) { addLine(QStringLiteral("JX: Cannot stop: ") + message); });
}

ServiceWizard::~ServiceWizard()
{
    // A window that goes away during a run may not live to see onFinished(), so the output is
    // ended here as well.
    m_output.end();
}

QWidget* ServiceWizard::SaveFileEdit(QLineEdit** edit, const QString& objectName, const QString& filter,
                                     const QString& defaultSuffix, QWidget* parent)
{
    auto* box = new kito::TkitoFilenameEdit(parent);
    box->setObjectName(objectName);
    box->SetKind(kito::TkitoDialogKind::sdSave);
    box->Filter = filter;
    box->DefaultExt = defaultSuffix;
    *edit = box;
    // The caller lays out the returned row, which holds the edit and its side button, and reads
    // the file name from the edit handed out through `edit`.
    return kito::SideButtonRow(box, parent);
}

QComboBox* ServiceWizard::MakeDatabasesCombo(QWidget* parent)
{
    QComboBox* combo = shell::NewDatabaseCombo(parent);
    combo->setObjectName(QStringLiteral("cbDatabases"));
    for (const model::ServicesDatabaseItem& item : model::FillServicesDatabases(shell::RegisteredDatabases()))
        shell::AddDatabaseToCombo(combo, item.caption, item.database);
    // Nothing is chosen in advance, so the first database comes from the user or from
    // SelectDatabaseItem().
    combo->setCurrentIndex(-1);
    return combo;
}

QGroupBox* ServiceWizard::MakeRadioGroup(const QString& title, const QList<QPair<QString, int>>& items,
                                         QButtonGroup** buttons, QWidget* parent)
{
    auto* group = new QGroupBox(title, parent);
    auto* radios = new QVBoxLayout(group);
    *buttons = new QButtonGroup(group);
    for (const auto& [caption, id] : items) {
        auto* radio = new QRadioButton(caption, group);
        (*buttons)->addButton(radio, id);
        radios->addWidget(radio);
    }
    // The first item starts checked, so a group that has items has a choice from the beginning.
    // The ids are the caller's numbers, not positions.
    if (!items.isEmpty())
        (*buttons)->button(items.first().second)->setChecked(true);
    return group;
}

namespace {

// Makes a single attempt and does not wait. A database that is not connected counts as success,
// which lets DisconnectInProgram() simply call this again after a wait.
bool disconnectOnce(model::TjxDatabase* database)
{
    if (!database->IsConnected())
        return true;
    auto* explorer = qobject_cast<shell::TInspectorForm*>(shell::ExplorerWidget());
    if (explorer)
        return explorer->DisconnectDatabase(database, true);
    // Without an explorer the database's windows still close first, and one may refuse.
    if (!database->CloseWindowsForDisconnect())
        return false;
    return database->Disconnect(true);
}

} // namespace

// Calls `then` with the result, either before returning or later, when a window still has a
// transaction to end. If `context` is destroyed during such a wait, `then` is not called at all.
void ServiceWizard::DisconnectInProgram(model::TjxDatabase* database, QObject* context, std::function<void(bool)> then)
{
    if (disconnectOnce(database)) {
        then(true);
        return;
    }
    if (!database->DisconnectWaits()) {
        then(false);
        return;
    }
    // The disconnect goes on once the window has ended its transaction, and the command with it.
    QPointer<QObject> alive(context);
    // The whole attempt is repeated, not just continued, because another window may refuse or ask
    // for a wait in its turn.
    database->WhenWaitedWindowCloses([database, alive, then] {
        if (alive)
            DisconnectInProgram(database, alive, then);
    });
    database->WhenWaitedWindowStays([alive, then] {
        if (alive)
            then(false);
    });
}

void ServiceWizard::ConnectDatabaseChoice(QComboBox* combo, QObject* context,
                                          std::function<model::TjxDatabase*()> current,
                                          std::function<void(model::TjxDatabase*)> choose)
{
    QObject::connect(combo, &QComboBox::activated, context, [combo, context, current, choose](int index) {
        model::TjxDatabase* database = shell::DatabaseOfComboItem(combo, index);
        // An item without a database, a connected database and one whose login is ready are chosen
        // at once; the others need the login first, and that answer may come later.
        if (!database || database->IsConnected() || model::LoginReady(*database)) {
            choose(database);
            return;
        }
        auto* explorer = qobject_cast<shell::TInspectorForm*>(shell::ExplorerWidget());
        QPointer<QObject> alive(context);
        model::PrepareLogin(*database, explorer ? explorer->loginPrompt() : nullptr,
                            [alive, combo, database, current, choose](bool ready) {
                                if (!alive)
                                    return;
                                if (!ready) {
                                    // The combo already shows the refused database, so it is set
                                    // back to the one in use. current() is asked now, not when the
                                    // user made the choice.
                                    SelectDatabaseItem(combo, current());
                                    return;
                                }
                                // The services probe is asked again with the login now known.
                                if (!database->IsConnected())
                                    database->connection().setSettings(database->connectionSettings());
                                choose(database);
                            });
    });
}

void ServiceWizard::SelectDatabaseItem(QComboBox* combo, model::TjxDatabase* database)
{
    // A null database ends the loop before its first step, so -1 remains and the combo shows no
    // selection.
    int index = -1;
    for (int i = 0; i < combo->count() && database; ++i)
        if (shell::DatabaseOfComboItem(combo, i) == database)
            index = i;
    combo->setCurrentIndex(index);
}

QCheckBox* ServiceWizard::AddOptionBox(QLayout* layout, const char* name, const QString& caption, bool checked)
{
    auto* box = new QCheckBox(caption);
    box->setObjectName(QString::fromLatin1(name));
    box->setChecked(checked);
    layout->addWidget(box);
    return box;
}

QGroupBox* ServiceWizard::makeOutputGroup(QWidget* parent)
{
    auto* group = new QGroupBox(QStringLiteral(" Output "), parent);
    auto* layout = new QVBoxLayout(group);
    m_verbose = new QCheckBox(QStringLiteral("&Verbose"), group);
    m_verbose->setObjectName(QStringLiteral("cbVerbose"));
    m_verbose->setChecked(true);
    m_verboseOutput = new QComboBox(group);
    m_verboseOutput->setObjectName(QStringLiteral("cbVerboseOutput"));
    m_verboseOutput->addItems({QStringLiteral("To Screen"), QStringLiteral("To File")});
    m_verboseFileRow = SaveFileEdit(&m_verboseFile, QStringLiteral("feVerboseFile"),
                                    QStringLiteral("Text Files (*.txt)|*.txt|All Files (*.*)|*.*"), QStringLiteral("txt"), group);
    layout->addWidget(m_verbose);
    layout->addWidget(m_verboseOutput);
    layout->addWidget(m_verboseFileRow);
    layout->addStretch();
    // Connected only after the initial values are set: updateOutputControls() uses the file row
    // too, which does not exist yet when the check box and the combo are filled. The direct call
    // below then sets the first state.
    connect(m_verbose, &QCheckBox::toggled, this, &ServiceWizard::updateOutputControls);
    connect(m_verboseOutput, &QComboBox::currentIndexChanged, this, &ServiceWizard::updateOutputControls);
    updateOutputControls();
    return group;
}

void ServiceWizard::updateOutputControls()
{
    m_verboseOutput->setEnabled(m_verbose->isChecked());
    // Index 1 is "To File". The whole row is hidden, so the side button goes with the edit.
    m_verboseFileRow->setVisible(m_verbose->isChecked() && m_verboseOutput->currentIndex() == 1);
}

QWidget* ServiceWizard::makeRunPage(const QString& firstLine)
{
    auto* page = new QWidget(this);
    auto* layout = new QVBoxLayout(page);
    layout->setContentsMargins(0, 0, 0, 0);
    m_memo = new QPlainTextEdit(page);
    m_memo->setObjectName(QStringLiteral("OutputM"));
    m_memo->setReadOnly(true);
    m_memo->setLineWrapMode(QPlainTextEdit::NoWrap);
    m_memo->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    if (!firstLine.isEmpty())
        m_memo->appendPlainText(firstLine);
    layout->addWidget(m_memo, 1);
    auto* status = new QHBoxLayout;
    m_busy = new QProgressBar(page);
    m_busy->setObjectName(QStringLiteral("BusyBar"));
    m_busy->setRange(0, 1);
    m_busy->setValue(0);
    m_busy->setTextVisible(false);
    m_elapsedLabel = new QLabel(page);
    m_elapsedLabel->setObjectName(QStringLiteral("ElapsedL"));
    m_stop = new QPushButton(QStringLiteral("&Stop"), page);
    m_stop->setObjectName(QStringLiteral("StopB"));
    status->addWidget(m_busy, 1);
    status->addWidget(m_elapsedLabel);
    status->addWidget(m_stop);
    layout->addLayout(status);
    m_tick = new QTimer(this);
    m_tick->setInterval(500);
    connect(m_tick, &QTimer::timeout, this, [this] {
        // Shows the elapsed milliseconds as a time of day: 3,725,000 ms gives 01:02:05. QTime
        // wraps at midnight, so after 24 hours the display starts at 00:00:00 again.
        m_elapsedLabel->setText(QTime(0, 0).addMSecs(int(m_elapsed.elapsed())).toString(QStringLiteral("HH:mm:ss")));
    });
    connect(m_stop, &QPushButton::clicked, this, [this] {
        // Asked again at the click, because the run may have changed since the button was last
        // updated. The button is then disabled, so one run is not told to stop twice.
        if (m_runner.canStop()) {
            addLine(QStringLiteral("JX: Stopping ") + m_operation.toLower());
            m_runner.stop();
            m_stop->setEnabled(false);
        }
    });
    updateRunControls();
    return page;
}

void ServiceWizard::startOnceReleased(const QString& connectionString, std::function<void()> start)
{
    m_waitingForRelease = true;
    updateRunControls();
    shell::WhenDatabaseFileFree(
        this, connectionString,
        [this, start = std::move(start)] {
            // Lowered before start() is called, so that the controls no longer count the window as
            // waiting when the run sets them.
            m_waitingForRelease = false;
            updateRunControls();
            start();
        },
        [this] { addLine(QStringLiteral("JX: Waiting for the engine to let go of the database")); });
}

void ServiceWizard::startAfterDisconnect(model::TjxDatabase* database, const QString& notStarted,
                                         std::function<void()> start)
{
    m_waitingForRelease = true;
    updateRunControls();
    // Taken before the disconnect, so the wait for the file needs only this string and not the
    // database object.
    const QString connectionString = database->connectionSettings().connectionString;
    // Shared, because the answer may come inside the call below or long after this method has
    // returned, when a plain local would be gone. Still false after the call means that windows
    // are being waited for, and the memo says so.
    auto answered = std::make_shared<bool>(false);
    DisconnectInProgram(database, this, [this, answered, connectionString, notStarted, start](bool disconnected) {
        *answered = true;
        m_waitingForRelease = false;
        updateRunControls();
        if (!disconnected) {
            addLine(QStringLiteral("JX: ") + notStarted);
            endWithoutRun();
            return;
        }
        startOnceReleased(connectionString, start);
    });
    if (!*answered)
        addLine(QStringLiteral("JX: Waiting for the database's windows to end their transactions"));
}

void ServiceWizard::addLine(const QString& line)
{
    m_memo->appendPlainText(line);
    // appendPlainText() follows the text only when the view is already at the bottom; this brings
    // the newest line into view even after the user has scrolled up.
    m_memo->verticalScrollBar()->setValue(m_memo->verticalScrollBar()->maximum());
}

void ServiceWizard::addResultLine(const QString& line)
{
    // A result line is shown in the memo whatever the output mode. What record() has to say about
    // it comes first.
    if (const QString note = m_output.record(line); !note.isEmpty())
        addLine(note);
    addLine(line);
}

void ServiceWizard::addNotes()
{
    // Emptied before the lines are written, so the repeated calls from RunEnded() and onFinished()
    // show a note once.
    for (const QString& note : std::exchange(m_notes, {}))
        addLine(note);
}

bool ServiceWizard::beginOutput(LogFilePolicy policy, const QStringList& runFiles)
{
    // A wizard that did not call makeOutputGroup() has no such controls, and its lines go to the
    // screen.
    if (!m_verbose) {
        m_output.begin(OutputMode::Screen, QString());
        return true;
    }
    const OutputMode mode = ChooseOutputMode(m_verbose->isChecked(), m_verboseOutput->currentIndex() == 1,
                                             m_verboseFile->text(), m_lastMode);
    m_lastMode = mode;
    const QStringList lines = m_output.begin(mode, m_verboseFile->text(), runFiles);
    // This policy reports what the output said and lets the run go on, even if the log could not
    // be opened. The other one gives the run up when a file was asked for and the output did not
    // end up in file mode.
    if (policy == LogFilePolicy::AnnounceAndGoOn) {
        for (const QString& line : lines)
            addLine(line);
        return true;
    }
    if (mode == OutputMode::File && m_output.mode() != OutputMode::File) {
        m_output.end();
        // The reason is the last line of the output's answer.
        kito::ShowErrorMsg(QStringLiteral("Can't create log file %1: %2").arg(m_verboseFile->text().trimmed(), lines.last().mid(4)));
        return false;
    }
    return true;
}

void ServiceWizard::startRun(const ServiceLogin& login, const fb::ParameterBlock& request, const StopTarget* stopTarget,
                             bool listsLimbo)
{
    addLine(QStringLiteral("JX: Starting ") + m_operation.toLower());
    m_linesRead = 0;
    // When the runner answers false, runStarted() is skipped, so there is no busy cursor or clock
    // to undo.
    if (listsLimbo ? m_runner.startLimboList(login, request) : m_runner.start(login, request, stopTarget))
        runStarted();
}

void ServiceWizard::startRun(const ServiceLogin& login, RequestFor request, const std::optional<StopTarget>& stopTarget,
                             StagedTarget staged)
{
    addLine(QStringLiteral("JX: Starting ") + m_operation.toLower());
    for (const QString& note : staged.leftoverNotes())
        addLine(note);
    if (!staged.needsResolving()) {
        startStaged(login, request, stopTarget, std::move(staged));
        return;
    }
    // The server is asked which file the name stands for; meanwhile no other run starts.
    addLine(QStringLiteral("JX: Asking %1 which file %2 stands for")
                .arg(login.host.isEmpty() ? QStringLiteral("the database engine") : login.host, staged.target()));
    m_waitingForRelease = true;
    updateRunControls();
    auto* watcher = new QFutureWatcher<StagedTarget>(this);
    // Remembers how many notes are already in the memo. If 2 were shown and 3 are there after
    // resolving, mid(2) adds just the third.
    const qsizetype shown = staged.leftoverNotes().size();
    connect(watcher, &QFutureWatcher<StagedTarget>::finished, this, [this, watcher, login, request, stopTarget, shown] {
        watcher->deleteLater();
        m_waitingForRelease = false;
        updateRunControls();
        // The background work may end without delivering a result, and result() must not be called
        // then.
        if (watcher->future().resultCount() == 0) {
            addResultLine(QStringLiteral("JX: %1 failed: the server could not be asked about the file.").arg(m_operation));
            endWithoutRun();
            return;
        }
        const StagedTarget resolved = watcher->future().result();
        if (!resolved.localFile().isEmpty())
            addLine(QStringLiteral("JX: %1 stands for %2").arg(resolved.target(), resolved.localFile()));
        // What killed runs left beside the file it stands for, dealt with now.
        for (const QString& note : resolved.leftoverNotes().mid(shown))
            addLine(note);
        startStaged(login, request, stopTarget, resolved);
    });
    // Given to the watcher after the signal is connected, so a quick finish is not missed. The
    // worker resolves its own copy of the target and touches no widget.
    watcher->setFuture(kito::runInBackground<StagedTarget>([staged, login](QPromise<StagedTarget>& promise) mutable {
        staged.resolve(login);
        promise.addResult(std::move(staged));
    }));
}

void ServiceWizard::startStaged(const ServiceLogin& login, const RequestFor& request,
                                const std::optional<StopTarget>& stopTarget, StagedTarget staged)
{
    // A file that cannot be kept until the new one is whole is written over only when the user
    // says so; Enter does not say it.
    if (const QString question = staged.inPlaceQuestion(); !question.isEmpty()) {
        // An answer other than Yes ends the start here, before the runner is called, so the target
        // is not touched.
        if (kito::KtMessageDlgDefault(question, kito::MsgDlgType::Confirmation,
                                      kito::MsgDlgBtn::Yes | kito::MsgDlgBtn::No, kito::MsgDlgBtn::No)
            != kito::ModalResult::Yes) {
            addResultLine(QStringLiteral("JX: %1 not started; %2 is left as it was.").arg(m_operation, staged.target()));
            endWithoutRun();
            return;
        }
        // Must come before request(staged) below, which builds the request from the target as it
        // then stands.
        staged.allowInPlace();
        addLine(QStringLiteral("JX: Writing over %1 in place").arg(staged.target()));
    }
    // A run refused before it starts writes nothing (the runner says why).
    if (staged.isStaged() && staged.refusal().isEmpty())
        addLine(QStringLiteral("JX: Writing %1 until the %2 is complete").arg(staged.writtenPath(), m_operation.toLower()));
    m_linesRead = 0;
    // The request is built only here, because the file to write is not settled until the name is
    // resolved and the question about writing in place is answered.
    if (m_runner.start(login, request(staged), stopTarget ? &*stopTarget : nullptr, staged))
        runStarted();
}

void ServiceWizard::runStarted()
{
    // Override cursors stack up, and onFinished() takes off one, so this must run once for each
    // started run.
    QApplication::setOverrideCursor(Qt::BusyCursor);
    m_elapsed.start();
    m_elapsedLabel->setText(QStringLiteral("00:00:00"));
    m_tick->start();
    updateRunControls();
}

// Ends the output of a run that did not start. No runFinished is emitted, as that belongs to runs
// the runner finished.
void ServiceWizard::endWithoutRun()
{
    m_output.end();
    FirstB()->setText(QStringLiteral("&Close"));
}

void ServiceWizard::onFinished(ServiceRunner::Outcome outcome, const QString& message)
{
    m_tick->stop();
    m_elapsedLabel->setText(QTime(0, 0).addMSecs(int(m_elapsed.elapsed())).toString(QStringLiteral("HH:mm:ss")));
    QApplication::restoreOverrideCursor();
    FirstB()->setText(QStringLiteral("&Close"));
    updateRunControls();
    if (outcome == ServiceRunner::Outcome::Completed) {
        // A completed run gets its line before RunEnded(); the lines for a stopped or failed run
        // are written inside it.
        addResultLine(QStringLiteral("JX: ") + m_operation + QStringLiteral(" completed"));
        addNotes();
    }
    RunEnded(outcome, message);
    // Writes what RunEnded() left over; notes it has already shown are gone from the list.
    addNotes();
    // The log holds the outcome and the report that follow the server's lines.
    m_output.end();
    emit runFinished(outcome, message);
}

void ServiceWizard::RunEnded(ServiceRunner::Outcome outcome, const QString& message)
{
    if (outcome == ServiceRunner::Outcome::Completed)
        return;
    // A stop is what the user asked for: said as such, with what became of the file, and no error.
    if (outcome == ServiceRunner::Outcome::Stopped) {
        addResultLine(QStringLiteral("JX: ") + m_operation + QStringLiteral(" stopped"));
        addNotes();
        return;
    }
    addResultLine(QStringLiteral("JX: ") + m_operation + QStringLiteral(" failed: ") + message);
    // The notes are in the memo before the message box opens, so the user can read what became of
    // the file behind it.
    addNotes();
    kito::ShowErrorMsg(message);
}

QString ServiceWizard::StopUnavailableReason() const
{
    return {};
}

void ServiceWizard::updateRunControls()
{
    const bool running = m_runner.isRunning();
    // A range of 0 to 0 makes Qt show a moving busy bar, since the server gives no share of work
    // done; 0 to 1 sets it at rest again.
    m_busy->setRange(0, running ? 0 : 1);
    m_stop->setEnabled(running && m_runner.canStop());
    const QString reason = StopUnavailableReason();
    // The reason is shown only while a run goes on that cannot be stopped; an idle window needs no
    // explanation for its disabled button.
    m_stop->setToolTip(running && !m_runner.canStop() ? reason : QString());
    UpdateActions();
}

QString ServiceWizard::runningWork() const
{
    // Empty when nothing runs. An operation named "Backup" would give "The backup".
    return m_runner.isRunning() ? QStringLiteral("The %1").arg(m_operation.toLower()) : QString();
}

QString ServiceWizard::stopForClose()
{
    // An empty answer means that nothing was stopped: either no run is going on, or it cannot be
    // stopped and goes on.
    if (!m_runner.isRunning() || !m_runner.canStop())
        return {};
    m_runner.stop();
    return QStringLiteral("The %1 was stopped.").arg(m_operation.toLower());
}

void ServiceWizard::reject()
{
    if (!m_runner.isRunning()) {
        shell::TJXExpertForm::reject();
        return;
    }
    // A run that cannot be stopped goes on; one that writes a staged file says where, and that
    // the file takes its target's place only when the run completes.
    const QString question =
        m_runner.canStop()
            ? QStringLiteral("The %1 is still running. Stop it and close?").arg(m_operation.toLower())
        : m_runner.stagedFile().isEmpty()
            ? QStringLiteral("The %1 is still running and goes on at the server. Close anyway?").arg(m_operation.toLower())
            : QStringLiteral("The %1 is still running and goes on at the server, into %2, which takes the place of its "
                             "target only if the %1 completes. Close anyway?")
                  .arg(m_operation.toLower(), m_runner.stagedFile());
    // A run that completes under the question takes the question with it: nothing is stopped,
    // and the window closes over what the run reported.
    const int answer = kito::AskYesNoWhile(question, [this] { return m_runner.isRunning(); });
    // Only No keeps the window open. When the run ends under the question the answer is neither
    // Yes nor No, so the window closes without a stop.
    if (answer == kito::ModalResult::No)
        return;
    // canStop() is asked again, because the run may have passed the point where it can be stopped
    // while the question was open.
    if (answer == kito::ModalResult::Yes && m_runner.canStop())
        m_runner.stop();
    shell::TJXExpertForm::reject();
}

} // namespace tools

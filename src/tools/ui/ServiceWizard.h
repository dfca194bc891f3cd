#pragma once
// What the backup and restore wizards share: the " Output " group (verbose, to screen or to a
// file), the run page (the memo, the elapsed time, a busy bar, Stop) and one services run at a
// time through a ServiceRunner, with the "JX: " lines around it. Closing during a run asks first.
#include "shell/ui/TJXExpertForm.h"
#include "shell/ui/WindowWork.h"
#include "tools/ServiceOutput.h"
#include "tools/ServiceRunner.h"

#include <QElapsedTimer>

#include <functional>
#include <optional>

class QButtonGroup;
class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QLayout;
class QLineEdit;
class QPlainTextEdit;
class QProgressBar;
class QTimer;

namespace model {
class TjxDatabase;
}

namespace tools {

class ServiceWizard : public shell::TJXExpertForm, public shell::WindowWork {
    Q_OBJECT
public:
    // `operation` is "Backup" or "Restore": it names the lines and messages of a run.
    ServiceWizard(const QString& operation, QWidget* parent = nullptr);
    ~ServiceWizard() override;

    QPlainTextEdit* OutputM() const { return m_memo; }
    QCheckBox* VerboseBox() const { return m_verbose; }
    QComboBox* VerboseOutputCombo() const { return m_verboseOutput; }
    QLineEdit* VerboseFileEdit() const { return m_verboseFile; }
    QPushButton* StopB() const { return m_stop; }
    bool isRunning() const { return m_runner.isRunning(); }
    // "Backup", "Restore", ...: the name in the run's lines.
    const QString& operation() const { return m_operation; }
    ServiceRunner& runner() { return m_runner; }

    void reject() override;
    // A run under way is work of the window's own: quitting asks the window (its close question)
    // before any database closes.
    QString runningWork() const override;
    QString stopForClose() override;

    // The registered databases that answer the services probe, each with its connected or
    // disconnected image; nothing is selected.
    static QComboBox* MakeDatabasesCombo(QWidget* parent);
    // A group box of radio buttons, one per caption with its id; the first is checked.
    static QGroupBox* MakeRadioGroup(const QString& title, const QList<QPair<QString, int>>& items,
                                     QButtonGroup** buttons, QWidget* parent);
    // Disconnects the database in the program, through the explorer when there is one (its
    // windows close first; one may refuse), then calls `then` with whether it is disconnected:
    // at once when it was not connected, when it disconnected, or when a window kept it (a No
    // or Cancel to its own question). A window that closes once its transaction has ended (the
    // Commit or Rollback the user chose) is waited for, and the disconnect goes on then; its
    // failed commit keeps the database. Nothing is called once `context` has gone.
    static void DisconnectInProgram(model::TjxDatabase* database, QObject* context, std::function<void(bool)> then);
    // Runs `choose` with the database the user picks in `combo` once its login is known: one
    // whose password is not known yet asks for it first, and a cancelled prompt puts the combo
    // back on `current()`. `context` ends the wait when it goes.
    static void ConnectDatabaseChoice(QComboBox* combo, QObject* context,
                                      std::function<model::TjxDatabase*()> current,
                                      std::function<void(model::TjxDatabase*)> choose);
    // Selects the database's item; none when the combo does not offer it.
    static void SelectDatabaseItem(QComboBox* combo, model::TjxDatabase* database);
    // The library's file box for a file to write (its filter "caption|pattern|...") in a row
    // that leaves room for its button; the row is answered, the box goes to `edit`.
    static QWidget* SaveFileEdit(QLineEdit** edit, const QString& objectName, const QString& filter,
                                 const QString& defaultSuffix, QWidget* parent);

signals:
    // A run has ended, after its last line.
    void runFinished(tools::ServiceRunner::Outcome outcome, const QString& message);

protected:
    // An option box of the " General " group.
    static QCheckBox* AddOptionBox(QLayout* layout, const char* name, const QString& caption, bool checked = false);
    QGroupBox* makeOutputGroup(QWidget* parent);
    QWidget* makeRunPage(const QString& firstLine);
    void addLine(const QString& line);
    // A line of the run's outcome or report: shown, and held by the log file of a run to a file.
    void addResultLine(const QString& line);
    // The notes of the run's staged file, once the outcome's line is in.
    void addNotes();
    // How a run treats its log file: announce it in the memo and go on without output when it
    // cannot be created, or stop before the start with an error.
    enum class LogFilePolicy { AnnounceAndGoOn, Required };
    // Output mode and log file as the " Output " group says (the memo without the group); false
    // when a required log file cannot be created. `runFiles`: the files the run reads or writes,
    // which the log never overwrites.
    bool beginOutput(LogFilePolicy policy = LogFilePolicy::AnnounceAndGoOn, const QStringList& runFiles = {});
    // With `listsLimbo` the request's answer is read as a limbo list (ServiceRunner::startLimboList).
    void startRun(const ServiceLogin& login, const fb::ParameterBlock& request, const StopTarget* stopTarget,
                  bool listsLimbo = false);
    // A run that writes a backup file or a database through a staged name (StagedTarget). A name
    // the engine or the server resolves itself is first asked of it, on a thread of its own; a
    // run that would write over a file in place asks the user first. `request` then makes the
    // request for the target as staged.
    using RequestFor = std::function<fb::ParameterBlock(const StagedTarget&)>;
    void startRun(const ServiceLogin& login, RequestFor request, const std::optional<StopTarget>& stopTarget,
                  StagedTarget staged);
    // The end of a run that never started (service check failed): clean-up only.
    void endWithoutRun();
    // After the run's database was disconnected in the program: calls `start` once the engine has
    // let go of its file (shell::WhenDatabaseFileFree), saying in the memo when it must wait;
    // meanwhile no other run starts.
    void startOnceReleased(const QString& connectionString, std::function<void()> start);
    // Disconnects the run's database in the program (DisconnectInProgram, waiting for a window
    // that ends its transaction first), then starts as startOnceReleased does; a database that
    // the user kept connected ends the run before it starts, the memo saying `notStarted`.
    // Meanwhile no other run starts.
    void startAfterDisconnect(model::TjxDatabase* database, const QString& notStarted, std::function<void()> start);
    bool waitingForRelease() const { return m_waitingForRelease; }
    // Called once a run has ended and its "JX: " line is in; subclasses add their messages.
    virtual void RunEnded(ServiceRunner::Outcome outcome, const QString& message);
    // The lines the server wrote in the run under way or last ended, wherever they went.
    int linesRead() const { return m_linesRead; }
    virtual QString StopUnavailableReason() const;
    // Enables the run action as its rule says (never during a run).
    virtual void UpdateActions() {}
    void updateRunControls();

private:
    void startStaged(const ServiceLogin& login, const RequestFor& request, const std::optional<StopTarget>& stopTarget,
                     StagedTarget staged);
    void onFinished(ServiceRunner::Outcome outcome, const QString& message);
    void runStarted();
    void updateOutputControls();

    QString m_operation;
    int m_linesRead = 0;
    ServiceRunner m_runner;
    ServiceOutput m_output;
    OutputMode m_lastMode = OutputMode::Screen;
    QPlainTextEdit* m_memo = nullptr;
    QCheckBox* m_verbose = nullptr;
    QComboBox* m_verboseOutput = nullptr;
    QLineEdit* m_verboseFile = nullptr;
    QWidget* m_verboseFileRow = nullptr;
    QLabel* m_elapsedLabel = nullptr;
    QProgressBar* m_busy = nullptr;
    QPushButton* m_stop = nullptr;
    QTimer* m_tick = nullptr;
    QElapsedTimer m_elapsed;
    QStringList m_notes;
    bool m_waitingForRelease = false;
};

} // namespace tools

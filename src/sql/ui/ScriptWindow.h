#pragma once
// The single "SQL Script" window: edit a script, see its statements by object in the "Script
// Explorer", run it (or a file) on a worker of its own, stop it, and read what ran on the
// "Results" page and what failed in "Script Messages".
#include "kito/ui/TailTextView.h"
#include "shell/ui/TjxChildForm.h"
#include "shell/ui/WindowWork.h"
#include "sql/ScriptGroups.h"
#include "sql/ScriptRunner.h"

#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryFile>
#include <QFutureWatcher>
#include <QPointer>
#include <QTimer>

#include <memory>

class QAction;
class QComboBox;
class QDockWidget;
class QPlainTextEdit;
class QTabWidget;
class QToolButton;
class QTreeWidget;
class QTreeWidgetItem;

namespace sql {

class ScriptFileLoad;
class TEditFrame;

class ScriptWindow final : public shell::TjxChildForm {
    Q_OBJECT
public:
    static constexpr int WindowKind = 27;

    explicit ScriptWindow(QWidget* parent = nullptr);
    ~ScriptWindow() override;

    int GetWindowKind() const override { return WindowKind; }
    void SetDatabase(model::TjxDatabase* database) override;
    void SaveFormState(model::TaggedStream&) override {}

    // Starts loading a script file into the editor, which shows it whole when the load ends
    // (loadEnded) and meanwhile keeps its text; the status bar shows the progress, and Esc stops
    // the load. False with the reason when the load cannot start: the file cannot be opened, or
    // a load or a run is under way. A load that fails later says why in an error box.
    bool loadFile(const QString& file, QString* error);
    // Loads a file as Open does: once it is loaded, its folder is remembered and the file joins
    // the recent list.
    bool openFile(const QString& file, QString* error);
    bool isLoading() const { return !m_load.isNull(); }
    // Stops a load under way; the editor keeps the text it had.
    void stopLoading();
    void setScriptText(const QString& text);
    QString fileName() const { return m_fileName; }
    // The Open button's recent entries: the chosen database's scripts first, then the window's.
    QStringList recentScripts() const;

    // Run (or resume a stopped run), Stop, and rebuilding the explorer now.
    void run();
    void stop();
    // Loads the file as loadFile does and, once the editor shows it whole, runs it from the file.
    // A file of more than 32 MB runs from the disk at once, the editor keeping its text.
    bool runFile(const QString& file, const QString& resultsFile, QString* error);
    // Parses the editor's text on a worker; the explorer shows its groups when the parse ends.
    void rebuildExplorer();
    bool isRunning() const { return m_runner.isRunning(); }

    TEditFrame* editFrame() const { return m_editFrame; }
    QTreeWidget* explorerTree() const { return m_tree; }
    QTreeWidget* messageList() const { return m_errors; }
    QPlainTextEdit* results() const { return m_results; }
    QString statusText() const;

signals:
    // A run ended (finished, stopped or aborted) and the window shows its outcome.
    void runEnded();
    // A load ended: `loaded` when the editor shows the file, otherwise it kept its text.
    void loadEnded(bool loaded);
    // The explorer shows the groups of the text it was last asked to parse.
    void explorerRebuilt();

public:
    // The run holds still while a command taking the database away asks its questions.
    void holdWorkForQuestion(bool held) override;

protected:
    bool FormCloseQuery() override;
    void FormClose() override;
    void closeEvent(QCloseEvent* event) override;

private:
    void createActions();
    void createDocks();
    void fillDatabases();
    void setRunning(bool running);
    void startRun(const std::function<bool(QString*)>& start);
    void addMessage(const ScriptRunMessage& message);
    void runFinished(ScriptRunner::Outcome outcome, int problems);
    // Asks whether the work of the stopped run is committed, then lets the run end.
    void runStopped(const QString& description, bool uncommitted);
    void askCommitOfStoppedRun(const QString& description, bool uncommitted = true);
    // A line of the window's own, after what the run told before it.
    void appendResults(const QString& text);
    // Shows what the run told since the last batch.
    void flushResults();
    void writeResults(const QStringList& lines, qint64 dropped);
    // Puts the results of a run from a file in place of their target, or drops them.
    void finishResultsFile(bool ranToItsEnd);
    void explorerItemSelected(QTreeWidgetItem* item);
    void messageSelected(QTreeWidgetItem* item);
    void selectText(qint64 startPos, qint64 endPos, bool select);
    bool askToSave();
    bool save();
    bool saveAs();
    void openScript();
    void newScript();
    void executeFromFile();
    void addRecent(const QString& file);
    void rebuildRecentMenu();
    void loadSettings();
    void saveSettings() const;
    void setStatus(const QString& text);
    void releaseDatabaseForDrop(const QString& connectionString);
    void chooseScriptDatabase(const QString& statement, const QString& chosenConnectionString, const QString& before);
    // A question of the run's own (its CONNECT, its DROP DATABASE) that came while another
    // question about the run stood: asked once the last of them is answered, never over one.
    void askHeldRunQuestion();
    // Stops the run; a question of its own still held is answered no (a stopped run's work is
    // rolled back) and never asked.
    void stopRun();
    // Loading: `whenLoaded` runs once the editor shows the file.
    bool startLoad(const QString& file, QString* error, const std::function<void()>& whenLoaded);
    void loadFinished(bool loaded, const QString& error, const std::function<void()>& whenLoaded);
    void setLoading(bool loading);
    void runLoadedFile(const QString& file, const QString& resultsFile, const QString& charset);
    // A file too large for the editor: its set is found on a worker, then it runs from the disk.
    bool startDiskRun(const QString& file, const QString& resultsFile, QString* error);
    bool isCheckingFile() const;
    // The explorer: a parse of the text on a worker, then the tree.
    void startExplorerBuild(const QByteArray& utf8);
    void stopExplorerBuild();
    void explorerBuilt(QFutureWatcher<ScriptOutline>* build);
    void fillExplorer(const QList<ScriptGroup>& groups);

    TEditFrame* m_editFrame = nullptr;
    QTabWidget* m_pages = nullptr;
    kito::TailTextView* m_results = nullptr;
    QDockWidget* m_explorerDock = nullptr;
    QDockWidget* m_messagesDock = nullptr;
    QTreeWidget* m_tree = nullptr;
    QTreeWidget* m_errors = nullptr;
    QComboBox* m_databases = nullptr;
    QAction* m_open = nullptr;
    QAction* m_save = nullptr;
    QAction* m_run = nullptr;
    QAction* m_stop = nullptr;
    QAction* m_new = nullptr;
    QAction* m_fromFile = nullptr;
    QAction* m_viewExplorer = nullptr;
    QAction* m_showRows = nullptr;
    QMenu* m_reopenMenu = nullptr;
    QTimer m_parseTimer;
    QTimer m_resultsTimer;
    QElapsedTimer m_elapsed;
    ScriptRunner m_runner;
    // A run from a file writes its results beside the file they replace, which they replace
    // only when the run ends by itself: a stopped or killed run leaves the old file.
    std::unique_ptr<QTemporaryFile> m_resultsFile;
    QString m_resultsTarget;
    // The first write of the results the disk refused, or nothing.
    QString m_resultsError;
    QString m_fileName;
    QString m_scriptDir;
    QStringList m_recent;
    QStringList m_databaseRecent;
    bool m_scriptSaved = true;
    bool m_fromFileRun = false;
    // The run reads a file the editor does not show: its messages lead nowhere in the editor.
    bool m_runFromDisk = false;
    QPointer<QFutureWatcherBase> m_fileCheck;
    // The window was closed while its script ran: what the run changed since its last commit
    // is rolled back, as the close said, and nothing more is asked or told.
    bool m_closedMidRun = false;
    // The run holds still while a question about it stands (the close question, or that of a
    // command taking the database away); an end that comes meanwhile (m_endToTell) is told once
    // the last of them is answered, not in a box over one.
    shell::QuestionHold m_runHold{[this](bool held) {
        m_runner.hold(held);
        if (!held && m_heldRunQuestion)
            QTimer::singleShot(0, this, &ScriptWindow::askHeldRunQuestion);
    }};
    // The run's own question that waits for the questions standing, the worker waiting for it.
    std::function<void()> m_heldRunQuestion;
    bool m_runHeldForCommand = false;
    QString m_endToTell;
    QPointer<ScriptFileLoad> m_load;
    QToolButton* m_stopLoad = nullptr;
    QPointer<QFutureWatcher<ScriptOutline>> m_explorerBuild;
};

// Opens the script window (one for the program), loading the file when one is given; an
// existing visible window loads the file and comes to the front. When the load cannot start an
// error box says why, and a window made for the file does not open (null); a window made for
// the file closes again when its load fails.
ScriptWindow* ShowSQLScript(const QString& file = {});

// Registers the "SQLScriptA" command and the command line's script files at start-up.
void registerScriptWindow();

} // namespace sql

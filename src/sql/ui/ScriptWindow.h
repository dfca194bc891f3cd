#pragma once
// The single "SQL Script" window: edit a script, see its statements by object in the "Script
// Explorer", run it (or a file) on a worker of its own, stop it, and read what ran on the
// "Results" page and what failed in "Script Messages".
#include "shell/ui/TjxChildForm.h"
#include "sql/ScriptRunner.h"

#include <QElapsedTimer>
#include <QFile>
#include <QPointer>
#include <QTimer>

class QAction;
class QComboBox;
class QDockWidget;
class QPlainTextEdit;
class QTabWidget;
class QTreeWidget;
class QTreeWidgetItem;

namespace sql {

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

    // Loads a script file into the editor; false with the reason when it cannot be read.
    bool loadFile(const QString& file, QString* error);
    // Loads a file as Open does: the folder is remembered and the file joins the recent list.
    bool openFile(const QString& file, QString* error);
    void setScriptText(const QString& text);
    QString fileName() const { return m_fileName; }
    // The Open button's recent entries: the chosen database's scripts first, then the window's.
    QStringList recentScripts() const;

    // Run (or resume a stopped run), Stop, and rebuilding the explorer now.
    void run();
    void stop();
    bool runFile(const QString& file, const QString& resultsFile, QString* error);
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

protected:
    bool FormCloseQuery() override;
    void FormClose() override;

private:
    void createActions();
    void createDocks();
    void fillDatabases();
    void setRunning(bool running);
    void startRun(const std::function<bool(QString*)>& start);
    void statementStarted(const ScriptStatement& statement, const QString& text);
    void addMessage(const QString& message, qint64 startPos, qint64 endPos);
    void runFinished(ScriptRunner::Outcome outcome, int problems);
    // Asks whether the work of the stopped run is committed, then lets the run end.
    void runStopped(const QString& description, bool uncommitted);
    void appendResults(const QString& text);
    void flushResults();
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

    TEditFrame* m_editFrame = nullptr;
    QTabWidget* m_pages = nullptr;
    QPlainTextEdit* m_results = nullptr;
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
    QStringList m_pendingResults;
    QFile m_resultsFile;
    QString m_fileName;
    QString m_scriptDir;
    QStringList m_recent;
    QStringList m_databaseRecent;
    int m_statementCounter = 1;
    bool m_scriptSaved = true;
    bool m_fromFileRun = false;
};

// Opens the script window (one for the program), loading the file when one is given; an
// existing visible window loads the file and comes to the front. False with an error box when
// the file cannot be loaded.
ScriptWindow* ShowSQLScript(const QString& file = {});

// Registers the "SQLScriptA" command and the command line's script files at start-up.
void registerScriptWindow();

} // namespace sql

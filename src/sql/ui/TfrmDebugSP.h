#pragma once
// The "Stored Procedure Debug" child window (kind 23): the procedure text in an edit frame with
// statement, breakpoint and execution marks, and the dock "Debugger Data" with the variables,
// the SUSPEND rows, the last statement, the breakpoints and the messages. The stepping logic is
// DebugSession; every server round trip runs on the window's own background connection, so a
// slow step leaves the program usable and can be stopped. Its transaction is rolled back when a
// session starts, when it ends and when the window closes; only "Commit Retaining" commits.
// UI thread only.
#include "shell/ui/TDBDependForm.h"
#include "sql/DebugSession.h"

#include <QHash>
#include <QSet>
#include <memory>

class QDockWidget;
class QPlainTextEdit;
class QTabWidget;
class QTreeWidget;
class QTreeWidgetItem;

namespace model {
class BackgroundConnection;
struct BackgroundError;
} // namespace model

namespace sql {

class TEditFrame;
class TSQLMemo;

class TfrmDebugSP : public shell::TDBDependForm {
    Q_OBJECT
public:
    explicit TfrmDebugSP(QWidget* parent = nullptr);
    ~TfrmDebugSP() override;

    // The one debugger window: made when there is none, then given the procedure and shown.
    static TfrmDebugSP* ShowDebugger(model::TjxDatabase* database, const QString& name, const QString& fullText);

    QString ProcedureName;
    QString ProcedureText;
    // Takes the procedure (ProcedureText is its text), with the breakpoints it had when it was
    // left. Another procedure while a session is under way asks before the session is dropped;
    // the same name again changes nothing.
    void SetProcedure(const QString& name);

    int GetWindowKind() const override { return 23; }
    int GetPluginObjectKind() const override { return 0; }
    void SetDatabase(model::TjxDatabase* database) override;
    bool Compile() override { return true; }
    bool SaveDescription() override { return true; }
    void Print() override {}
    void LoadDescription() override {}
    void SaveFormState(model::TaggedStream&) override {}
    void LoadFormState(const QByteArray&) override {}

    // The actions (also for tests): one step, Run, Pause, a breakpoint at the caret line,
    // a new session, Commit Retaining, stopping the step on the server.
    void aStepOverExecute();
    void aRunExecute();
    void aPauseExecute();
    void aToggleBreakpointExecute();
    // Sets or clears the breakpoint of a line (1-based) that starts a statement.
    void toggleBreakpoint(int line);
    void aResetExecute();
    void aCommitExecute();
    void aStopStepExecute();
    // Opens "Modify variable" for the variable selected in the variables list.
    void ModifySelectedVariable();

    const DebugSession& session() const { return m_session; }
    DebugSession& session() { return m_session; }
    bool isBusy() const { return m_busy; }
    bool isRunning() const { return m_running; }
    TEditFrame* EditFm = nullptr;
    QDockWidget* twResults = nullptr;
    QTabWidget* Pages = nullptr;
    QTreeWidget* lvParams = nullptr;
    QTreeWidget* lvResult = nullptr;
    TSQLMemo* LastStmtM = nullptr;
    QTreeWidget* lvBreakPoints = nullptr;
    QTreeWidget* lvMessages = nullptr;
    QPlainTextEdit* MessagesM = nullptr;
    QAction* action(const QString& name) const { return m_actions.value(name); }

    // A session under way is asked about in the first pass of a command that takes several
    // windows away, and the answer kept: the window closes, rolling the session back, only once
    // every other window has answered.
    bool answerCloseFirst() override;
    void forgetCloseAnswer() override;
    bool keepsCloseAnswer() const override;

    enum Page { ParametersPage, ResultsPage, LastStatementPage, BreakpointsPage, MessagesPage };

signals:
    // A step (or a Run) has come to rest: the window waits for the user again.
    void idle();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void FormShow() override;
    // A session that holds work (a step taken, a transaction open) asks before the window closes
    // and rolls it back: the close, a disconnect and the quit all pass here.
    bool FormCloseQuery() override;
    void FormClose() override;

private:
    void createControls();
    void createActions();
    QAction* addDebugAction(const QString& name, const QString& text, const QKeySequence& key,
                            void (TfrmDebugSP::*handler)());
    void updateActions();
    void startSession();
    bool sessionInProgress() const;
    // "Debug session in progress!" when the session holds work; false for No.
    bool askAboutSession();
    void fillVariables();
    void refreshValues();
    void buildMarks();
    void refreshStatementMarks();
    void rebuildBreakpointList();
    void showExecutionLine();
    // A step's round trip, or a rollback or commit beside the steps.
    void submit(const DebugStepRequest& request, bool step);
    void stepFinished(const DebugStepResult& result);
    void afterStep();
    void jobFinished(quint64 job, const QVariant& result);
    void jobFailed(quint64 job, const model::BackgroundError& error);
    void addMessage(const QString& type, const QString& text, int code);
    void ensureConnection();
    int dialect() const;

    DebugSession m_session;
    std::unique_ptr<model::BackgroundConnection> m_connection;
    QHash<QString, QAction*> m_actions;
    QString m_sessionName;
    quint64 m_job = 0;      // the step being run
    quint64 m_otherJob = 0; // the last rollback or commit
    bool m_busy = false;
    bool m_running = false;
    bool m_paused = false;
    bool m_transactionActive = false;
    bool m_sessionReady = false;
    bool m_stepped = false; // a step of this session has begun
    bool m_closeAgreed = false; // the user chose to close, rolling the session back
    QHash<QString, QList<int>> m_breakpointsOf; // the breakpoint lines of procedures left
    int m_messageCount = 0;
    QSet<int> m_statementLines;
};

} // namespace sql

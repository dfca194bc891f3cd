#pragma once
// The "SQL Editor" child window (kind 18): named query tabs kept in the saved-query file, the
// edit frame, the results in a data page, the performance analysis, the log, and the window's
// own transaction. Statements run on the window's background connection, which the data page
// shares, so one Commit ends all the window's work; while one runs the window shows the elapsed
// time and Stop, and the rest of the program stays usable. UI thread only.
#include "shell/DataPage.h"
#include "shell/ui/TjxChildWithError.h"
#include "sql/SqlQueryRunner.h"

#include <QByteArray>
#include <QElapsedTimer>
#include <QList>
#include <memory>

class QLabel;
class QMenu;
class QPushButton;
class QToolButton;
class QTabBar;
class QTabWidget;
class QTimer;

namespace model {
class ProcedureBodyParser;
class TjxDatabase;
}

namespace sql {

class TEditFrame;
class TPerformanceFrame;

class TSQLEditorForm : public shell::TjxChildWithError {
    Q_OBJECT
public:
    explicit TSQLEditorForm(QWidget* parent = nullptr);
    ~TSQLEditorForm() override;

    // Opens a new window on the database; nothing when it is not connected.
    static TSQLEditorForm* OpenSQLEditor(model::TjxDatabase& database);
    // The saved-query file the tabs live in.
    static QString SavedQueriesFile();
    // Puts a user item's text into the window this routine made (made again when it was closed
    // or works on another database), on the database in use: a new query tab first when
    // `newQuery` (Ctrl held). Null when no database is in use (the user is told) or it is not
    // connected yet (it is connected first, and the item opens once it is).
    static TSQLEditorForm* OpenUserItemInSQLEditor(const QString& caption, const QString& text, bool newQuery);
    // The parser that checks procedure and trigger texts on dialect-1 databases before they go
    // to the server; none checks nothing. Not owned.
    static void setProcedureBodyParser(model::ProcedureBodyParser* parser);

    int GetWindowKind() const override { return 18; }
    void SetDatabase(model::TjxDatabase* database) override;
    void LogChanged(const QString& logText) override;
    void SaveFormState(model::TaggedStream& stream) override;
    void LoadFormState(const QByteArray& state) override;
    int GetPluginObjectKind() const override { return 0; }
    bool Compile() override;
    bool SaveDescription() override { return true; }
    void Print() override {}
    void RefreshObject() override;
    void LoadDescription() override {}

    // The statement: the selection with "Execute Selected Text Separately", else the whole text.
    QString GetStatementText() const;
    void aRunQueryExecute();
    void aNewQueryExecute();
    void aDeleteQueryExecute();
    void aClearHistoryExecute();
    void aRenameTabExecute();
    void aCommitTransactionExecute();
    void aRollbackTransactionExecute();
    // A new selectable procedure over the query's result columns, in the procedure editor.
    void aCreateProcExecute();
    // A new view over the query, in the view editor.
    void aCreateViewExecute();
    void Stop();
    void ClearLogs();
    void SelectTab(int index);
    // The drop-down of other connected databases, rebuilt at every opening.
    void SelectDBTIPopup();
    // Switches the window to the registration `databaseId`, ending its transaction first.
    void miSelDBClick(quint16 databaseId);
    void SwitchMClick();

    bool isRunning() const;
    bool transactionActive() const;
    shell::DataPage* dataPage() const { return m_dataPage.get(); }
    quint8 LastStatementKind() const { return m_lastStatementKind; }
    QList<int> TouchedObjectImages() const { return m_touchedImages; }
    const QList<QueryParameter>& QueryParams() const { return m_queryParams; }
    bool SwitchToResults = true;

    TEditFrame* EditFm = nullptr;
    TEditFrame* LogFm = nullptr;
    QTabBar* History = nullptr;
    QTabWidget* Pages = nullptr;
    QWidget* tsEdit = nullptr;
    QWidget* tsResults = nullptr;
    QWidget* tsPerformance = nullptr;
    QWidget* tsLogs = nullptr;
    TPerformanceFrame* PerformanceFm = nullptr;
    QLabel* ProgressLabel = nullptr;
    QPushButton* StopB = nullptr;
    QToolButton* SelectDBTI = nullptr;
    QMenu* SelectDBMenu = nullptr;
    QMenu* RunPopup = nullptr;
    QMenu* ProcMenu = nullptr;
    QAction* SwitchM = nullptr;
    // The error picture beside the "Messages" text while the last statement's error shows.
    QLabel* ErrorImage = nullptr;

protected:
    bool FormCloseQuery() override;
    bool closesWhenWorkEnds() const override { return m_closeAfterEnd || m_closeAfterStop; }
    bool answerCloseFirst() override;
    void forgetCloseAnswer() override { m_keptAnswer = 0; }
    bool keepsCloseAnswer() const override { return m_keptAnswer != 0; }
    void FormClose() override;
    void keyPressEvent(QKeyEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    enum class Step { None, Compile, Run, CreateProcedure, CreateView };
    void startHandOff(Step step);
    void createPages();
    void createActions();
    void createMenus();
    // Ctrl+Alt+arrows step through the query tabs, Ctrl+(Shift+)Tab through the pages.
    bool handleFormKey(QKeyEvent* event);
    void createErrorPanel();
    void switchDatabase(quint16 databaseId);
    // "Transaction is active. Commit?": Commit or Rollback starts ending the transaction and
    // answers true (the caller goes on once it has ended); Cancel refuses and answers false.
    bool askEndOfTransaction();
    // A statement still runs as the window is to close: asks whether to stop it, and on Yes stops
    // it; false for No.
    bool askStopForClose();
    // The run stopped for the close has ended: the window closes now.
    void closeOnceStopped();
    bool precompile();
    void updateActions();
    void updateProgress();
    void setRunning(bool running);

    // Tabs.
    void loadTabs();
    void tabsFilled();
    // Stores the shown tab when its text or name changed since it was stored; false (said in
    // the "Messages" pane) when the store failed, and the text must not be left then.
    bool storeCurrentTab();
    void tabEdited();
    // The tab bar's selection moved: the shown tab is stored first, or the selection goes back.
    void tabChosen(int index);
    void showTab(int index);
    void setTabCaptions(const QStringList& captions);

    // Running (TSQLEditorFormRun.cpp).
    RunOptions runOptions() const;
    bool startPrepare(Step then);
    void prepared(const RunOutcome& outcome);
    void continueRun();
    void runSelect(const QString& sql);
    void runStatement(const QString& sql);
    void executed(const RunOutcome& outcome);
    void measured(const RunOutcome& outcome);
    void runFailed(const model::BackgroundError& error);
    // The connection went, and its transaction with it: the window says that the work not
    // committed is gone, and a close or a switch that waited for the transaction goes on.
    void transactionLost(const model::BackgroundError& error, bool commitAsked);
    void ShowStatementError(const QString& message, const fb::ErrorPosition& position);
    // "Stopped." in the "Messages" pane, without the error picture or sound.
    void showStopped();
    void showPerformance(const RunOutcome& outcome);
    void transactionEnded(bool committed);
    void askEndTransaction(bool commit);
    void endTransaction(bool commit);
    void finishTransaction(bool commit);
    // What the user typed into the result goes into the transaction (the window counts as
    // running meanwhile); then(posted) unless the window has gone. Without a result, then(true).
    void postResultEdit(std::function<void(bool posted)> then);
    void AddToLog(const QString& text);
    void logStatement(const QString& sql);
    void logTransactionEnd(bool commit, bool withDate);
    void releaseDataPage();
    // The BLOB window forgets the rows of this editor before they close or are read again.
    void dropBlobSource();
    void syncQueryParams(const QStringList& names, const QList<fb::ColumnInfo>& types);
    void hideResults();

    model::BackgroundConnection m_connection;
    SqlQueryRunner m_runner {m_connection};
    std::unique_ptr<shell::DataPage> m_dataPage;
    QByteArray m_layout;
    QList<QueryParameter> m_queryParams;
    QList<int> m_touchedImages;
    quint8 m_lastStatementKind = 22;
    Step m_step = Step::None;
    QString m_runText;
    QString m_preparedPlan;
    // The statement the runner keeps prepared for the data page's open, and its prepare's time.
    QString m_preparedName;
    qint64 m_prepareTime = 0;
    // Stop was asked for the running statement: the error its cancel brings is no error.
    bool m_stopRequested = false;
    int m_runStartLine = 1;
    int m_runStartColumn = 1;
    bool m_waitingForPage = false;
    bool m_closeAfterEnd = false;
    // The request the runner works on is the commit the user chose.
    bool m_commitSent = false;
    // The running statement was stopped for the close: the window closes once it has ended.
    bool m_closeAfterStop = false;
    // The Commit (1) or Rollback (2) answered before the close, for the close to act on; 0 for none.
    int m_keptAnswer = 0;
    // The registration the window switches to once its transaction has ended; -1 for none.
    int m_switchAfterEnd = -1;
    // The result page posts what the user typed before the transaction commits.
    bool m_postingPage = false;
    // The edit frame whose Find the window's Find Text runs; none on the other pages.
    TEditFrame* m_findFrame = nullptr;
    QTimer* m_progressTimer = nullptr;
    // Stores a changed tab once typing pauses.
    QTimer* m_storeTimer = nullptr;
    // The tab whose text the editor shows; -1 before the tabs are loaded.
    int m_shownTab = -1;
    QString m_lastStoreError;
    // The window has said once that stored tabs read their passwords as '*****'.
    bool m_toldPasswordsMasked = false;
    QElapsedTimer m_runClock;
    shell::DataPage::OpenedInfo m_opened;
};

} // namespace sql

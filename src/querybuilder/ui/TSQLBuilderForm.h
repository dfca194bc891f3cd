#pragma once
// The "SQL builder" child window: the query builder component on the "Builder" page, the SELECT
// text on the "Edit" page, the rows of a run on the "Result" page, and beside them the lists of
// the database's tables and views and of its selectable procedures, whose double-clicked names
// become boxes of the diagram. Field lists, runs and transaction ends go through the window's
// own background connection, which the data page shares, so Commit and Rollback end all the
// window's work. A run asks for the values of the statement's ":NAME" parameters (kept from run
// to run), shows the counters on "Performance Analysis" and writes the statement and the
// transaction ends to the database's SQL log. Objects dragged from the lists land where they
// are dropped; procedure arguments are entered in the "Procedure parameter" dialog. One window
// at a time, found by its object name "SQLBuilderForm". UI thread only.
#include "querybuilder/TnoxJXTable.h"
#include "shell/DataPage.h"
#include "shell/ProcedureHooks.h"
#include "shell/ui/TjxChildForm.h"

#include "model/BackgroundConnection.h"
#include "sql/SqlQueryRunner.h"

#include <QByteArray>
#include <QHash>
#include <QPoint>
#include <optional>
#include <memory>

class QAction;
class QDockWidget;
class QListWidget;
class QMenu;
class QMimeData;
class QTabWidget;

namespace sql {
class TEditFrame;
class TPerformanceFrame;
class TSQLMemo;
} // namespace sql

namespace querybuilder {

class TfrmProcParam;
class TnoxQueryBuilder;

class TSQLBuilderForm : public shell::TjxChildForm {
    Q_OBJECT
public:
    explicit TSQLBuilderForm(QWidget* parent = nullptr);
    ~TSQLBuilderForm() override;

    // The one window (made when there is none) on the database, in front.
    static TSQLBuilderForm* OpenSQLBuilder(model::TjxDatabase* database);
    static TSQLBuilderForm* findWindow();

    void SetDatabase(model::TjxDatabase* database) override;

    // The text the commands work on: the builder's SELECT on the Builder page, else the Edit text.
    QString currentText() const;
    // Adds the object of the list (a table, view or selectable procedure) as a box; the box
    // arrives once its fields are read, at the canvas point when one is given.
    void addObject(const QString& objectName, std::optional<QPoint> at = std::nullopt);
    // The Edit page's text and its modified mark.
    QString editText() const;
    void setEditText(const QString& text, bool modified = false);
    // Whether the field lists of the objects that typed text names are being read before the
    // Builder page takes the text.
    bool isLoadingText() const { return m_loadingText; }
    // The ":NAME" parameters of the statement last prepared, with the values last given.
    QList<sql::QueryParameter>& queryParameters() { return m_params; }
    // Opens the "Procedure parameter" dialog on a parameter row; true when OK changed it.
    bool editProcParameter(TnoxJXListItem* row);
    // Runs the dialog; tests answer it instead of a user.
    using ProcParamRunner = std::function<bool(TfrmProcParam& dialog)>;
    static ProcParamRunner setProcParamRunner(ProcParamRunner runner);
    // The drag data of a name of the lists.
    static QMimeData* objectMimeData(const QString& objectName);
    // The other connected databases, for the "Available databases" button.
    QMenu* databaseMenu() const { return m_databaseMenu; }
    void fillDatabaseMenu();
    QMenu* viewMenu() const { return m_viewMenu; }

    void aRunQueryExecute();
    void aCommitTransactionExecute();
    void aRollbackTransactionExecute();
    void aCreateViewExecute();
    void aCreateProcExecute();
    void UpdateActions();

    bool transactionActive() const { return m_transactionActive; }
    bool isBusy() const { return m_connection.isBusy(); }
    // Asked to close with its transaction open, the window ends the transaction first and then
    // closes: a disconnect waits for it instead of reporting it would not close.
    bool closesWhenWorkEnds() const override { return m_closeAfterEnd; }
    // A command that takes several windows away asks Commit or Rollback first and keeps the
    // answer: the transaction ends only when the window closes, once no other window refused.
    bool answerCloseFirst() override;
    void forgetCloseAnswer() override { m_keptAnswer = 0; }
    bool keepsCloseAnswer() const override { return m_keptAnswer != 0; }
    shell::DataPage* dataPage() const { return m_dataPage.get(); }
    QAction* action(const QString& name) const;

    TnoxQueryBuilder* Builder = nullptr;
    QTabWidget* Pages = nullptr;
    QWidget* tsBuilder = nullptr;
    QWidget* tsEdit = nullptr;
    QWidget* tsResult = nullptr;
    QWidget* tsPerformance = nullptr;
    sql::TEditFrame* EditFm = nullptr;
    sql::TSQLMemo* EditM = nullptr;
    sql::TPerformanceFrame* PerformanceFm = nullptr;
    QDockWidget* twListTables = nullptr;
    QDockWidget* twListProcs = nullptr;
    QListWidget* lwListTables = nullptr;
    QListWidget* lwListProcs = nullptr;

signals:
    // The lists of tables and procedures were filled from the database.
    void listsLoaded();
    // A box was added from the lists, or reading its fields failed.
    void objectAdded(const QString& objectName);
    // A commit or rollback of the window's transaction has ended.
    void transactionEnded();
    // A run's counters are on the performance page.
    void runMeasured();

protected:
    bool FormCloseQuery() override;
    void FormClose() override;
    // The Commit / Rollback / Cancel question about the open transaction: 1, 2 or another answer.
    int askCommit() const;

private:
    void createPages();
    void createDocks();
    void createActions();
    void loadLists();
    void pageChanging(int from, int to);
    void showPage(int page);
    // The Edit page's own text goes into the diagram before the Builder page shows: false while
    // its field lists are read, or when it stays on the Edit page.
    bool enterBuilder();
    bool loadEditText(const QString& text);
    // Text the diagram cannot read: the user stays on the Edit page or shows the Builder page,
    // and the text is kept either way.
    bool refuseEditText(const QString& text, const QString& reason);
    // The diagram's SELECT goes to the Edit page, over the user's own text only when asked.
    void leaveBuilder(bool ask);
    bool isSelect(const QString& text) const;
    bool hasSelectList() const;
    // Commit posts what was typed into the result first; a refused text or a failed post keeps
    // the transaction, the edit and the window.
    void endTransaction(bool commit, bool askedOnClose = false);
    void finishTransaction(bool commit, bool askedOnClose);
    // What was typed into the result goes into the transaction; then(true) once it has, or
    // at once without a result.
    void postResultEdit(std::function<void(bool posted)> then);
    void logText(const QString& text);
    void parametersGiven();
    void openResults();
    void measured(const sql::RunOutcome& outcome);
    void arrangeToolWindows();
    void showResults(bool shown);
    void reportError(const QString& message);
    void handOff(bool view);
    // Submits a job; what it returns and its failure come back to the callbacks.
    void submit(model::BackgroundConnection::Job job, std::function<void(const QVariant&)> done,
                std::function<void()> failed = {});

    model::BackgroundConnection m_connection;
    sql::SqlQueryRunner m_runner{m_connection};
    QList<sql::QueryParameter> m_params;
    QString m_runText;
    // The statement the runner keeps prepared for the data page's open, and its prepare's time.
    QString m_preparedName;
    qint64 m_prepareTime = 0;
    shell::DataPage::OpenedInfo m_opened;
    bool m_waitingForPage = false;
    QMenu* m_databaseMenu = nullptr;
    QMenu* m_viewMenu = nullptr;
    struct Waiting {
        std::function<void(const QVariant&)> done;
        std::function<void()> failed;
    };
    QHash<quint64, Waiting> m_waiting;
    QHash<QString, TableFields> m_fields;
    std::unique_ptr<shell::DataPage> m_dataPage;
    QByteArray m_layout;
    int m_currentPage = 0;
    // The Edit page's text as the diagram last gave or took it, and the diagram's SELECT then:
    // other text on the Edit page is the user's own, and a changed diagram writes over it only
    // when the user agrees.
    QString m_syncedText;
    QString m_syncedSql;
    // The user's text the diagram could not read, kept while the Builder page shows the diagram.
    QString m_unreadText;
    bool m_loadingText = false;
    bool m_transactionActive = false;
    bool m_closeAfterEnd = false;
    // The Commit (1) or Rollback (2) answered before the close; 0 for none.
    int m_keptAnswer = 0;
    // Closed and waiting to be deleted: an opening makes a new window.
    bool m_closing = false;
};

// Hands the shell the "QueryBuilderA" command. Called once at start-up.
void registerSqlBuilder();

} // namespace querybuilder

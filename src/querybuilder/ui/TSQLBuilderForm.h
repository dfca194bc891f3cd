#pragma once
// The "SQL builder" child window: the query builder component on the "Builder" page, the SELECT
// text on the "Edit" page, the rows of a run on the "Result" page, and beside them the lists of
// the database's tables and views and of its selectable procedures, whose double-clicked names
// become boxes of the diagram. Field lists, runs and transaction ends go through the window's
// own background connection, which the data page shares, so Commit and Rollback end all the
// window's work. One window at a time, found by its object name "SQLBuilderForm". UI thread only.
#include "querybuilder/TnoxJXTable.h"
#include "shell/DataPage.h"
#include "shell/ProcedureHooks.h"
#include "shell/ui/TjxChildForm.h"

#include "model/BackgroundConnection.h"

#include <QByteArray>
#include <QHash>
#include <memory>

class QAction;
class QDockWidget;
class QListWidget;
class QPlainTextEdit;
class QTabWidget;

namespace querybuilder {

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
    // arrives once its fields are read.
    void addObject(const QString& objectName);

    void aRunQueryExecute();
    void aCommitTransactionExecute();
    void aRollbackTransactionExecute();
    void aCreateViewExecute();
    void aCreateProcExecute();
    void UpdateActions();

    bool transactionActive() const { return m_transactionActive; }
    bool isBusy() const { return m_connection.isBusy(); }
    shell::DataPage* dataPage() const { return m_dataPage.get(); }
    QAction* action(const QString& name) const;

    TnoxQueryBuilder* Builder = nullptr;
    QTabWidget* Pages = nullptr;
    QWidget* tsBuilder = nullptr;
    QWidget* tsEdit = nullptr;
    QWidget* tsResult = nullptr;
    QPlainTextEdit* EditM = nullptr;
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

protected:
    bool FormCloseQuery() override;
    void FormClose() override;

private:
    void createPages();
    void createDocks();
    void createActions();
    void loadLists();
    void pageChanging(int from, int to);
    bool isSelect(const QString& text) const;
    bool hasSelectList() const;
    void endTransaction(bool commit);
    void showResults(bool shown);
    void reportError(const QString& message);
    void handOff(bool view);
    // Submits a job; what it returns and its failure come back to the callbacks.
    void submit(model::BackgroundConnection::Job job, std::function<void(const QVariant&)> done,
                std::function<void()> failed = {});

    model::BackgroundConnection m_connection;
    struct Waiting {
        std::function<void(const QVariant&)> done;
        std::function<void()> failed;
    };
    QHash<quint64, Waiting> m_waiting;
    QHash<QString, TableFields> m_fields;
    std::unique_ptr<shell::DataPage> m_dataPage;
    QByteArray m_layout;
    int m_currentPage = 0;
    bool m_transactionActive = false;
    bool m_closeAfterEnd = false;
    // Closed and waiting to be deleted: an opening makes a new window.
    bool m_closing = false;
};

// Hands the shell the "QueryBuilderA" command. Called once at start-up.
void registerSqlBuilder();

} // namespace querybuilder

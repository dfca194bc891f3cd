// The SQL builder window on an embedded database, driven as a user drives it: objects
// double-clicked in the lists become boxes, ticked fields run through a data page that reads
// the rows on the window's own connection, the transaction ends with Commit or Rollback (also
// when the window closes), and the query becomes a view through the view editor's hook.
#include "fb/Attachment.h"
#include "fb/Statement.h"
#include "fb/Transaction.h"
#include "kito/ui/MessageBoxes.h"
#include "kito/ui/TkitoEdit.h"
#include "model/BackgroundConnection.h"
#include "model/BackgroundJob.h"
#include "model/Quoting.h"
#include "model/SqlKeywords.h"
#include "model/TjxDatabase.h"
#include "querybuilder/QueryBuilderError.h"
#include "querybuilder/TnoxJXTable.h"
#include "querybuilder/ProcArguments.h"
#include "querybuilder/ProcParamTypes.h"
#include "querybuilder/ui/TSQLBuilderForm.h"
#include "querybuilder/ui/TfrmProcParam.h"
#include "sql/ui/TDateTimeEditFrame.h"
#include "sql/ui/TPerformanceFrame.h"
#include "sql/ui/TfrmInputParams.h"
#include "querybuilder/ui/TnoxJXWorkArea.h"
#include "querybuilder/ui/TnoxQueryBuilder.h"
#include "shell/ViewHooks.h"
#include "shell/ui/TjxChildForm.h"
#include "support/ConnectedDatabase.h"
#include "support/BoxAnswers.h"
#include "support/TempDatabase.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QLineEdit>
#include <QMimeData>
#include <QTimeEdit>
#include <QDockWidget>
#include <QLabel>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QTabWidget>
#include <QScopeGuard>
#include <QtTest>

using namespace querybuilder;

namespace {

// A data page that reads every row of its statement on the connection it was given, as the
// data layer's page does, and shows them as lines of text.
class ReadingPage final : public shell::DataPage {
public:
    // The reference leads back to the provider's pointer to its newest page. The constructor sets
    // it and the destructor clears it, so the provider has to outlive its pages.
    ReadingPage(QWidget* parent, model::BackgroundConnection* connection, ReadingPage*& last)
        : m_widget(new QLabel(parent)), m_connection(connection), m_last(last)
    {
        last = this;
        // With the label as the context object the connection ends when the label is deleted, so a
        // late result cannot reach a page that has released its widget.
        QObject::connect(connection, &model::BackgroundConnection::finished, m_widget,
                         [this](quint64 job, const QVariant& result) {
                             // The connection reports each of its jobs here, those of the window
                             // and of postPendingEdit() included. Only the job started last by
                             // openData() carries rows for this page.
                             if (job != m_job)
                                 return;
                             m_widget->setText(result.toStringList().join(u'\n'));
                             if (m_opened)
                                 m_opened({1, 1, result.toStringList().size()});
                         });
    }
    // Clearing the pointer lets run() and the tests see that no page is left, where they would
    // otherwise use a deleted one.
    ~ReadingPage() override { m_last = nullptr; }
    QWidget* widget() override { return m_widget; }
    // Splitting an empty string would give one empty row, so an empty label is answered with an
    // empty list.
    QStringList rows() const { return m_widget->text().isEmpty() ? QStringList() : m_widget->text().split(u'\n'); }
    void setTableName(const QString&) override {}
    void setSqlText(const QString& sql, const QList<QPair<QString, QVariant>>& values) override
    {
        m_sql = sql;
        parameters = values;
    }
    void setReadOnly(bool readOnly) override { m_readOnly = readOnly; }
    bool readOnly() const override { return m_readOnly; }
    void openData() override
    {
        // The job takes copies of the text and the values, so a later setSqlText() cannot change a
        // statement that is already on its way.
        m_job = m_connection->submit([sql = m_sql, values = parameters](model::BackgroundJob& job) {
            fb::Statement statement(job.attachment());
            // Values are put into the text by name: "WHERE ID = :ID" with 2 becomes "WHERE ID =
            // 2". They go in without quotes, which suits numbers; a test with a character
            // parameter would need more.
            QString text = sql;
            for (const auto& [name, value] : values)
                text.replace(u':' + name, value.isNull() ? QStringLiteral("NULL") : value.toString());
            // The page uses the transaction the job hands it and starts none of its own, so the
            // window's Commit and Rollback decide about what the statement wrote.
            statement.prepare(job.transaction(), text);
            statement.execute(job.transaction());
            QStringList rows;
            while (statement.fetch()) {
                QStringList values;
                for (int i = 0; i < statement.columnCount(); ++i)
                    values << statement.getString(i).value_or(QStringLiteral("<null>"));
                rows << values.join(u'|');
            }
            statement.close();
            return QVariant(rows);
        });
    }
    // Closing drops what was typed into the rows and not posted, as the data layer's page does.
    void closeData() override
    {
        m_widget->clear();
        pendingUpdate.clear();
    }
    // What the user typed into the rows and did not post yet, as the statement that posts it.
    QString pendingUpdate;
    void postPendingEdit(std::function<void(bool)> then) override
    {
        // With nothing pending the callback runs at once, before this function returns. Otherwise
        // it runs later from the event loop, so callers have to cope with both orders.
        if (pendingUpdate.isEmpty()) {
            then(true);
            return;
        }
        // The exchange empties pendingUpdate as the job is made, so a second call does not post
        // the same change twice.
        const quint64 job = m_connection->submit([sql = std::exchange(pendingUpdate, QString())](model::BackgroundJob& job) {
            fb::Statement statement(job.attachment());
            statement.prepare(job.transaction(), sql);
            statement.execute(job.transaction());
            return QVariant();
        });
        // This connection lasts as long as the label. Comparing the job number makes the callback
        // run for its own job only and not again for later ones.
        QObject::connect(m_connection, &model::BackgroundConnection::finished, m_widget,
                         [job, then](quint64 finished) {
                             if (finished == job)
                                 then(true);
                         });
    }
    // Empties only what is shown; a pending update stays, unlike in closeData().
    void clearShown() { m_widget->clear(); }
    bool inTransaction() const override { return false; }
    void commit() override {}
    void rollback() override {}
    bool hasBlobField() const override { return false; }
    void setErrorHandler(std::function<void(const QString&)>) override {}
    void setOpenedHandler(std::function<void(const OpenedInfo&)> handler) override { m_opened = std::move(handler); }
    QList<QPair<QString, QVariant>> parameters;
    bool canExport() const override { return !m_widget->text().isEmpty(); }
    void exportData() override { ++exports; }
    void exportAsInsert() override { ++insertExports; }
    int exports = 0;
    int insertExports = 0;
    // Deleting the label also ends the connections that use it as their context. Afterwards only
    // the destruction of the page may follow, since m_widget no longer points to anything.
    void release(std::function<void(bool)> done) override
    {
        delete m_widget;
        if (done)
            done(true);
    }

private:
    QLabel* m_widget;
    model::BackgroundConnection* m_connection;
    QString m_sql;
    ReadingPage*& m_last;
    quint64 m_job = 0;
    bool m_readOnly = false;
    std::function<void(const OpenedInfo&)> m_opened;
};

// Stands in for the program's data layer. Its pointer is null until a run creates a page and again
// once that page is destroyed, so the tests also read from it whether a run got as far as showing
// rows.
class ReadingPages final : public shell::DataPageProvider {
public:
    ReadingPage* last = nullptr;
    std::unique_ptr<shell::DataPage> createDataPage(QWidget* parent, QByteArray*, model::TjxDatabase*,
                                                    model::BackgroundConnection* connection) override
    {
        return std::make_unique<ReadingPage>(parent, connection, last);
    }
};

QStringList itemTexts(const QListWidget* list)
{
    QStringList texts;
    for (int i = 0; i < list->count(); ++i)
        texts << list->item(i)->text();
    return texts;
}

// A window of the same database that will not close.
class RefusingHolder : public shell::TjxChildForm {
public:
    // Taking the database makes this window one of those asked before a disconnect, which is all
    // the test needs of it.
    explicit RefusingHolder(model::TjxDatabase* database) { SetDatabase(database); }
    bool refuse = true;
    int asked = 0;

protected:
    // Counts the questions as well as answering them, so a test can tell a window that was asked
    // and refused from one that was never asked.
    bool FormCloseQuery() override
    {
        ++asked;
        return !refuse;
    }
};

} // namespace

// init() opens a window for each test and cleanup() closes it, while the database lives for the
// whole run. Rows a test commits therefore stay: ITEMS later holds the IDs 8 and 9 too. QtTest
// runs the functions in the order they are declared, so the test that expects exactly two rows has
// to stay ahead of those that commit, and later ones select by ID.
class TestSqlBuilderForm : public QObject {
    Q_OBJECT

    QTemporaryDir m_home;
    // Declared before m_database, so the connected database object is destroyed first and the file
    // it uses afterwards.
    std::unique_ptr<testsupport::TempDatabase> m_file;
    std::unique_ptr<model::TjxDatabase> m_database;
    ReadingPages m_pages;
    // Not owned here. A test that closes the window has to store the newly opened one, or the
    // helpers below would work on a window that is gone.
    TSQLBuilderForm* m_form = nullptr;

    // Adds the object as a double-click in its list does, and waits for its box.
    TnoxJXTable* add(QListWidget* list, const QString& name)
    {
        // A name that is missing, or listed more than once, gives a null pointer, which the
        // calling test reports as its own failure.
        const QList<QListWidgetItem*> items = list->findItems(name, Qt::MatchExactly);
        if (items.size() != 1)
            return nullptr;
        const Diagram& diagram = m_form->Builder->workArea()->diagram();
        // The object is read in the background, and objectAdded also comes when reading failed, as
        // the test with NO_SUCH_TABLE shows. Only one more box than before proves that it worked.
        const std::size_t before = diagram.boxes().size();
        QSignalSpy added(m_form, &TSQLBuilderForm::objectAdded);
        emit list->itemDoubleClicked(items.first());
        if (!added.wait(10000) || diagram.boxes().size() != before + 1)
            return nullptr;
        // A new box is appended to the list, so the last one is the one just added. It belongs to
        // the diagram, and the pointer ends with the box.
        return diagram.boxes().back().get();
    }

    // The field name is given the way SQL writes it: ID for an ordinary name, but "x" with its
    // quotes for one in lower case.
    void tick(TnoxJXTable* box, const QString& field)
    {
        m_form->Builder->workArea()->diagram().setChecked(box->FindItem(field), true);
    }

    // Runs the current text and answers the rows the data page read.
    QStringList run()
    {
        // The rows shown last are not taken for the new run's.
        if (m_pages.last)
            m_pages.last->clearShown();
        m_form->action(QStringLiteral("aRunQuery"))->trigger();
        // The statement is prepared first; the page comes once its parameters are known.
        if (!QTest::qWaitFor([this] { return m_pages.last != nullptr; }, 10000))
            return {QStringLiteral("no page")};
        ReadingPage* page = m_pages.last;
        // Commit is offered once the run is over.
        QAction* commit = m_form->action(QStringLiteral("aCommitTransaction"));
        // The result of the wait is not looked at. If the time runs out, the rows shown so far are
        // returned and the caller's comparison fails with them in its message.
        QTest::qWaitFor([&] { return commit->isEnabled() && !page->rows().isEmpty(); }, 10000);
        return page->rows();
    }

    // Triggering the command brings up a question, so the caller needs a BoxAnswers with a Yes
    // ready. Any other answer leaves the transaction open and this function returns false after
    // ten seconds.
    bool endTransaction(const QString& actionName)
    {
        QSignalSpy ended(m_form, &TSQLBuilderForm::transactionEnded);
        // The command is offered once the run's last job (the counters) is done.
        QAction* action = m_form->action(actionName);
        if (!QTest::qWaitFor([action] { return action->isEnabled(); }, 10000))
            return false;
        action->trigger();
        return ended.wait(10000);
    }

    // Closes the window answering Commit to its question, and opens the builder again.
    bool closeCommittingAndReopen(testsupport::BoxAnswers& boxes)
    {
        boxes.answers = {1}; // Commit, then the window closes
        // The window may be destroyed while the event loop runs. The QPointer then becomes null,
        // where a plain pointer would be left dangling.
        QPointer<TSQLBuilderForm> form = m_form;
        form->close();
        if (!QTest::qWaitFor([&form] { return !form || !form->isVisible(); }, 10000))
            return false;
        m_form = TSQLBuilderForm::OpenSQLBuilder(m_database.get());
        // Getting the old window back would mean that it had not really closed, and a test that
        // counts rows afterwards would prove nothing about the commit.
        if (!m_form || m_form == form)
            return false;
        QSignalSpy loaded(m_form, &TSQLBuilderForm::listsLoaded);
        return loaded.wait(10000);
    }

    // The Edit page has to be in front before the run, so that the text given here is what runs
    // and not the SELECT of the diagram.
    QStringList runText(const QString& text)
    {
        m_form->Pages->setCurrentWidget(m_form->tsEdit);
        m_form->setEditText(text);
        return run();
    }

private slots:
    void initTestCase()
    {
        qputenv("ORVANDALE_HOME", m_home.path().toUtf8());
        // ADD_ITEM inserts a row and then suspends, so a plain SELECT from it writes to the
        // database and gives Rollback something to undo. RUN_ONLY returns nothing and is there to
        // be left out of the list of procedures. The quoted names "lower" and "x" keep their lower
        // case and need quotes wherever they are used.
        m_file = std::make_unique<testsupport::TempDatabase>(QStringLiteral(
            "CREATE TABLE ITEMS (ID INTEGER NOT NULL, NAME VARCHAR(20));\n"
            "INSERT INTO ITEMS VALUES (1, 'one');\n"
            "INSERT INTO ITEMS VALUES (2, 'two');\n"
            "CREATE TABLE \"lower\" (\"x\" INTEGER, Y VARCHAR(10));\n"
            "CREATE VIEW V_ITEMS AS SELECT ID FROM ITEMS;\n"
            "SET TERM ^ ;\n"
            "CREATE PROCEDURE ADD_ITEM (A INTEGER, B VARCHAR(20)) RETURNS (N INTEGER) AS\n"
            "BEGIN INSERT INTO ITEMS VALUES (:A, :B); N = :A; SUSPEND; END^\n"
            "CREATE PROCEDURE RUN_ONLY AS BEGIN END^\n"
            "SET TERM ; ^\n"
            "commit;\n"));
        QVERIFY2(m_file->isValid(), qPrintable(m_file->errorText()));
        m_database = testsupport::ConnectedDatabase(m_file->path());
        QVERIFY(m_database->IsConnected());
    }

    void init()
    {
        // The provider is registered before the window is opened, so each page the window asks for
        // during a test is a ReadingPage.
        shell::setDataPageProvider(&m_pages);
        m_pages.last = nullptr;
        m_form = TSQLBuilderForm::OpenSQLBuilder(m_database.get());
        QVERIFY(m_form);
        QSignalSpy loaded(m_form, &TSQLBuilderForm::listsLoaded);
        // The lists are filled in the background. If they are there already no further signal will
        // come, so the count is looked at before waiting.
        QVERIFY(m_form->lwListTables->count() > 0 || loaded.wait(10000));
    }

    void cleanup()
    {
        shell::setDataPageProvider(nullptr);
        // The hook set by a test refers to local variables of that test, so it must not outlive
        // the test function.
        shell::viewFromQueryHook() = {};
        // The window is looked up again and not taken from m_form, because a test may have closed
        // or replaced it.
        if (TSQLBuilderForm* form = TSQLBuilderForm::findWindow()) {
            // A running job is waited for first, so that closing does not meet a window that is
            // still busy.
            QTest::qWaitFor([form] { return !form->isBusy(); }, 10000);
            form->CloseSilently = true;
            testsupport::BoxAnswers boxes;
            boxes.answers = {2}; // a transaction left open is rolled back
            form->close();
            QTest::qWaitFor([] { return !TSQLBuilderForm::findWindow() || !TSQLBuilderForm::findWindow()->isVisible(); }, 10000);
        }
        // Windows marked for deletion are destroyed now. Otherwise the next init() could find the
        // old window instead of getting a fresh one.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }

    void listsShowTablesViewsAndSelectableProcedures()
    {
        QCOMPARE(itemTexts(m_form->lwListTables), (QStringList{"ITEMS", "lower", "V_ITEMS"}));
        // RUN_ONLY is missing because it has no output columns and cannot be selected from.
        QCOMPARE(itemTexts(m_form->lwListProcs), QStringList{"ADD_ITEM"});
        QCOMPARE(m_form->twListTables->windowTitle(), QStringLiteral("List of aviable tables"));
        // One window: a second opening finds it.
        QCOMPARE(TSQLBuilderForm::OpenSQLBuilder(m_database.get()), m_form);
        QCOMPARE(m_form->objectName(), QStringLiteral("SQLBuilderForm"));
    }

    void tickedFieldsRunAndTheTransactionEnds()
    {
        TnoxJXTable* items = add(m_form->lwListTables, QStringLiteral("ITEMS"));
        QVERIFY(items);
        // Before the first run there is no transaction, so there is nothing to commit.
        QVERIFY(!m_form->action(QStringLiteral("aCommitTransaction"))->isEnabled());
        tick(items, QStringLiteral("ID"));
        tick(items, QStringLiteral("NAME"));
        QVERIFY(m_form->action(QStringLiteral("aRunQuery"))->isEnabled());
        QCOMPARE(run(), (QStringList{"1|one", "2|two"}));
        // The page decides whether the rows of one table can be edited; the window does not
        // make every result read-only.
        QVERIFY(!m_pages.last->readOnly());
        // The result tab is hidden until there is something to show; here the run has brought it
        // up and to the front.
        QVERIFY(m_form->Pages->isTabVisible(2));
        QCOMPARE(m_form->Pages->currentWidget(), m_form->tsResult);
        QVERIFY(m_form->action(QStringLiteral("aCommitTransaction"))->isEnabled());
        QVERIFY(m_form->action(QStringLiteral("aRollbackTransaction"))->isEnabled());
        // The text the run used is on the Edit page too.
        QVERIFY(m_form->editText().contains(QLatin1String("ITEMS")));
        // The rows go to the export dialogs through the page.
        m_form->UpdateActions();
        // UpdateActions() is called by hand, so that the state of the export commands is worked
        // out now and does not depend on when the window would do it itself.
        QVERIFY(m_form->action(QStringLiteral("aExportData"))->isEnabled());
        m_form->action(QStringLiteral("aExportData"))->trigger();
        m_form->action(QStringLiteral("aExportAsInsert"))->trigger();
        QCOMPARE(m_pages.last->exports, 1);
        QCOMPARE(m_pages.last->insertExports, 1);

        {
            testsupport::BoxAnswers boxes;
            boxes.answers = {kito::ModalResult::No};
            m_form->action(QStringLiteral("aCommitTransaction"))->trigger();
            QCOMPARE(boxes.texts.size(), 1);
            QVERIFY(m_form->transactionActive()); // No: nothing ends
            boxes.answers = {kito::ModalResult::Yes};
            QVERIFY(endTransaction(QStringLiteral("aCommitTransaction")));
        }
        // Ending the transaction takes the rows away with it: the page is gone, its tab is hidden
        // again and the Builder page comes to the front.
        QVERIFY(!m_form->Pages->isTabVisible(2));
        QCOMPARE(m_form->Pages->currentWidget(), m_form->tsBuilder);
        QVERIFY(!m_form->dataPage());
        QVERIFY(!m_form->action(QStringLiteral("aCommitTransaction"))->isEnabled());
        QVERIFY(!m_form->action(QStringLiteral("aRollbackTransaction"))->isEnabled());
    }

    // In a dialect 1 database the boxes write every name bare, the words of the program's
    // keyword list that Firebird 3 does not reserve too, and a box takes such a word as its
    // alias: dialect 1 reads a double-quoted name as a string.
    void dialectOneNamesRunBare()
    {
        // The keyword list is shared by the whole program, so the guard puts the old words back
        // for the tests that follow.
        const QSet<QString> saved = model::KeywordList();
        const auto restore = qScopeGuard([&saved] { model::SetKeywordList(QStringList(saved.cbegin(), saved.cend())); });
        model::SetKeywordList(model::SqlWords(model::SqlWordRole::Listed) + model::SqlWords(model::SqlWordRole::Reserved));
        // The last argument makes the database dialect 1. TYPE and KEY are columns here because
        // they are words for which the boxes would otherwise write quotes.
        testsupport::TempDatabase file(QStringLiteral("CREATE TABLE DOCS (ID INTEGER, TYPE INTEGER, KEY VARCHAR(10));\n"
                                                      "INSERT INTO DOCS VALUES (1, 2, 'k');\n"
                                                      "commit;\n"),
                                       QStringLiteral("UTF8"), 8192, 1);
        QVERIFY2(file.isValid(), qPrintable(file.errorText()));
        std::unique_ptr<model::TjxDatabase> database = testsupport::ConnectedDatabase(file.path());
        QVERIFY(database->IsConnected());
        testsupport::BoxAnswers boxes;
        // This guard is declared after the local database and the answers, so it runs before
        // either is destroyed: it ends an open transaction and moves the window back to the shared
        // database while both still exist.
        const auto leave = qScopeGuard([this] {
            if (m_form && m_form->transactionActive())
                endTransaction(QStringLiteral("aRollbackTransaction"));
            if (m_form)
                m_form->SetDatabase(m_database.get());
        });
        // The answers are for the questions the guard brings up on the way out, about the rollback
        // and about clearing the diagram. The test itself expects no box at all, which its last
        // line checks.
        boxes.answers = {kito::ModalResult::Yes, kito::ModalResult::Yes, kito::ModalResult::Yes};
        QSignalSpy loaded(m_form, &TSQLBuilderForm::listsLoaded);
        m_form->SetDatabase(database.get());
        QVERIFY(loaded.wait(10000));
        TnoxJXTable* docs = add(m_form->lwListTables, QStringLiteral("DOCS"));
        QVERIFY(docs);
        // The alias is such a word too, and it is typed in lower case. The text below has to show
        // it unchanged and unquoted, as type.TYPE.
        m_form->Builder->workArea()->diagram().setAlias(docs, QStringLiteral("type"));
        QVERIFY_THROWS_EXCEPTION(QueryBuilderError,
                                 m_form->Builder->workArea()->diagram().setAlias(docs, QStringLiteral("\"D\"")));
        tick(docs, QStringLiteral("TYPE"));
        tick(docs, QStringLiteral("KEY"));
        QCOMPARE(run(), (QStringList{"2|k"}));
        QVERIFY2(m_form->editText().contains(QLatin1String("type.TYPE")), qPrintable(m_form->editText()));
        QCOMPARE(boxes.texts, QStringList());
    }

    // A dialect 1 database made from a dialect 3 one keeps names that need quotes, which
    // dialect 1 cannot write: the object is refused with the reason and the window goes on.
    void namesDialectOneCannotWriteAreRefused()
    {
        // The script runs in dialect 3, where quoted names with a space are allowed. The dialect
        // is changed only afterwards, since dialect 1 could not create these names.
        testsupport::TempDatabase file(QStringLiteral("CREATE TABLE T (\"x y\" INTEGER);\n"
                                                      "CREATE TABLE \"a b\" (ID INTEGER);\n"
                                                      "commit;\n"));
        QVERIFY2(file.isValid(), qPrintable(file.errorText()));
        // The attachment option writes the dialect into the database itself, so this connection
        // can be closed at once and the next one already finds dialect 1.
        fb::Attachment::attach(file.path(), {QStringLiteral("user_name=SYSDBA"), QStringLiteral("set_db_sql_dialect=1")})
            .detach();
        std::unique_ptr<model::TjxDatabase> database = testsupport::ConnectedDatabase(file.path());
        QVERIFY(database->IsConnected());
        QCOMPARE(database->identifierOptions().dialect, 1);
        testsupport::BoxAnswers boxes;
        const auto leave = qScopeGuard([this] {
            if (m_form)
                m_form->SetDatabase(m_database.get());
        });
        QSignalSpy loaded(m_form, &TSQLBuilderForm::listsLoaded);
        m_form->SetDatabase(database.get());
        QVERIFY(loaded.wait(10000));
        // The two cases differ: T has a plain name but a column that needs quotes, while "a b"
        // needs them for the table name.
        for (const QString& name : {QStringLiteral("T"), QStringLiteral("a b")}) {
            boxes.texts.clear();
            QVERIFY2(!add(m_form->lwListTables, name), qPrintable(name));
            // The texts are cleared before each object, so one message means exactly one refusal
            // for each of them.
            QCOMPARE(boxes.texts.size(), 1);
            QVERIFY2(boxes.texts.first().contains(QLatin1String("needs quotes")), qPrintable(boxes.texts.first()));
        }
        QVERIFY(m_form->Builder->workArea()->diagram().boxes().empty());
    }

    void rollbackUndoesWhatAProcedureWrote()
    {
        testsupport::BoxAnswers boxes;
        // One Yes for each of the four transactions ended below; a missing answer would leave one
        // of them open.
        boxes.answers = {kito::ModalResult::Yes, kito::ModalResult::Yes, kito::ModalResult::Yes, kito::ModalResult::Yes};
        QCOMPARE(runText(QStringLiteral("SELECT N FROM ADD_ITEM(7, 'seven')")), QStringList{"7"});
        QVERIFY(endTransaction(QStringLiteral("aRollbackTransaction")));
        // The count runs in a new transaction, so 0 shows that the rollback really undid the
        // insert and not just that the page was closed.
        QCOMPARE(runText(QStringLiteral("SELECT COUNT(*) FROM ITEMS WHERE ID = 7")), QStringList{"0"});
        QVERIFY(endTransaction(QStringLiteral("aRollbackTransaction")));

        QCOMPARE(runText(QStringLiteral("SELECT N FROM ADD_ITEM(8, 'eight')")), QStringList{"8"});
        QVERIFY(endTransaction(QStringLiteral("aCommitTransaction")));
        // This row has been committed and stays in ITEMS for the rest of the run. The rollback
        // that follows ends only the transaction of the count.
        QCOMPARE(runText(QStringLiteral("SELECT COUNT(*) FROM ITEMS WHERE ID = 8")), QStringList{"1"});
        QVERIFY(endTransaction(QStringLiteral("aRollbackTransaction")));
        QVERIFY(boxes.texts.contains(QStringLiteral("Rollback transaction?")));
        QVERIFY(boxes.texts.contains(QStringLiteral("Commit transaction?")));
    }

    void aProcedureFromTheListTakesItsParameters()
    {
        TnoxJXTable* procedure = add(m_form->lwListProcs, QStringLiteral("ADD_ITEM"));
        QVERIFY(procedure);
        QVERIFY(procedure->IsProcedure);
        tick(procedure, QStringLiteral("N"));
        const QString text = m_form->Builder->GenerateSQL();
        // A parameter that has not been given a value is written as a placeholder with its own
        // name.
        QVERIFY2(text.contains(QLatin1String("ADD_ITEM(:A, :B)")), qPrintable(text));
        // An object that is gone since the lists were read is reported, and no box appears.
        testsupport::BoxAnswers boxes;
        QSignalSpy added(m_form, &TSQLBuilderForm::objectAdded);
        m_form->addObject(QStringLiteral("NO_SUCH_TABLE"));
        QVERIFY(added.wait(10000));
        QCOMPARE(boxes.texts.size(), 1);
        // The one box left is the procedure added at the start of the test.
        QCOMPARE(m_form->Builder->workArea()->diagram().boxes().size(), std::size_t(1));
    }

    // A table on the diagram with no field ticked makes no statement: Execute says what is
    // missing and nothing goes to the server.
    void executeWithoutAFieldSaysWhatIsMissing()
    {
        testsupport::BoxAnswers boxes;
        QVERIFY(add(m_form->lwListTables, QStringLiteral("ITEMS")));
        m_form->action(QStringLiteral("aRunQuery"))->trigger();
        QCOMPARE(boxes.texts, QStringList{QStringLiteral(
                                  "No field is selected: tick the fields of a table that the query shows first.")});
        // That no page was made and no transaction started shows that the run stopped before any
        // of the database work.
        QVERIFY(!m_pages.last);
        QVERIFY(!m_form->transactionActive());
        QVERIFY(!m_form->isBusy());
    }

    void onlyASelectRuns()
    {
        testsupport::BoxAnswers boxes;
        m_form->Pages->setCurrentWidget(m_form->tsEdit);
        m_form->setEditText(QStringLiteral("DELETE FROM ITEMS"), true); // modified, as typing leaves it
        m_form->action(QStringLiteral("aRunQuery"))->trigger();
        // The refusal is reported once, and the run ends there without a page or a transaction.
        QCOMPARE(boxes.texts.size(), 1);
        QVERIFY(!m_pages.last);
        QVERIFY(!m_form->transactionActive());
        // Leaving the page with it: the builder refuses the text and the page stays.
        m_form->Pages->setCurrentWidget(m_form->tsBuilder);
        QCOMPARE(m_form->Pages->currentWidget(), m_form->tsEdit);
        QCOMPARE(boxes.texts.size(), 2);
        QCOMPARE(m_form->editText(), QStringLiteral("DELETE FROM ITEMS"));
        QVERIFY2(boxes.texts.last().contains(QStringLiteral("Given statement is not SELECT clause")),
                 qPrintable(boxes.texts.last()));
    }

    // SELECT text typed on the Edit page becomes the diagram when the Builder page comes up;
    // the diagram's changes come back to the Edit page.
    void typedTextGoesToTheDiagramAndBack()
    {
        testsupport::BoxAnswers boxes;
        m_form->Pages->setCurrentWidget(m_form->tsEdit);
        // Typed, so the editor's modified mark is not set.
        m_form->setEditText(QStringLiteral("select i.id, i.name, l.y from items i join \"lower\" l on l.\"x\" = i.id "
                                           "where i.name containing 'o' order by i.name desc"));
        m_form->Pages->setCurrentWidget(m_form->tsBuilder);
        // Reading the text needs the fields of both tables from the database, so the page changes
        // only when these have arrived and the test has to wait for it.
        QTRY_COMPARE_WITH_TIMEOUT(m_form->Pages->currentWidget(), m_form->tsBuilder, 10000);
        QCOMPARE(boxes.texts, QStringList());
        const Diagram& diagram = m_form->Builder->workArea()->diagram();
        QCOMPARE(diagram.boxes().size(), std::size_t(2));
        // The names were typed in lower case without quotes, so the caption shows them in upper
        // case.
        QCOMPARE(diagram.boxes().front()->GetCaption(), QStringLiteral("ITEMS (I)"));
        QCOMPARE(diagram.links().size(), std::size_t(1));
        QVERIFY(diagram.boxes().front()->FindItem(QStringLiteral("NAME"))->Checked);
        QCOMPARE(m_form->Builder->model().where().root().Members.front()->Operator.Name, QStringLiteral("CONTAINING"));

        // Back on the Edit page without a change, the text stays as typed.
        m_form->Pages->setCurrentWidget(m_form->tsEdit);
        // The text is still in lower case as typed, so it was not replaced by the builder's own.
        QVERIFY(m_form->editText().startsWith(QStringLiteral("select i.id")));
        // A field ticked in the diagram comes to the Edit page.
        m_form->Pages->setCurrentWidget(m_form->tsBuilder);
        QCOMPARE(m_form->Pages->currentWidget(), m_form->tsBuilder);
        m_form->Builder->workArea()->diagram().setChecked(diagram.boxes().back()->FindItem(QStringLiteral("\"x\"")),
                                                          true);
        m_form->Pages->setCurrentWidget(m_form->tsEdit);
        QCOMPARE(m_form->editText(), m_form->Builder->GenerateSQL());
        // The field is selected with its quotes, because the column was created in lower case.
        QVERIFY2(m_form->editText().contains(QStringLiteral("L.\"x\"")), qPrintable(m_form->editText()));
        QCOMPARE(boxes.texts, QStringList());
    }

    // Text the diagram cannot read stays as typed, with what could not be read; the user
    // chooses to stay or to see the diagram, which then writes over the text only when asked.
    void unreadableTextStaysAsTyped()
    {
        TnoxJXTable* items = add(m_form->lwListTables, QStringLiteral("ITEMS"));
        QVERIFY(items);
        tick(items, QStringLiteral("ID"));
        m_form->Pages->setCurrentWidget(m_form->tsEdit);
        const QString typed = QStringLiteral("SELECT ID FROM ITEMS\nUNION\nSELECT ID FROM V_ITEMS");
        m_form->setEditText(typed);
        testsupport::BoxAnswers boxes;
        boxes.answers = {1}; // Stay on Edit
        m_form->Pages->setCurrentWidget(m_form->tsBuilder);
        // No waiting is needed here: the UNION is refused at once. An unknown table, further down,
        // is found out only after asking the database.
        QCOMPARE(m_form->Pages->currentWidget(), m_form->tsEdit);
        QCOMPARE(boxes.texts.size(), 1);
        QVERIFY2(boxes.texts.first().contains(QStringLiteral("UNION cannot be shown in the diagram")),
                 qPrintable(boxes.texts.first()));
        QCOMPARE(m_form->editText(), typed);

        boxes.answers = {2}; // Show the Builder
        m_form->Pages->setCurrentWidget(m_form->tsBuilder);
        QCOMPARE(m_form->Pages->currentWidget(), m_form->tsBuilder);
        QCOMPARE(boxes.texts.size(), 2);
        // The refused text has left the diagram alone, so the ITEMS box added at the start is
        // still its only one.
        QCOMPARE(m_form->Builder->workArea()->diagram().boxes().size(), std::size_t(1));
        // The diagram did not change: the text stays, nothing is asked.
        m_form->Pages->setCurrentWidget(m_form->tsEdit);
        QCOMPARE(m_form->editText(), typed);
        QCOMPARE(boxes.texts.size(), 2);
        // Nor when the Builder page comes up again with the same text.
        m_form->Pages->setCurrentWidget(m_form->tsBuilder);
        QCOMPARE(m_form->Pages->currentWidget(), m_form->tsBuilder);
        QCOMPARE(boxes.texts.size(), 2);
        // A changed diagram asks before it writes over the text: No keeps it, Yes replaces it.
        tick(items, QStringLiteral("NAME"));
        boxes.answers = {kito::ModalResult::No};
        m_form->Pages->setCurrentWidget(m_form->tsEdit);
        QCOMPARE(boxes.texts.size(), 3);
        QVERIFY(boxes.texts.last().contains(QStringLiteral("Replace it with the diagram's SELECT?")));
        QCOMPARE(m_form->editText(), typed);
        m_form->Pages->setCurrentWidget(m_form->tsBuilder);
        QCOMPARE(m_form->Pages->currentWidget(), m_form->tsBuilder);
        boxes.answers = {kito::ModalResult::Yes};
        m_form->Pages->setCurrentWidget(m_form->tsEdit);
        QCOMPARE(boxes.texts.size(), 4);
        QCOMPARE(m_form->editText(), m_form->Builder->GenerateSQL());

        // A table the database does not have is named.
        m_form->setEditText(QStringLiteral("SELECT X FROM NOPE"));
        // The diagram cannot know whether a table exists, so this text passes the first reading
        // and is refused once the database has been asked.
        boxes.answers = {1};
        m_form->Pages->setCurrentWidget(m_form->tsBuilder);
        // Both conditions are waited for together, so the checks below see the window after
        // loading has ended and its message has been answered.
        QTRY_VERIFY_WITH_TIMEOUT(!m_form->isLoadingText() && boxes.texts.size() == 5, 10000);
        QVERIFY2(boxes.texts.last().contains(QStringLiteral("Could not find table: NOPE")), qPrintable(boxes.texts.last()));
        QCOMPARE(m_form->Pages->currentWidget(), m_form->tsEdit);
        QCOMPARE(m_form->Builder->workArea()->diagram().boxes().size(), std::size_t(1));
    }

    void paramTypesTable_data()
    {
        QTest::addColumn<int>("type");
        QTest::addColumn<int>("scale");
        QTest::addColumn<int>("length");
        QTest::addColumn<int>("subType");
        QTest::addColumn<int>("expected");
        using kito::TFieldType;
        // The columns are type, scale, length and subtype, and the name of each row says which SQL
        // type that makes. The scale decides between whole and decimal numbers: type 8 is an
        // integer with scale 0 but a float with -2. Type 16 becomes BCD with scale -4 and a float
        // with -6.
        const struct { const char* name; int type, scale, length, subType; TFieldType expected; } rows[] = {
            {"SMALLINT", 7, 0, 2, 0, TFieldType::ftSmallint},
            {"INTEGER", 8, 0, 4, 0, TFieldType::ftInteger},
            {"NUMERIC(9,2)", 8, -2, 4, 1, TFieldType::ftFloat},
            {"BIGINT", 16, 0, 8, 0, TFieldType::ftLargeint},
            {"NUMERIC(18,4)", 16, -4, 8, 1, TFieldType::ftBCD},
            {"NUMERIC(18,6)", 16, -6, 8, 1, TFieldType::ftFloat},
            {"DOUBLE PRECISION", 27, 0, 8, 0, TFieldType::ftFloat},
            {"DATE", 12, 0, 4, 0, TFieldType::ftDate},
            {"TIME", 13, 0, 4, 0, TFieldType::ftTime},
            {"TIMESTAMP", 35, 0, 8, 0, TFieldType::ftDateTime},
            {"VARCHAR", 37, 0, 20, 0, TFieldType::ftString},
            {"CHAR", 14, 0, 5, 0, TFieldType::ftString},
            {"BOOLEAN", 23, 0, 1, 0, TFieldType::ftBoolean},
            {"BLOB SUB_TYPE TEXT", 261, 0, 8, 1, TFieldType::ftMemo},
            {"BLOB SUB_TYPE BINARY", 261, 0, 8, 0, TFieldType::ftBlob},
            {"unknown", 45, 0, 0, 0, TFieldType::ftUnknown},
        };
        // The enum is passed as int and compared as int, so a failure shows numbers and not names.
        for (const auto& row : rows)
            QTest::newRow(row.name) << row.type << row.scale << row.length << row.subType << int(row.expected);
    }
    void paramTypesTable()
    {
        QFETCH(int, type);
        QFETCH(int, scale);
        QFETCH(int, length);
        QFETCH(int, subType);
        QFETCH(int, expected);
        QCOMPARE(int(ParamTypeToFieldType(type, scale, length, subType)), expected);
    }

    void procedureParameterDialog()
    {
        // One item is carried through several dialogs. Each starts from what the one before
        // stored, so the order of the blocks below matters.
        TnoxJXListItem stamp;
        stamp.Name = QStringLiteral("AT");
        stamp.Kind = RowKind::Parameter;
        stamp.DataType = FieldType::Timestamp;
        stamp.ValueType = kito::TFieldType::ftDateTime;
        {
            TfrmProcParam dialog;
            dialog.SetItem(&stamp);
            QCOMPARE(dialog.windowTitle(), QStringLiteral("Procedure parameter"));
            QVERIFY(dialog.chUndefined->isChecked()); // a placeholder at first
            QVERIFY(!dialog.chIsNull->isEnabled());
            QVERIFY(!dialog.dateTimeEdit->isEnabled());
            dialog.chUndefined->setChecked(false);
            QVERIFY(dialog.chIsNull->isEnabled());
            // Two ticks lock the editor, one above the other: clearing Undefined frees only the
            // Null box, and clearing Null frees the value.
            QVERIFY(!dialog.dateTimeEdit->isEnabled()); // Null is still ticked
            dialog.chIsNull->setChecked(false);
            QVERIFY(dialog.dateTimeEdit->isEnabled());
            dialog.dateTimeEdit->DateEdit->SetAsDate(QDate(2026, 12, 15));
            dialog.dateTimeEdit->TimeEdit->setTime(QTime(13, 45, 30));
            // Until storeValue() is called the dialog keeps its input to itself; this call copies
            // it into the item.
            QVERIFY(dialog.storeValue());
        }
        QVERIFY(stamp.Checked && !stamp.IsNull);
        QVERIFY(stamp.Value.value<fb::Timestamp>() == (fb::Timestamp{QDate(2026, 12, 15), fb::TimeOfDay::fromParts(13, 45, 30)}));
        QCOMPARE(procArgumentText(stamp, 0), QStringLiteral("'2026-12-15 13:45:30'"));
        // The time box shows whole seconds: a time it still shows keeps its ten-thousandths.
        QVERIFY(assignProcArgument(stamp, QStringLiteral("'0001-01-01 23:59:59.9999'")));
        // The first pass stores the dialog untouched, the second changes only the date. In both
        // the time shown is still 23:59:59, so the hidden .9999 has to be kept. The item ends up
        // at 9999-12-31 23:59:59.9999 for the next block.
        for (const bool otherDate : {false, true}) {
            TfrmProcParam dialog;
            dialog.SetItem(&stamp);
            if (otherDate)
                dialog.dateTimeEdit->DateEdit->SetAsDate(QDate(9999, 12, 31));
            QVERIFY(dialog.storeValue());
            QCOMPARE(procArgumentText(stamp, 0), otherDate ? QStringLiteral("'9999-12-31 23:59:59.9999'")
                                                           : QStringLiteral("'0001-01-01 23:59:59.9999'"));
        }
        {
            TfrmProcParam dialog;
            dialog.SetItem(&stamp);
            QVERIFY(!dialog.dateTimeEdit->DateEdit->isHidden() && !dialog.dateTimeEdit->TimeEdit->isHidden());
            // Once the time itself is changed the old fraction no longer belongs to it, so 08:00
            // is stored without the .9999.
            dialog.dateTimeEdit->TimeEdit->setTime(QTime(8, 0));
            QVERIFY(dialog.storeValue());
            QCOMPARE(procArgumentText(stamp, 0), QStringLiteral("'9999-12-31 08:00:00'"));
        }
        // A TIME parameter shows no date box, a DATE no time box.
        for (const auto type : {kito::TFieldType::ftTime, kito::TFieldType::ftDate}) {
            TnoxJXListItem row;
            row.Name = QStringLiteral("P");
            row.Kind = RowKind::Parameter;
            row.DataType = type == kito::TFieldType::ftTime ? FieldType::Time : FieldType::Date;
            row.ValueType = type;
            TfrmProcParam dialog;
            dialog.SetItem(&row);
            QCOMPARE(dialog.dateTimeEdit->DateEdit->isHidden(), type == kito::TFieldType::ftTime);
            QCOMPARE(dialog.dateTimeEdit->TimeEdit->isHidden(), type == kito::TFieldType::ftDate);
        }

        TnoxJXListItem flag;
        flag.Name = QStringLiteral("F");
        flag.Kind = RowKind::Parameter;
        flag.DataType = FieldType::Boolean;
        flag.ValueType = kito::TFieldType::ftBoolean;
        for (const bool value : {true, false}) {
            TfrmProcParam dialog;
            dialog.SetItem(&flag);
            dialog.chUndefined->setChecked(false);
            dialog.chIsNull->setChecked(false);
            // The first entry of the box is TRUE and the second FALSE.
            dialog.booleanBox->setCurrentIndex(value ? 0 : 1);
            QVERIFY(dialog.storeValue());
            QCOMPARE(procArgumentText(flag, 0), value ? QStringLiteral("TRUE") : QStringLiteral("FALSE"));
        }
        // Null passes NULL; a bad number and a defined value without an editor are refused.
        TnoxJXListItem big;
        big.Name = QStringLiteral("B");
        big.Kind = RowKind::Parameter;
        big.DataType = FieldType::BigInt;
        big.ValueType = kito::TFieldType::ftLargeint;
        testsupport::BoxAnswers boxes;
        {
            TfrmProcParam dialog;
            dialog.SetItem(&big);
            dialog.chUndefined->setChecked(false);
            dialog.chIsNull->setChecked(false);
            dialog.numberEdit->setText(QStringLiteral("12x"));
            // A refused value leaves the item as it was, so it is still an undefined parameter
            // afterwards.
            QVERIFY(!dialog.storeValue());
            QVERIFY(!big.Checked);
            // This is 2 to the power 40, too large for 32 bits, so it would show if the number
            // were cut to an ordinary int on its way.
            dialog.numberEdit->setText(QStringLiteral("1099511627776"));
            QVERIFY(dialog.storeValue());
            QCOMPARE(procArgumentText(big, 0), QStringLiteral("1099511627776"));
            // Ticking Null wins over the number that is still in the edit box.
            dialog.chIsNull->setChecked(true);
            QVERIFY(dialog.storeValue());
            QCOMPARE(procArgumentText(big, 0), QStringLiteral("NULL"));
        }
        // The item gets no type at all, so the dialog has no editor for it. It can stay undefined
        // or be NULL, but a defined value is refused.
        TnoxJXListItem odd;
        odd.Name = QStringLiteral("X");
        odd.Kind = RowKind::Parameter;
        {
            TfrmProcParam dialog;
            dialog.SetItem(&odd);
            QCOMPARE(dialog.editorKind(), TfrmProcParam::EditorKind::None);
            dialog.chUndefined->setChecked(false);
            dialog.chIsNull->setChecked(false);
            QVERIFY(!dialog.storeValue());
            QVERIFY(!odd.Checked);
        }
        // The two messages are for "12x" and for the value without an editor; storing the valid
        // ones asked nothing.
        QCOMPARE(boxes.texts.size(), 2);
    }

    void procedureBoxTakesArgumentsThroughTheDialog()
    {
        TnoxJXTable* procedure = add(m_form->lwListProcs, QStringLiteral("ADD_ITEM"));
        QVERIFY(procedure);
        TnoxJXListItem* a = procedure->FindItem(QStringLiteral("A"));
        QVERIFY(a && a->Kind == RowKind::Parameter);
        QCOMPARE(a->ValueType, kito::TFieldType::ftInteger);
        QCOMPARE(procedure->FindItem(QStringLiteral("B"))->ValueType, kito::TFieldType::ftString);
        // The dialog would wait for a user, so the function that runs it is replaced by one that
        // fills it in and stores the value. The earlier function comes back as the result and is
        // put back after the call.
        const auto previous = TSQLBuilderForm::setProcParamRunner([](TfrmProcParam& dialog) {
            dialog.chUndefined->setChecked(false);
            dialog.chIsNull->setChecked(false);
            dialog.numberEdit->setText(QStringLiteral("42"));
            return dialog.storeValue();
        });
        QVERIFY(m_form->Builder->workArea()->editParameter(a));
        TSQLBuilderForm::setProcParamRunner(previous);
        tick(procedure, QStringLiteral("N"));
        const QString text = m_form->Builder->GenerateSQL();
        // Only A was given a value, so B is still a placeholder in the same call.
        QVERIFY2(text.contains(QLatin1String("ADD_ITEM(42, :B)")), qPrintable(text));
    }

    void queryParametersAreAskedOnceAndKept()
    {
        // Waits for the parameter dialog, types a value if one is given and accepts it. The result
        // is the text the dialog offered beforehand, "<empty>" if there was none, and an empty
        // string if no dialog appeared, so the three cases can be told apart.
        const auto answerDialog = [](const QString& value) {
            sql::TfrmInputParams* dialog = nullptr;
            // The dialog may be a window of its own or sit inside another one, so both the
            // top-level widgets and their children are searched.
            if (!QTest::qWaitFor([&dialog] {
                    for (QWidget* widget : QApplication::topLevelWidgets())
                        if (auto* found = qobject_cast<sql::TfrmInputParams*>(widget); found && found->isVisible())
                            dialog = found;
                    for (QWidget* widget : QApplication::topLevelWidgets())
                        if (auto* found = widget->findChild<sql::TfrmInputParams*>(); found && found->isVisible())
                            dialog = found;
                    return dialog != nullptr;
                }, 10000))
                return QString();
            auto* edit = qobject_cast<QLineEdit*>(dialog->editor(0));
            const QString shown = edit ? edit->text() : QString();
            if (edit && !value.isEmpty()) {
                // The old text is cleared first, since the typed keys would otherwise be added to
                // it.
                edit->clear();
                QTest::keyClicks(edit, value);
            }
            dialog->accept();
            return shown.isEmpty() ? QStringLiteral("<empty>") : shown;
        };
        m_form->Pages->setCurrentWidget(m_form->tsEdit);
        m_form->setEditText(QStringLiteral("SELECT NAME FROM ITEMS WHERE ID = :ID"));
        m_form->action(QStringLiteral("aRunQuery"))->trigger();
        QCOMPARE(answerDialog(QStringLiteral("2")), QStringLiteral("<empty>"));
        QTRY_VERIFY_WITH_TIMEOUT(m_pages.last && m_pages.last->rows() == QStringList{"two"}, 10000);
        // The value is kept in the window, where the second run finds it.
        QCOMPARE(m_form->queryParameters().size(), 1);
        testsupport::BoxAnswers boxes;
        boxes.answers = {kito::ModalResult::Yes};
        QVERIFY(endTransaction(QStringLiteral("aRollbackTransaction")));

        // The next run offers the value given before.
        boxes.answers = {kito::ModalResult::Yes};
        m_form->Pages->setCurrentWidget(m_form->tsEdit);
        m_form->setEditText(QStringLiteral("SELECT NAME FROM ITEMS WHERE ID = :ID"));
        m_form->action(QStringLiteral("aRunQuery"))->trigger();
        // An empty argument types nothing, so the dialog is accepted as offered. The 2 must come
        // from the first run, and the row read afterwards shows that it is really used.
        QCOMPARE(answerDialog(QString()), QStringLiteral("2"));
        QTRY_VERIFY_WITH_TIMEOUT(m_pages.last && m_pages.last->rows() == QStringList{"two"}, 10000);
        QVERIFY(endTransaction(QStringLiteral("aRollbackTransaction")));

        // A text without :ID drops it from the list.
        boxes.answers = {kito::ModalResult::Yes};
        QCOMPARE(runText(QStringLiteral("SELECT COUNT(*) FROM ITEMS WHERE ID < 3")), QStringList{"2"});
        QVERIFY(m_form->queryParameters().isEmpty());
    }

    void runShowsCountersAndWritesTheLog()
    {
        const QString log = m_home.filePath(QStringLiteral("builder.log"));
        // The settings belong to the shared database, so the log is switched off again below;
        // otherwise the later tests would write to it as well.
        m_database->settings().sqlEditorLogOn = true;
        m_database->settings().sqlEditorLogFile = log;
        TnoxJXTable* items = add(m_form->lwListTables, QStringLiteral("ITEMS"));
        QVERIFY(items);
        tick(items, QStringLiteral("NAME"));
        // The measurement may arrive while run() is still waiting for the rows. The spy is
        // therefore set up before the run, and its count is looked at before waiting any further.
        QSignalSpy measuredRun(m_form, &TSQLBuilderForm::runMeasured);
        QVERIFY(run().contains(QStringLiteral("two")));
        QVERIFY(measuredRun.count() == 1 || measuredRun.wait(10000));
        QVERIFY2(!m_form->PerformanceFm->ReportText().isEmpty(), "the performance page shows the run");
        QVERIFY(m_form->Pages->isTabVisible(3));
        testsupport::BoxAnswers boxes;
        boxes.answers = {kito::ModalResult::Yes};
        QVERIFY(endTransaction(QStringLiteral("aCommitTransaction")));
        m_database->settings().sqlEditorLogOn = false;
        QFile file(log);
        QVERIFY(file.open(QIODevice::ReadOnly));
        const QString text = QString::fromUtf8(file.readAll());
        // The order is checked besides the presence, as the statement has to stand in the log
        // before the COMMIT that ended its transaction.
        QVERIFY2(text.contains(QLatin1String("ITEMS")) && text.contains(QLatin1String("COMMIT WORK"))
                     && text.indexOf(QLatin1String("ITEMS")) < text.indexOf(QLatin1String("COMMIT WORK")),
                 qPrintable(text));
    }

    void droppedObjectLandsAtThePoint()
    {
        // A box already there keeps its place; the dropped one goes where it is dropped.
        TnoxJXTable* items = add(m_form->lwListTables, QStringLiteral("ITEMS"));
        QVERIFY(items);
        const QPoint itemsPlace(items->left(), items->top());
        // The data is made by the same function that serves the lists, so the drop gets what a
        // real drag would carry.
        std::unique_ptr<QMimeData> data(TSQLBuilderForm::objectMimeData(QStringLiteral("V_ITEMS")));
        TnoxJXWorkArea* area = m_form->Builder->workArea();
        QVERIFY(area->acceptsExternalDrop(data.get()));
        QSignalSpy added(m_form, &TSQLBuilderForm::objectAdded);
        area->externalDrop(data.get(), QPoint(300, 220));
        QVERIFY(added.wait(10000));
        QCOMPARE(area->diagram().boxes().size(), std::size_t(2));
        const TnoxJXTable* dropped = area->diagram().FindTable(QStringLiteral("V_ITEMS"));
        QVERIFY(dropped);
        QCOMPARE(dropped->left(), 300);
        QCOMPARE(dropped->top(), 220);
        QCOMPARE(QPoint(items->left(), items->top()), itemsPlace);
        // One box is closed, so a single one is left for the question about clearing.
        QVERIFY(area->diagram().closeBox(items));
        // Another database asks whether the diagram goes.
        testsupport::BoxAnswers boxes;
        boxes.answers = {kito::ModalResult::No};
        // Giving the window the database it already has still asks about the diagram and loads the
        // lists again, so no second database is needed here.
        m_form->SetDatabase(m_database.get());
        QCOMPARE(boxes.texts.size(), 1);
        QCOMPARE(boxes.texts.first(), QStringLiteral("Clear contents?"));
        QCOMPARE(area->diagram().boxes().size(), std::size_t(1));
        // The lists are loaded anew even though the diagram was kept. The same spy then serves the
        // second change, and each load is waited for so that none is still running at the end.
        QSignalSpy loaded(m_form, &TSQLBuilderForm::listsLoaded);
        QVERIFY(loaded.wait(10000));
        boxes.answers = {kito::ModalResult::Yes};
        m_form->SetDatabase(m_database.get());
        QVERIFY(area->diagram().boxes().empty());
        QVERIFY(loaded.wait(10000));
    }

    void createViewHandsTheHookTheColumnsAndText()
    {
        QList<shell::ResultColumnType> columns;
        QString text;
        int calls = 0;
        // The function refers to local variables of this test. It counts its calls, so the wait
        // below has something to look for.
        shell::viewFromQueryHook() = [&](model::TjxDatabase* database, const QList<shell::ResultColumnType>& given,
                                         const QString& selectText) {
            QCOMPARE(database, m_database.get());
            columns = given;
            text = selectText;
            ++calls;
        };
        m_form->UpdateActions();
        QAction* createView = m_form->action(QStringLiteral("aCreateView"));
        QVERIFY(!createView->isEnabled()); // nothing selected yet
        QVERIFY(!m_form->action(QStringLiteral("aCreateProc"))->isEnabled()); // no hook
        TnoxJXTable* lower = add(m_form->lwListTables, QStringLiteral("lower"));
        QVERIFY(lower);
        // A box without a ticked field selects nothing, so there is no view to make from it yet.
        QVERIFY(!createView->isEnabled());
        tick(lower, QStringLiteral("\"x\""));
        tick(lower, QStringLiteral("Y"));
        QVERIFY(createView->isEnabled());
        createView->trigger();
        // The hook is not called directly by the command but later from the event loop, so the
        // test has to wait.
        QTRY_COMPARE_WITH_TIMEOUT(calls, 1, 10000);
        QCOMPARE(columns.size(), 2);
        // The hook gets the plain name x, while the diagram and the SELECT text write it with
        // quotes.
        QCOMPARE(columns.at(0).name, QStringLiteral("x"));
        QCOMPARE(columns.at(1).name, QStringLiteral("Y"));
        // The length is in bytes: a character takes up to four in UTF8, so ten of them give 40.
        QCOMPARE(columns.at(1).length, 10 * 4); // VARCHAR(10) in UTF8
        QVERIFY2(text.contains(QLatin1String("\"lower\"")), qPrintable(text));
        QCOMPARE(text, m_form->Builder->GenerateSQL());
    }

    void closingAsksAboutTheTransaction()
    {
        QCOMPARE(runText(QStringLiteral("SELECT N FROM ADD_ITEM(9, 'nine')")), QStringList{"9"});
        testsupport::BoxAnswers boxes;
        boxes.answers = {3}; // Cancel: the window stays with its transaction
        m_form->close();
        // The refused close must leave both the window and its transaction, since the next step
        // closes the same window again, this time with Commit.
        QVERIFY(m_form->isVisible());
        QVERIFY(m_form->transactionActive());
        QVERIFY(boxes.texts.last().endsWith(QLatin1String("Transaction is active. Commit?")));

        QVERIFY(closeCommittingAndReopen(boxes));
        // The window that inserted the row is gone, so finding it from the new one shows that the
        // commit was finished before the window closed.
        QCOMPARE(runText(QStringLiteral("SELECT COUNT(*) FROM ITEMS WHERE ID = 9")), QStringList{"1"});
    }

    // What was typed into the result and not posted goes into the transaction before the result
    // closes: running the query again shows it, and Commit (the command or the question as the
    // window closes) stores it.
    void pendingEditGoesIntoTheTransaction_data()
    {
        QTest::addColumn<QString>("how");
        QTest::newRow("running again, then Commit") << "run";
        QTest::newRow("Commit") << "commit";
        QTest::newRow("Commit as the window closes") << "close";
    }
    void pendingEditGoesIntoTheTransaction()
    {
        QFETCH(QString, how);
        const QString query = QStringLiteral("SELECT NAME FROM ITEMS WHERE ID = 1");
        QCOMPARE(runText(query), QStringList{"one"});
        // Stands for a change typed into the grid. Nothing has reached the server yet, so it would
        // be lost if the page closed without posting it.
        m_pages.last->pendingUpdate = QStringLiteral("UPDATE ITEMS SET NAME = 'typed' WHERE ID = 1");
        testsupport::BoxAnswers boxes;
        // One Yes is enough for the first two ways, as each ends one transaction. The third sets
        // its own answer in closeCommittingAndReopen().
        boxes.answers = {kito::ModalResult::Yes};
        if (how == QStringLiteral("run")) {
            // The second run has to see the change before any commit, which works only if it was
            // posted into the same transaction before the old result closed.
            QCOMPARE(runText(query), QStringList{"typed"});
            QVERIFY(endTransaction(QStringLiteral("aCommitTransaction")));
        } else if (how == QStringLiteral("commit")) {
            QVERIFY(endTransaction(QStringLiteral("aCommitTransaction")));
        } else {
            QVERIFY(closeCommittingAndReopen(boxes));
        }
        // Each way has ended its transaction by now, so this run reads what was stored.
        QCOMPARE(runText(query), QStringList{"typed"});
        // Back as it was, for the other cases.
        m_pages.last->pendingUpdate = QStringLiteral("UPDATE ITEMS SET NAME = 'one' WHERE ID = 1");
        boxes.answers = {kito::ModalResult::Yes};
        QVERIFY(endTransaction(QStringLiteral("aCommitTransaction")));
        QCOMPARE(runText(query), QStringList{"one"});
    }

    // A disconnect (or a quit) waits for the window that ends its transaction before it closes:
    // no further question while it does, and what waited goes on once it has gone.
    void disconnectWaitsForTheTransactionToEnd()
    {
        QCOMPARE(runText(QStringLiteral("SELECT N FROM ADD_ITEM(10, 'ten')")), QStringList{"10"});
        testsupport::BoxAnswers boxes;
        boxes.answers = {2}; // Rollback, then the window closes
        // The answer is false because the window cannot go at once: its rollback runs first.
        // DisconnectWaits() tells this apart from a window that refused.
        QVERIFY(!m_database->CloseWindowsForDisconnect());
        QVERIFY(m_database->DisconnectWaits());
        int resumed = 0;
        m_database->WhenWaitedWindowCloses([&resumed] { ++resumed; });
        // The callback must come exactly once, after the window has gone, and the only question
        // asked by then is the one about the transaction.
        QTRY_COMPARE_WITH_TIMEOUT(resumed, 1, 10000);
        QCOMPARE(boxes.texts.size(), 1);
        QVERIFY(boxes.texts.last().endsWith(QLatin1String("Transaction is active. Commit?")));
        QVERIFY(!TSQLBuilderForm::findWindow() || !TSQLBuilderForm::findWindow()->isVisible());
        // The closed window is destroyed now, so that opening the builder gives a new one.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);

        m_form = TSQLBuilderForm::OpenSQLBuilder(m_database.get());
        QVERIFY(m_form);
        QSignalSpy loaded(m_form, &TSQLBuilderForm::listsLoaded);
        QVERIFY(loaded.wait(10000));
        // The count of 0 shows that the rollback was carried out and the insert did not slip
        // through with the disconnect.
        QCOMPARE(runText(QStringLiteral("SELECT COUNT(*) FROM ITEMS WHERE ID = 10")), QStringList{"0"});
    }

    // Commit answered while a command takes the database away is carried out only once every
    // other window has agreed: a window that refuses keeps the transaction open, uncommitted.
    void commitWaitsForEveryOtherAnswer()
    {
        QCOMPARE(runText(QStringLiteral("SELECT N FROM ADD_ITEM(12, 'twelve')")), QStringList{"12"});
        auto* other = new RefusingHolder(m_database.get());
        // The second window refuses to close until told otherwise, so the guard lets it go on
        // every way out; left open it would also stop the tests that follow.
        const auto closeOther = qScopeGuard([other] {
            other->refuse = false;
            other->close();
        });
        testsupport::BoxAnswers boxes;
        boxes.answers = {1}; // Commit
        QVERIFY(!m_database->CloseWindowsForDisconnect());
        // Compare the test above: here the disconnect is called off and not just delayed, so there
        // is nothing to wait for.
        QVERIFY(!m_database->DisconnectWaits());
        QCOMPARE(boxes.texts.size(), 1);
        QCOMPARE(other->asked, 1);
        QVERIFY(m_form->isVisible());
        // Gives a commit that had been started too early time to run, so that the next check would
        // notice it.
        QTest::qWait(100);
        QVERIFY(m_form->transactionActive());
        boxes.answers = {kito::ModalResult::Yes};
        QVERIFY(endTransaction(QStringLiteral("aRollbackTransaction")));
        // The transaction was still open, so the user could choose Rollback after all, and the row
        // is not there.
        QCOMPARE(runText(QStringLiteral("SELECT COUNT(*) FROM ITEMS WHERE ID = 12")), QStringList{"0"});
    }
};

// Creates a full QApplication, which the windows and dialogs of this test need.
QTEST_MAIN(TestSqlBuilderForm)
#include "tst_sqlbuilderform.moc"

// The SQL builder window on an embedded database, driven as a user drives it: objects
// double-clicked in the lists become boxes, ticked fields run through a data page that reads
// the rows on the window's own connection, the transaction ends with Commit or Rollback (also
// when the window closes), and the query becomes a view through the view editor's hook.
#include "fb/Attachment.h"
#include "fb/Statement.h"
#include "fb/Transaction.h"
#include "kito/ui/MessageBoxes.h"
#include "model/BackgroundConnection.h"
#include "model/BackgroundJob.h"
#include "model/TjxDatabase.h"
#include "querybuilder/TnoxJXTable.h"
#include "querybuilder/ui/TSQLBuilderForm.h"
#include "querybuilder/ui/TnoxJXWorkArea.h"
#include "querybuilder/ui/TnoxQueryBuilder.h"
#include "shell/ViewHooks.h"
#include "support/ConnectedDatabase.h"
#include "support/BoxAnswers.h"
#include "support/TempDatabase.h"

#include <QAction>
#include <QDockWidget>
#include <QLabel>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QTabWidget>
#include <QtTest>

using namespace querybuilder;

namespace {

// A data page that reads every row of its statement on the connection it was given, as the
// data layer's page does, and shows them as lines of text.
class ReadingPage final : public shell::DataPage {
public:
    ReadingPage(QWidget* parent, model::BackgroundConnection* connection, ReadingPage*& last)
        : m_widget(new QLabel(parent)), m_connection(connection), m_last(last)
    {
        last = this;
        QObject::connect(connection, &model::BackgroundConnection::finished, m_widget,
                         [this](quint64 job, const QVariant& result) {
                             if (job == m_job)
                                 m_widget->setText(result.toStringList().join(u'\n'));
                         });
    }
    ~ReadingPage() override { m_last = nullptr; }
    QWidget* widget() override { return m_widget; }
    QStringList rows() const { return m_widget->text().isEmpty() ? QStringList() : m_widget->text().split(u'\n'); }
    void setTableName(const QString&) override {}
    void setSqlText(const QString& sql, const QList<QPair<QString, QVariant>>&) override { m_sql = sql; }
    void setReadOnly(bool readOnly) override { m_readOnly = readOnly; }
    bool readOnly() const override { return m_readOnly; }
    void openData() override
    {
        m_job = m_connection->submit([sql = m_sql](model::BackgroundJob& job) {
            fb::Statement statement(job.attachment());
            statement.prepare(job.transaction(), sql);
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
    void closeData() override { m_widget->clear(); }
    bool inTransaction() const override { return false; }
    void commit() override {}
    void rollback() override {}
    bool hasBlobField() const override { return false; }
    void setErrorHandler(std::function<void(const QString&)>) override {}
    bool canExport() const override { return !m_widget->text().isEmpty(); }
    void exportData() override { ++exports; }
    void exportAsInsert() override { ++insertExports; }
    int exports = 0;
    int insertExports = 0;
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
};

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

} // namespace

class TestSqlBuilderForm : public QObject {
    Q_OBJECT

    QTemporaryDir m_home;
    std::unique_ptr<testsupport::TempDatabase> m_file;
    std::unique_ptr<model::TjxDatabase> m_database;
    ReadingPages m_pages;
    TSQLBuilderForm* m_form = nullptr;

    // Adds the object as a double-click in its list does, and waits for its box.
    TnoxJXTable* add(QListWidget* list, const QString& name)
    {
        const QList<QListWidgetItem*> items = list->findItems(name, Qt::MatchExactly);
        if (items.size() != 1)
            return nullptr;
        const Diagram& diagram = m_form->Builder->workArea()->diagram();
        const std::size_t before = diagram.boxes().size();
        QSignalSpy added(m_form, &TSQLBuilderForm::objectAdded);
        emit list->itemDoubleClicked(items.first());
        if (!added.wait(10000) || diagram.boxes().size() != before + 1)
            return nullptr;
        return diagram.boxes().back().get();
    }

    void tick(TnoxJXTable* box, const QString& field)
    {
        m_form->Builder->workArea()->diagram().setChecked(box->FindItem(field), true);
    }

    // Runs the current text and answers the rows the data page read.
    QStringList run()
    {
        m_form->action(QStringLiteral("aRunQuery"))->trigger();
        if (!m_pages.last)
            return {QStringLiteral("no page")};
        ReadingPage* page = m_pages.last;
        // Commit is offered once the run is over.
        QAction* commit = m_form->action(QStringLiteral("aCommitTransaction"));
        QTest::qWaitFor([&] { return commit->isEnabled() && !page->rows().isEmpty(); }, 10000);
        return page->rows();
    }

    bool endTransaction(const QString& actionName)
    {
        QSignalSpy ended(m_form, &TSQLBuilderForm::transactionEnded);
        m_form->action(actionName)->trigger();
        return ended.wait(10000);
    }

    QStringList runText(const QString& text)
    {
        m_form->Pages->setCurrentWidget(m_form->tsEdit);
        m_form->EditM->setPlainText(text);
        m_form->EditM->document()->setModified(false);
        return run();
    }

private slots:
    void initTestCase()
    {
        qputenv("ORVANDALE_HOME", m_home.path().toUtf8());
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
        shell::setDataPageProvider(&m_pages);
        m_pages.last = nullptr;
        m_form = TSQLBuilderForm::OpenSQLBuilder(m_database.get());
        QVERIFY(m_form);
        QSignalSpy loaded(m_form, &TSQLBuilderForm::listsLoaded);
        QVERIFY(m_form->lwListTables->count() > 0 || loaded.wait(10000));
    }

    void cleanup()
    {
        shell::setDataPageProvider(nullptr);
        shell::viewFromQueryHook() = {};
        if (TSQLBuilderForm* form = TSQLBuilderForm::findWindow()) {
            QTest::qWaitFor([form] { return !form->isBusy(); }, 10000);
            form->CloseSilently = true;
            testsupport::BoxAnswers boxes;
            boxes.answers = {2}; // a transaction left open is rolled back
            form->close();
            QTest::qWaitFor([] { return !TSQLBuilderForm::findWindow() || !TSQLBuilderForm::findWindow()->isVisible(); }, 10000);
        }
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }

    void listsShowTablesViewsAndSelectableProcedures()
    {
        QCOMPARE(itemTexts(m_form->lwListTables), (QStringList{"ITEMS", "lower", "V_ITEMS"}));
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
        QVERIFY(!m_form->action(QStringLiteral("aCommitTransaction"))->isEnabled());
        tick(items, QStringLiteral("ID"));
        tick(items, QStringLiteral("NAME"));
        QVERIFY(m_form->action(QStringLiteral("aRunQuery"))->isEnabled());
        QCOMPARE(run(), (QStringList{"1|one", "2|two"}));
        QVERIFY(m_form->Pages->isTabVisible(2));
        QCOMPARE(m_form->Pages->currentWidget(), m_form->tsResult);
        QVERIFY(m_form->action(QStringLiteral("aCommitTransaction"))->isEnabled());
        QVERIFY(m_form->action(QStringLiteral("aRollbackTransaction"))->isEnabled());
        // The text the run used is on the Edit page too.
        QVERIFY(m_form->EditM->toPlainText().contains(QLatin1String("ITEMS")));
        // The rows go to the export dialogs through the page.
        m_form->UpdateActions();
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
        QVERIFY(!m_form->Pages->isTabVisible(2));
        QCOMPARE(m_form->Pages->currentWidget(), m_form->tsBuilder);
        QVERIFY(!m_form->dataPage());
        QVERIFY(!m_form->action(QStringLiteral("aCommitTransaction"))->isEnabled());
        QVERIFY(!m_form->action(QStringLiteral("aRollbackTransaction"))->isEnabled());
    }

    void rollbackUndoesWhatAProcedureWrote()
    {
        testsupport::BoxAnswers boxes;
        boxes.answers = {kito::ModalResult::Yes, kito::ModalResult::Yes, kito::ModalResult::Yes, kito::ModalResult::Yes};
        QCOMPARE(runText(QStringLiteral("SELECT N FROM ADD_ITEM(7, 'seven')")), QStringList{"7"});
        QVERIFY(endTransaction(QStringLiteral("aRollbackTransaction")));
        QCOMPARE(runText(QStringLiteral("SELECT COUNT(*) FROM ITEMS WHERE ID = 7")), QStringList{"0"});
        QVERIFY(endTransaction(QStringLiteral("aRollbackTransaction")));

        QCOMPARE(runText(QStringLiteral("SELECT N FROM ADD_ITEM(8, 'eight')")), QStringList{"8"});
        QVERIFY(endTransaction(QStringLiteral("aCommitTransaction")));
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
        QVERIFY2(text.contains(QLatin1String("ADD_ITEM(:A, :B)")), qPrintable(text));
        // An object that is gone since the lists were read is reported, and no box appears.
        testsupport::BoxAnswers boxes;
        QSignalSpy added(m_form, &TSQLBuilderForm::objectAdded);
        m_form->addObject(QStringLiteral("NO_SUCH_TABLE"));
        QVERIFY(added.wait(10000));
        QCOMPARE(boxes.texts.size(), 1);
        QCOMPARE(m_form->Builder->workArea()->diagram().boxes().size(), std::size_t(1));
    }

    void onlyASelectRuns()
    {
        testsupport::BoxAnswers boxes;
        m_form->Pages->setCurrentWidget(m_form->tsEdit);
        m_form->EditM->setPlainText(QStringLiteral("DELETE FROM ITEMS"));
        m_form->EditM->document()->setModified(true); // as typing leaves it
        m_form->action(QStringLiteral("aRunQuery"))->trigger();
        QCOMPARE(boxes.texts.size(), 1);
        QVERIFY(!m_pages.last);
        QVERIFY(!m_form->transactionActive());
        // Leaving the page with it: the builder refuses the text and the page stays.
        m_form->Pages->setCurrentWidget(m_form->tsBuilder);
        QCOMPARE(m_form->Pages->currentWidget(), m_form->tsEdit);
        QCOMPARE(boxes.texts.size(), 2);
        QCOMPARE(m_form->EditM->toPlainText(), QStringLiteral("DELETE FROM ITEMS"));
    }

    void createViewHandsTheHookTheColumnsAndText()
    {
        QList<shell::ResultColumnType> columns;
        QString text;
        int calls = 0;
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
        QVERIFY(!createView->isEnabled());
        tick(lower, QStringLiteral("\"x\""));
        tick(lower, QStringLiteral("Y"));
        QVERIFY(createView->isEnabled());
        createView->trigger();
        QTRY_COMPARE_WITH_TIMEOUT(calls, 1, 10000);
        QCOMPARE(columns.size(), 2);
        QCOMPARE(columns.at(0).name, QStringLiteral("x"));
        QCOMPARE(columns.at(1).name, QStringLiteral("Y"));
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
        QVERIFY(m_form->isVisible());
        QVERIFY(m_form->transactionActive());
        QVERIFY(boxes.texts.last().endsWith(QLatin1String("Transaction is active. Commit?")));

        boxes.answers = {1}; // Commit, then the window closes
        QPointer<TSQLBuilderForm> form = m_form;
        form->close();
        QTRY_VERIFY_WITH_TIMEOUT(!form || !form->isVisible(), 10000);
        m_form = TSQLBuilderForm::OpenSQLBuilder(m_database.get());
        QVERIFY(m_form && m_form != form);
        QSignalSpy loaded(m_form, &TSQLBuilderForm::listsLoaded);
        QVERIFY(loaded.wait(10000));
        QCOMPARE(runText(QStringLiteral("SELECT COUNT(*) FROM ITEMS WHERE ID = 9")), QStringList{"1"});
    }
};

QTEST_MAIN(TestSqlBuilderForm)
#include "tst_sqlbuilderform.moc"

// A server that dies under the SQL editor's open transaction, on a server of the test's own that
// is killed and started again: the transaction ends with its connection, the editor says that
// the work not committed is gone, and its close, a disconnect and the commands go on.
#include "data/ResultModel.h"
#include "data/ui/DataRegistration.h"
#include "data/ui/TDataFrame.h"
#include "fb/Attachment.h"
#include "fb/FbError.h"
#include "fb/Statement.h"
#include "fb/Transaction.h"
#include "kito/ui/MessageBoxes.h"
#include "kito/ui/TMessageForm.h"
#include "model/TjxDatabase.h"
#include "model/TjxRegisteredDatabases.h"
#include "shell/ExplorerService.h"
#include "shell/Globals.h"
#include "shell/DataPage.h"
#include "shell/ProgramSteps.h"
#include "sql/ScriptExecutor.h"
#include "sql/ui/TEditFrame.h"
#include "sql/ui/TSQLEditorForm.h"
#include "sql/ui/TSQLMemo.h"
#include "support/StubExplorerService.h"
#include "support/TempDatabase.h"
#include "support/TestServer.h"

#include <QAction>
#include <QLabel>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPointer>
#include <QScopeGuard>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QtTest>

using namespace sql;
using testsupport::TestServer;

namespace {

// Answers every box (Yes to questions, `custom` to the transaction's question) and keeps its text.
struct Boxes {
    QStringList texts;
    int custom = 2;
    Boxes()
    {
        kito::setMessageBoxRunner([this](kito::TMessageForm& box) {
            QStringList parts;
            for (const QLabel* label : box.findChildren<QLabel*>())
                if (!label->text().isEmpty())
                    parts << label->text();
            const QString text = parts.join(QLatin1Char(' '));
            texts << text;
            return text.contains(QLatin1String("Transaction is active")) ? custom : kito::ModalResult::Yes;
        });
    }
    ~Boxes() { kito::setMessageBoxRunner({}); }
};

const QString LostWord = QStringLiteral("the work not committed is gone");

// Keeps what a script run says; the server is killed before the statement that holds `killAt`.
class ScriptRecorder final : public ScriptReporter {
public:
    explicit ScriptRecorder(std::function<void()> kill)
        : m_kill(std::move(kill))
    {
    }
    void beforeStatement(const ScriptStatement&, const QString& text) override
    {
        texts << text;
        if (text.contains(QLatin1String("'t'")))
            m_kill();
    }
    void afterStatement(const ScriptStatement&) override {}
    bool statementFailed(const ScriptStatement&, const QString& message) override
    {
        failures << message;
        return false; // the run goes on after an error, as far as it can
    }
    void warning(const ScriptWarning&) override {}
    void notice(const QString& message) override { notices << message; }

    QStringList texts, failures, notices;

private:
    std::function<void()> m_kill;
};

} // namespace

class LostConnectionTest : public QObject {
    Q_OBJECT
private:
    testsupport::PrivateServer m_server;
    QTemporaryDir m_home;
    std::unique_ptr<testsupport::TempDatabase> m_file;
    testsupport::StubExplorerService m_explorer;
    model::TjxDatabase* m_database = nullptr;
    QPointer<TSQLEditorForm> m_form;

    bool idle() { return QTest::qWaitFor([this] { return !m_form || !m_form->isRunning(); }, 30000); }
    bool enabled(const char* name)
    {
        QAction* action = m_form->findChild<QAction*>(QString::fromLatin1(name));
        return action && action->isEnabled();
    }

private slots:
    void initTestCase()
    {
        ORV_REQUIRE_SERVER();
        if (const QString why = m_server.start(); !why.isEmpty())
            QFAIL(qPrintable(why));
        QVERIFY(m_home.isValid());
        qputenv("ORVANDALE_HOME", m_home.path().toUtf8());
        data::registerShellServices();
        shell::programSteps().run(shell::ProgramStage::Initialise);
        shell::setExplorerService(&m_explorer);
        m_file = std::make_unique<testsupport::TempDatabase>(
            QStringLiteral("create table T (ID integer not null primary key, A varchar(10));\n"
                           "insert into T values (1, 'a');\ncommit;\n"));
        QVERIFY2(m_file->isValid(), qPrintable(m_file->errorText()));
        auto database = std::make_unique<model::TjxDatabase>();
        database->settings().id = *shell::RegisteredDatabases().NextFreeId();
        database->settings().connectionString = TestServer::connectionString(m_file->path());
        database->settings().alias = QStringLiteral("far");
        database->settings().userName = TestServer::user();
        database->setPassword(TestServer::password());
        m_database = &shell::RegisteredDatabases().Add(std::move(database));
    }
    void cleanupTestCase()
    {
        shell::setExplorerService(nullptr);
        shell::RegisteredDatabases().Clear();
    }
    void init()
    {
        if (const QString why = m_server.start(); !why.isEmpty())
            QFAIL(qPrintable(why));
        m_database->Disconnect(true);
        m_database->Connect({});
        m_form = new TSQLEditorForm;
        m_form->CloseSilently = false;
        m_form->OpenExisting(QStringLiteral("SQL Editor"), m_database);
    }
    void cleanup()
    {
        if (m_form) {
            m_form->CloseSilently = true;
            delete m_form.data();
        }
        m_database->Disconnect(true);
    }

    // A commit or a rollback that finds the connection gone ends the transaction all the same:
    // it is no longer active (the client library may take the rollback as done), and the
    // attachment and the transaction go without a word.
    void transactionEndsWithItsConnection_data()
    {
        QTest::addColumn<bool>("commit");
        QTest::newRow("rollback") << false;
        QTest::newRow("commit") << true;
    }
    void transactionEndsWithItsConnection()
    {
        QFETCH(bool, commit);
        fb::Attachment attachment = fb::Attachment::attach(
            m_database->connectionSettings().connectionString,
            {QStringLiteral("user_name=") + TestServer::user(), QStringLiteral("password=") + TestServer::password()});
        fb::Transaction transaction(attachment);
        transaction.start();
        attachment.executeImmediate(transaction, QStringLiteral("update T set A = 'gone' where ID = 1"));
        m_server.kill();
        try {
            commit ? transaction.commit() : transaction.rollback();
            QVERIFY(!commit);
        } catch (const fb::FbError& error) {
            QVERIFY2(error.isConnectionLost(), qPrintable(error.message()));
        }
        QVERIFY(!transaction.isActive());
    }

    // A script whose server dies under it says so and ends there, naming the work since the
    // last COMMIT as gone when there was any: after the restart the database holds only what
    // was committed.
    void scriptSaysTheWorkItLost_data()
    {
        QTest::addColumn<QString>("script");
        QTest::addColumn<QString>("notice");
        QTest::addColumn<QString>("kept");
        QTest::newRow("work since the commit")
            << "update T set A = 's' where ID = 1;\nupdate T set A = 't' where ID = 1;\nupdate T set A = 'u' where ID = 1;\n"
            << "The connection to the database is lost: the work since the last COMMIT is gone. The script ends here."
            << "a";
        QTest::newRow("all committed")
            << "update T set A = 's' where ID = 1;\ncommit;\nupdate T set A = 't' where ID = 1;\n"
               "update T set A = 'u' where ID = 1;\n"
            << "The connection to the database is lost: the script ends here." << "s";
    }
    void scriptSaysTheWorkItLost()
    {
        QFETCH(QString, script);
        QFETCH(QString, notice);
        QFETCH(QString, kept);
        const auto restore = qScopeGuard([this] {
            m_server.start();
            const QString connectionString = m_database->connectionSettings().connectionString;
            fb::Attachment attachment = fb::Attachment::attach(
                connectionString,
                {QStringLiteral("user_name=") + TestServer::user(), QStringLiteral("password=") + TestServer::password()});
            fb::Transaction transaction(attachment);
            transaction.start();
            attachment.executeImmediate(transaction, QStringLiteral("update T set A = 'a' where ID = 1"));
            transaction.commit();
        });
        ScriptRecorder recorder([this] { m_server.kill(); });
        ScriptExecutor executor(recorder);
        executor.setConnection(m_database->connectionSettings());
        executor.start(std::make_unique<TextScriptSource>(script));
        QCOMPARE(executor.run(), ScriptExecutor::Outcome::Aborted);
        QCOMPARE(recorder.notices, QStringList{notice});
        QCOMPARE(recorder.failures.size(), 1);
        // Nothing after the lost statement was tried.
        QVERIFY2(!recorder.texts.last().contains(QLatin1String("'u'")), qPrintable(recorder.texts.join('|')));

        if (const QString why = m_server.start(); !why.isEmpty())
            QFAIL(qPrintable(why));
        fb::Attachment attachment = fb::Attachment::attach(
            m_database->connectionSettings().connectionString,
            {QStringLiteral("user_name=") + TestServer::user(), QStringLiteral("password=") + TestServer::password()});
        fb::Transaction transaction(attachment);
        transaction.start();
        fb::Statement select(attachment);
        select.prepare(transaction, QStringLiteral("select A from T where ID = 1"));
        select.execute(transaction);
        QVERIFY(select.fetch());
        QCOMPARE(select.getString(0).value_or(QString()), kept);
        select.close();
        transaction.commit();
    }

    // The editor holds uncommitted work when the server dies (and comes back): the next
    // statement, the window's close with Commit or Rollback, and a disconnect with either find
    // the connection lost and end the transaction, saying that the work is gone where the user
    // had not chosen to drop it; the window closes and the disconnect goes on.
    void editorLetsTheUserGo_data()
    {
        QTest::addColumn<QString>("how");
        QTest::addColumn<int>("answer");
        QTest::newRow("the next statement") << "statement" << 2;
        QTest::newRow("the statement after it") << "second" << 2;
        QTest::newRow("close, Rollback") << "close" << 2;
        QTest::newRow("close, Commit") << "close" << 1;
        QTest::newRow("disconnect, Rollback") << "disconnect" << 2;
        QTest::newRow("disconnect, Commit") << "disconnect" << 1;
    }
    void editorLetsTheUserGo()
    {
        QFETCH(QString, how);
        QFETCH(int, answer);
        Boxes boxes;
        boxes.custom = answer;
        m_form->EditFm->SetText(QStringLiteral("update T set A = 'lost' where ID = 1"));
        m_form->aRunQueryExecute();
        QVERIFY(idle());
        QVERIFY(m_form->transactionActive());
        m_server.kill();
        if (const QString why = m_server.start(); !why.isEmpty())
            QFAIL(qPrintable(why));

        if (how == QLatin1String("statement") || how == QLatin1String("second")) {
            m_form->EditFm->SetText(QStringLiteral("update T set A = 'next' where ID = 1"));
            m_form->aRunQueryExecute();
            QVERIFY(idle());
            QVERIFY2(m_form->ErrorM()->toPlainText().contains(LostWord), qPrintable(m_form->ErrorM()->toPlainText()));
            QVERIFY(!m_form->transactionActive());
            QVERIFY(!enabled("aCommitTransaction"));
            QVERIFY(!enabled("aRollbackTransaction"));
            if (how == QLatin1String("statement"))
                return;
            // The server is back, the editor's connection is not: the next run says what to do,
            // without saying again that work was lost.
            m_form->aRunQueryExecute();
            QVERIFY(idle());
            const QString said = m_form->ErrorM()->toPlainText();
            QVERIFY2(said.contains(QLatin1String("disconnect the database and connect it again")), qPrintable(said));
            QVERIFY2(!said.contains(LostWord), qPrintable(said));
            return;
        }
        if (how == QLatin1String("close")) {
            m_form->close();
        } else {
            int resumed = 0;
            QVERIFY(!m_database->CloseWindowsForDisconnect());
            QVERIFY(m_database->DisconnectWaits());
            m_database->WhenWaitedWindowCloses([&resumed] { ++resumed; });
            QVERIFY(QTest::qWaitFor([&resumed] { return resumed == 1; }, 30000));
            QVERIFY(m_database->Disconnect(true));
            QVERIFY(!m_database->IsConnected());
        }
        QVERIFY(QTest::qWaitFor([this] { return !m_form || !m_form->isVisible(); }, 30000));
        // A commit the user chose did not happen: that is said before the window goes.
        const QStringList said = boxes.texts.filter(LostWord);
        QCOMPARE(said.size(), answer == 1 ? 1 : 0);
        QCOMPARE(boxes.texts.filter(QStringLiteral("Transaction is active")).size(), 1);
        // The change is not in the database.
        QString output;
        QString error;
        QVERIFY2(testsupport::TempDatabase::runIsql(
                     {QStringLiteral("-q"), QStringLiteral("-user"), TestServer::user(), QStringLiteral("-password"),
                      TestServer::password(), m_database->connectionSettings().connectionString},
                     QStringLiteral("SET LIST ON; SELECT A FROM T WHERE ID = 1;"), &output, &error),
                 qPrintable(error));
        QCOMPARE(output.simplified(), QStringLiteral("A a"));
    }

    // A table window's data page let go (closed, or rebuilt by its Commit) after the server died
    // under it: its transaction ends with the connection. A page with no change of the user's
    // says nothing, since nothing was lost; one with a posted change says that it is gone with
    // the connection, not only that it was not committed.
    void dataPageLetGoAfterItsConnectionDied_data()
    {
        QTest::addColumn<bool>("changed");
        QTest::newRow("rows only read") << false;
        QTest::newRow("a row changed") << true;
    }
    void dataPageLetGoAfterItsConnectionDied()
    {
        QFETCH(bool, changed);
        auto* window = new QWidget;
        auto layout = std::make_unique<QByteArray>();
        std::unique_ptr<shell::DataPage> page = shell::dataPageProvider()->createDataPage(window, layout.get(), nullptr);
        QPointer<data::TDataFrame> frame = qobject_cast<data::TDataFrame*>(page->widget());
        QVERIFY(frame);
        frame->SetConnectionSettings(m_database->connectionSettings(), {});
        page->setSqlText(QStringLiteral("select ID, A from T where ID = 1"), {});
        QSignalSpy opened(frame.data(), &data::TDataFrame::dataOpened);
        page->openData();
        QVERIFY(opened.wait(30000));
        data::ResultModel* model = frame->resultModel();
        if (changed) {
            QVERIFY(model->setData(model->index(0, 1), QStringLiteral("gone")));
            QVERIFY(model->post());
            QTRY_VERIFY_WITH_TIMEOUT(!model->isPosting(), 30000);
            QVERIFY(model->isModified());
        }
        m_server.kill();
        if (const QString why = m_server.start(); !why.isEmpty())
            QFAIL(qPrintable(why));

        page->release({});
        page.reset();
        layout.reset();
        delete window;
        QTRY_VERIFY_WITH_TIMEOUT(frame.isNull(), 30000);
        QStringList said;
        for (QWidget* widget : QApplication::topLevelWidgets()) {
            if (auto* box = qobject_cast<QMessageBox*>(widget); box && box->objectName() == QLatin1String("DataErrorBox")) {
                said << box->text();
                box->close();
            }
        }
        if (!changed) {
            QVERIFY2(said.isEmpty(), qPrintable(said.join(QLatin1Char('\n'))));
            return;
        }
        QCOMPARE(said.size(), 1);
        QVERIFY2(said.first().contains(QLatin1String("connection to the database is lost")), qPrintable(said.first()));
        QVERIFY2(said.first().contains(QLatin1String("gone")), qPrintable(said.first()));
    }
};

QTEST_MAIN(LostConnectionTest)
#include "tst_lostconnection.moc"

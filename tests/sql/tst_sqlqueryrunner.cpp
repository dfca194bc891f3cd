// The SQL editor's statements on a background connection: prepare gives kind, parameters and
// plan; execute binds ":NAME" values and measures the tables it touched on the attachment that
// ran it; commit and rollback end the connection's transaction; errors carry the position;
// Stop ends a long statement while the UI thread keeps turning (embedded and through a server).
#include "sql/SqlQueryRunner.h"
#include "sql/SqlEditorRules.h"
#include "support/EventWaits.h"
#include "support/TempDatabase.h"
#include "support/TestServer.h"
#include "support/TraceCount.h"

#include "fb/Attachment.h"
#include "fb/Statement.h"
#include "fb/Transaction.h"

#include <QSignalSpy>
#include <QTimer>
#include <QtTest>
#include <optional>

using namespace sql;

namespace {

// The password stays empty for a database opened by its plain path and is passed only when the
// connection goes through a server.
model::ConnectionSettings settingsFor(const QString& connectionString, const QString& password = {})
{
    model::ConnectionSettings values;
    values.connectionString = connectionString;
    values.userName = QStringLiteral("SYSDBA");
    values.password = password;
    values.characterSet = QStringLiteral("UTF8");
    return values;
}

// Counts hundreds of billions of rows inside the execute call: hours of server work, that only a
// cancel ends within the waits below.
const QString LongStatement = QStringLiteral(
    "execute block as declare n bigint; begin select count(*) from RDB$RELATIONS a cross join RDB$FIELDS b "
    "cross join RDB$FIELDS c cross join RDB$FIELDS d cross join RDB$FIELDS e into :n; end");

// One runner on its own connection, with every outcome recorded.
struct Session {
    // The connection has to be declared before the runner: the runner is built from it, and
    // members are destroyed in reverse order, so the runner goes first.
    model::BackgroundConnection connection;
    SqlQueryRunner runner {connection};
    // Empty means that no signal has brought a result yet. Prepared, executed and measured all
    // write here, so the last one to arrive wins and reset() is needed before the next result can
    // be told from the old one.
    std::optional<RunOutcome> outcome;
    std::optional<model::BackgroundError> error;
    std::optional<bool> ended;

    // The handlers are connected before the connection opens, and they capture this, so a Session
    // has to stay where it was built and must not be copied or moved.
    explicit Session(const model::ConnectionSettings& settings)
    {
        QObject::connect(&runner, &SqlQueryRunner::prepared, [this](const RunOutcome& o) { outcome = o; });
        QObject::connect(&runner, &SqlQueryRunner::executed, [this](const RunOutcome& o) { outcome = o; });
        QObject::connect(&runner, &SqlQueryRunner::measured, [this](const RunOutcome& o) { outcome = o; });
        QObject::connect(&runner, &SqlQueryRunner::failed, [this](const model::BackgroundError& e) { error = e; });
        QObject::connect(&runner, &SqlQueryRunner::transactionEnded, [this](bool committed) { ended = committed; });
        QSignalSpy opened(&connection, &model::BackgroundConnection::opened);
        connection.open(settings);
        // The result of the wait is dropped: if no signal comes within ten seconds the constructor
        // still returns, which is why some tests check isOpen() first.
        opened.wait(10000);
    }
    void reset()
    {
        outcome.reset();
        error.reset();
        ended.reset();
    }
    // Turns the event loop until the runner is idle, which also lets queued signals reach the
    // handlers above. False means the time ran out. Outcome, error and ended are read only after
    // this returns.
    bool waitIdle(int ms = 10000)
    {
        return QTest::qWaitFor([this] { return !runner.isBusy(); }, ms);
    }
};

// Counts on an attachment and transaction of its own, so it sees what the runner has committed and
// none of its pending changes. The query has to return one row with an integer in the first
// column; a NULL there gives -1.
int countRows(const QString& path, const QString& sql)
{
    fb::Attachment attachment = fb::Attachment::attach(path, {QStringLiteral("user_name=SYSDBA")});
    fb::Transaction transaction(attachment);
    transaction.start();
    fb::Statement statement(attachment);
    statement.prepare(transaction, sql);
    statement.execute();
    statement.fetch();
    return int(statement.getInt64(0).value_or(-1));
}

} // namespace

class SqlQueryRunnerTest : public QObject {
    Q_OBJECT
private:
    // One database serves the whole class, so a committed change stays for the tests that run
    // later. The three rows are what the expected counts of 3 below rest on; tests that change T
    // either roll back or, like the commit test, leave the row count alone.
    testsupport::TempDatabase m_database {QStringLiteral(
        "create table T (ID integer not null primary key, A varchar(10), N numeric(18,4));\n"
        "insert into T values (1, 'x', 1.5);\ninsert into T values (2, 'y', 2.5);\ninsert into T values (3, 'z', 3.5);\n"
        "commit;\n")};

private slots:
    // When this check fails Qt Test runs none of the other tests, so a database that could not be
    // made shows as one clear failure.
    void initTestCase() { QVERIFY2(m_database.isValid(), qPrintable(m_database.errorText())); }

    void prepareGivesKindParametersAndPlan()
    {
        Session session(settingsFor(m_database.path()));
        QVERIFY(session.connection.isOpen());
        // The leading comment line must not hide the SELECT from the code that finds the
        // statement's kind.
        QVERIFY(session.runner.prepare(QStringLiteral("-- rows\nselect * from T where ID = :ID"), {}));
        // The first prepare has not been waited for, so the runner is still busy and turns the
        // second call down. The outcome checked below therefore belongs to the first statement.
        QVERIFY(!session.runner.prepare(QStringLiteral("select 1 from rdb$database"), {}));
        QVERIFY(session.waitIdle());
        QVERIFY(session.outcome);
        QCOMPARE(int(session.outcome->kind), int(StatementKind::Select));
        // The name comes back without its colon, in the same form that execute takes as the name
        // of a value.
        QCOMPARE(session.outcome->parameterNames, QStringList{QStringLiteral("ID")});
        QVERIFY2(session.outcome->plan.contains(QLatin1String("PLAN")), qPrintable(session.outcome->plan));
        // The primary key's index is named after its constraint in the adapted plan.
        QVERIFY2(session.outcome->adaptedPlan.contains(QLatin1String("INTEG_")), qPrintable(session.outcome->adaptedPlan));
        // Preparing alone is enough to start a transaction, and it stays active after the call has
        // finished.
        QVERIFY(session.runner.transactionActive());
    }

    void executeMeasuresUpdatesAndRollsBack()
    {
        Session session(settingsFor(m_database.path()));
        // Values are handed over as text for a varchar, a numeric and an integer column alike.
        // With LAST = 3 the condition covers IDs 1 to 3, hence the 3 updates expected below.
        QVERIFY(session.runner.execute(QStringLiteral("update T set A = :A, N = :N where ID <= :LAST"),
                                       {{QStringLiteral("A"), QStringLiteral("new")},
                                        {QStringLiteral("N"), QStringLiteral("12345678901234.5678")},
                                        {QStringLiteral("LAST"), QStringLiteral("3")}},
                                       {}));
        QVERIFY(session.waitIdle());
        // The message argument may be evaluated even when the check passes, so it must not reach
        // into an empty optional.
        QVERIFY2(!session.error, session.error ? qPrintable(session.error->message) : "");
        QVERIFY(session.outcome && session.outcome->executed);
        QCOMPARE(int(session.outcome->kind), int(StatementKind::Update));
        // This refers into the stored outcome, so it must not be used after reset() or after
        // another outcome has come in.
        const model::TjxFetchList& counters = session.outcome->info.counters;
        // The table is looked up by name because nothing here fixes the order of the counters, and
        // other tables may be listed beside T.
        const int t = [&] {
            for (int i = 0; i < counters.Count(); ++i)
                if (counters.GetTableName(i) == u"T")
                    return i;
            return -1;
        }();
        QVERIFY(t >= 0);
        QCOMPARE(counters.GetUpdates(t), 3);
        QVERIFY(session.outcome->buffers > 0);

        // The exact numeric went through as text; another attachment does not see it yet.
        QCOMPARE(countRows(m_database.path(), "select count(*) from T where A = 'new'"), 0);
        session.reset();
        QVERIFY(session.runner.rollback());
        QVERIFY(session.waitIdle());
        // False stands for a rollback and true for a commit; an empty value would mean that the
        // signal never came.
        QCOMPARE(session.ended, std::optional<bool>(false));
        QVERIFY(!session.runner.transactionActive());
        QCOMPARE(countRows(m_database.path(), "select count(*) from T where A = 'new'"), 0);
    }

    // The tables a run touched are named by one read of the catalogue, however many they are,
    // as the SQL monitor shows the statements the program sends, and a table once named is not
    // read again on the connection.
    void tableNamesAreReadOncePerRun()
    {
        Session session(settingsFor(m_database.path()));
        // Both conditions are needed: the text alone would also match reports of other operations
        // on the same query, such as its prepare. The match is on the query's wording, so
        // rewording the catalogue read means changing this line too.
        const testsupport::TraceCount nameReads([](const QString& report) {
            return report.contains(fb::trace::operationText(fb::TraceOperation::Execute))
                   && report.contains(QLatin1String("FROM RDB$RELATIONS WHERE RDB$RELATION_ID"));
        });
        // One statement touches three tables, T and two of the catalogue. Reading the names table
        // by table would give a count of 3, where the test expects 1.
        QVERIFY(session.runner.execute(QStringLiteral("update T set N = (select count(*) from RDB$FIELDS) + "
                                                      "(select count(*) from RDB$RELATIONS) where ID = 1"),
                                       {}, {}));
        QVERIFY(session.waitIdle());
        QVERIFY2(!session.error, session.error ? qPrintable(session.error->message) : "");
        const model::TjxFetchList& counters = session.outcome->info.counters;
        QStringList names;
        for (int i = 0; i < counters.Count(); ++i)
            names << counters.GetTableName(i);
        // An empty entry would be a table whose name was not found, so it must not appear in the
        // list.
        QVERIFY2(names.contains(QStringLiteral("T")) && names.contains(QStringLiteral("RDB$FIELDS"))
                     && names.contains(QStringLiteral("RDB$RELATIONS")) && !names.contains(QString()),
                 qPrintable(names.join(u',')));
        QCOMPARE(nameReads.count(), 1);
        // The names are known from then on: the next F9 reads none.
        QVERIFY(session.runner.execute(QStringLiteral("update T set N = (select count(*) from RDB$FIELDS) where ID = 1"),
                                       {}, {}));
        QVERIFY(session.waitIdle());
        QVERIFY2(!session.error, session.error ? qPrintable(session.error->message) : "");
        QVERIFY(session.outcome->info.counters.Count() > 0);
        for (int i = 0; i < session.outcome->info.counters.Count(); ++i)
            QVERIFY(!session.outcome->info.counters.GetTableName(i).isEmpty());
        // The second run touched only T and RDB$FIELDS, both named by the first, so the count has
        // to stay at 1.
        QCOMPARE(nameReads.count(), 1);
        // Takes back the changed N of row 1, so that the tests after this one find the table as it
        // was.
        QVERIFY(session.runner.rollback());
        QVERIFY(session.waitIdle());
    }

    void commitMakesTheChangeVisible()
    {
        Session session(settingsFor(m_database.path()));
        QVERIFY(session.runner.execute(
            QStringLiteral("update T set N = :N where ID = 1"), {{QStringLiteral("N"), QStringLiteral("12345678901234.5678")}}, {}));
        QVERIFY(session.waitIdle());
        QVERIFY(session.runner.commit());
        QVERIFY(session.waitIdle());
        QCOMPARE(session.ended, std::optional<bool>(true));
        // The value has 18 digits, more than a double can hold: near it doubles lie about 0.002
        // apart, and the nearest one would round to 12345678901234.5684. The row is found only if
        // the number stayed exact from the text to the column.
        QCOMPARE(countRows(m_database.path(), "select count(*) from T where N = 12345678901234.5678"), 1);
    }

    void errorsCarryThePosition()
    {
        Session session(settingsFor(m_database.path()));
        QVERIFY(session.runner.prepare(QStringLiteral("select BAR from T"), {}));
        QVERIFY(session.waitIdle());
        QVERIFY(session.error);
        QVERIFY2(session.error->message.contains(QLatin1String("Column unknown")), qPrintable(session.error->message));
        QCOMPARE(session.error->position.line, 1);
        // Line and column count from 1: "select " takes seven characters, so BAR starts at column
        // 8.
        QCOMPARE(session.error->position.column, 8);
        // This flag tells an error of the statement from one caused by Stop; the last test expects
        // the opposite value.
        QVERIFY(!session.error->cancelled);
    }

    void measuringAroundAnotherUsersStatement()
    {
        Session session(settingsFor(m_database.path()));
        // The start, the foreign job and the end are handed over without a wait between them. The
        // measurement is right only if the connection runs them in that order.
        QVERIFY(session.runner.measureStart());
        session.connection.submit([](model::BackgroundJob& job) {
            fb::Statement statement(job.attachment());
            statement.prepare(job.transaction(), QStringLiteral("select * from T"));
            statement.execute();
            // The rows have to be fetched to the end, as the server reads records while they are
            // fetched; stopping early would leave fewer than the 3 reads expected.
            while (statement.fetch()) {
            }
            return QVariant();
        });
        QVERIFY(session.runner.measureEnd());
        QVERIFY(session.waitIdle());
        QVERIFY(session.outcome);
        const model::TjxFetchList& counters = session.outcome->info.counters;
        QVERIFY(counters.Count() >= 1);
        bool sawT = false;
        // A scan of the whole table reads its 3 rows one after another, so T must show exactly 3
        // sequential reads. Other tables in the list do not matter.
        for (int i = 0; i < counters.Count(); ++i)
            sawT = sawT || (counters.GetTableName(i) == u"T" && counters.GetSequentialReads(i) == 3);
        QVERIFY(sawT);
    }

    void stopEndsALongStatement_data()
    {
        QTest::addColumn<bool>("throughServer");
        QTest::newRow("embedded") << false;
        QTest::newRow("127.0.0.1") << true;
    }
    void stopEndsALongStatement()
    {
        QFETCH(bool, throughServer);
        // Declared outside the branch and before the session, so the folder that holds the
        // server's database is removed only after the session is gone.
        QTemporaryDir folder;
        QString connection = m_database.path();
        QString password;
        if (throughServer) {
            ORV_REQUIRE_SERVER();
            // A server that runs as its own user makes the file too.
            QFile::setPermissions(folder.path(), QFileDevice::Permissions(0x7777));
            connection = testsupport::TestServer::connectionString(folder.filePath(QStringLiteral("stop.fdb")));
            password = testsupport::TestServer::password();
            fb::Attachment::create(connection, {QStringLiteral("user_name=SYSDBA"), QStringLiteral("password=") + password},
                                   8192, QStringLiteral("UTF8"));
        }
        Session session(settingsFor(connection, password));
        QVERIFY(session.connection.isOpen());
        QVERIFY(session.runner.execute(LongStatement, {}, {}));
        // Gives the statement time to get going, so that the cancel meets a running statement.
        QTest::qWait(400);
        // The UI thread handles its events while the statement runs.
        QVERIFY(testsupport::handledWhile([&session] { return session.runner.isBusy(); }));
        // This only asks for the end; whether the statement has stopped is seen when the runner is
        // idle again.
        session.runner.cancel();
        // Ended by the cancel, hours before the statement would end by itself.
        QVERIFY(session.waitIdle(60000));
        QVERIFY(session.error && session.error->cancelled);
        // The connection serves the next statement.
        session.reset();
        // The reset before this call makes sure that the outcome found below comes from this
        // statement.
        QVERIFY(session.runner.prepare(QStringLiteral("select 1 from rdb$database"), {}));
        QVERIFY(session.waitIdle());
        QVERIFY(session.outcome);
    }
};

QTEST_GUILESS_MAIN(SqlQueryRunnerTest)
#include "tst_sqlqueryrunner.moc"

// Generation runs on embedded databases through the plug-in entries. The entries here are a
// small stand-in over the client library that counts its calls, so the adapter and the run
// loop meet a real server: one prepare, one execute per row, one commit, all rows or none.
#include "datagen/core/EnvironmentHost.h"
#include "datagen/core/GenerationRun.h"

#include "StandInEntries.h"
#include "fb/Attachment.h"
#include "fb/Statement.h"
#include "fb/Transaction.h"
#include "support/TempDatabase.h"

#include <QtTest>

#include <memory>

using datagentest::StandInDatabase;
using datagentest::StandInHost;

namespace {


// Runs the generator against two embedded databases that are opened once and shared by all the
// tests. A generation test reads the column rules through the adapter, adjusts them where it must,
// drives a GenerationRun and then checks the stored rows, mostly together with the call counts
// kept in the host. The counts are cleared before each test but the tables keep their rows, so
// each generation test writes to a table of its own.
const QStringList connectParameters{QStringLiteral("user_name=SYSDBA"), QStringLiteral("lc_ctype=UTF8")};

} // namespace

class tst_datagenrun : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanupTestCase();
    void hundredRowsOnePrepareOneCommit();
    void everyKindOfValueReachesTheTable();
    void dialectOneDatabase();
    void refusedRowLeavesNothing();
    void listSurvivesUnregistration();

private:
    using Rules = std::vector<datagen::TTestField>;
    Rules rulesOf(int databaseId, const QString& table);
    qint64 scalar(int databaseId, const QString& sql);
    // Runs to the end by steps of 30 rows.
    void runAll(datagen::GenerationRun& run);

    // Members are destroyed from the bottom up: adapter, host with its attachments, then the
    // folder and the temporary database. Keep the owners of the files above the host, so that no
    // file is removed while an attachment to it is open.
    std::unique_ptr<testsupport::TempDatabase> m_database;
    QTemporaryDir m_dialectOneFolder;
    StandInHost m_host;
    std::unique_ptr<datagen::EnvironmentHost> m_adapter;
};

void tst_datagenrun::initTestCase()
{
    m_database = std::make_unique<testsupport::TempDatabase>(QStringLiteral(
        "create table T (A integer, B varchar(20) character set UTF8);\n"
        "create table ALLKINDS (I bigint, F double precision, N numeric(9,2), D date, TM time, TS timestamp, "
        "BO boolean, C char(4));\n"
        "create table CHECKED (V integer check (V < 50));\n"
        "commit;\n"));
    QVERIFY2(m_database->isValid(), qPrintable(m_database->errorText()));
    m_host.databases[0] = {"main", m_database->path().toUtf8(),
                           std::make_unique<fb::Attachment>(fb::Attachment::attach(m_database->path(), connectParameters))};
    const QString oldPath = m_dialectOneFolder.filePath(QStringLiteral("old.fdb"));
    m_host.databases[1] = {"old", oldPath.toUtf8(),
                           std::make_unique<fb::Attachment>(fb::Attachment::create(
                               oldPath, connectParameters, 0, QStringLiteral("UTF8"), 1))};
    // The table is created in a transaction of its own and committed here, because other
    // transactions can use it only after the commit.
    fb::Transaction ddl(*m_host.databases[1].attachment);
    ddl.start();
    m_host.databases[1].attachment->executeImmediate(ddl, "create table people (name varchar(10), age integer)");
    ddl.commit();
    // Built last, over a host that already holds both databases; m_host has to outlive it.
    m_adapter = std::make_unique<datagen::EnvironmentHost>(datagentest::standInEnvironment(m_host));
}

void tst_datagenrun::init()
{
    // Qt Test calls this before each test function, so a test can compare exact call counts
    // whatever ran before it.
    m_host.calls.clear();
    m_host.lastError.clear();
}

void tst_datagenrun::cleanupTestCase()
{
    // The adapter goes first because it works through the host, then the attachments are closed
    // while the database files still exist.
    m_adapter.reset();
    m_host.databases.clear();
}

tst_datagenrun::Rules tst_datagenrun::rulesOf(int databaseId, const QString& table)
{
    Rules rules;
    // Rules come out in the order in which the adapter lists the columns, and the tests address
    // them by that index. The current date is handed in as the base for date columns.
    for (const datagen::ColumnDescription& column : m_adapter->columns(databaseId, table))
        rules.push_back(datagen::TTestField::fromColumn(column, QDate::currentDate()));
    return rules;
}

qint64 tst_datagenrun::scalar(int databaseId, const QString& sql)
{
    // Reads over the attachment itself instead of the plug-in entries, so checking a result does
    // not change the call counts. The new transaction sees only committed rows of the run.
    fb::Attachment& attachment = *m_host.databases.at(databaseId).attachment;
    fb::Transaction transaction(attachment);
    transaction.start();
    fb::Statement statement(attachment);
    statement.prepare(transaction, sql);
    statement.execute();
    // Both a missing row and a null value give -1, which no count(*) can return, so such a failure
    // can't pass for a real count.
    return statement.fetch() ? statement.getInt64(0).value_or(-1) : -1;
}

void tst_datagenrun::runAll(datagen::GenerationRun& run)
{
    run.start();
    // step() returns true once the run is finished. A run of 100 rows is not a multiple of 30, so
    // it also covers a last step that has only 10 rows left.
    while (!run.step(30)) {
    }
}

void tst_datagenrun::hundredRowsOnePrepareOneCommit()
{
    QCOMPARE(m_adapter->tables(0), (QStringList{"ALLKINDS", "CHECKED", "T"}));
    // An id that is not registered gives an empty list, not an error.
    QVERIFY(m_adapter->tables(5).isEmpty());
    const Rules rules = rulesOf(0, QStringLiteral("T"));
    QCOMPARE(rules.size(), std::size_t(2));
    QCOMPARE(rules[1].typeText, QStringLiteral("VARCHAR(20)"));
    QCOMPARE(rules[1].maximumLength, 20);
    datagen::GenerationRun run(*m_adapter, {0, QStringLiteral("T"), rules, 100}, 17);
    runAll(run);
    // The run took several steps, so these counts also prove that the statement and the
    // transaction are kept from one step to the next.
    QCOMPARE(m_host.calls["HostPrepare"], 1);
    QCOMPARE(m_host.calls["HostExecute"], 100);
    QCOMPARE(m_host.calls["HostCommit"], 1);
    QCOMPARE(m_host.calls["HostRollback"], 0);
    QCOMPARE(m_host.calls["HostFreeQuery"], 1);
    QCOMPARE(m_host.calls["HostFreeTransaction"], 1);
    QCOMPARE(scalar(0, "select count(*) from T"), qint64(100));
    // With the rule left as it was read from the column, each text fills all 20 characters. A null
    // B would not be counted here, since a comparison with null is not true.
    QCOMPARE(scalar(0, "select count(*) from T where char_length(B) <> 20"), qint64(0));
    QCOMPARE(datagen::GenerationRun::successMessage(run.rowsDone()),
             QStringLiteral("100 record(s) successfully generated!"));
}

void tst_datagenrun::everyKindOfValueReachesTheTable()
{
    Rules rules = rulesOf(0, QStringLiteral("ALLKINDS"));
    QCOMPARE(rules.size(), std::size_t(8));
    // Indexes follow the create table statement: 1 is F, 2 is N, 5 is TS and 7 is C. Five digits
    // with two after the point allow at most 999.99, the bound checked for F below.
    rules[1].fixedFloat = false;
    rules[1].floatDigits = 5;
    rules[1].floatPrecision = 2;
    rules[2].fixedFloat = false;
    rules[2].floatDigits = 6;
    rules[2].floatPrecision = 2;
    rules[5].includeTime = true;
    // Code 65 is the letter A, and a range of one character leaves AAAA as the only possible value
    // for C.
    rules[7].startCharCode = rules[7].endCharCode = 65;
    datagen::GenerationRun run(*m_adapter, {0, QStringLiteral("ALLKINDS"), rules, 200}, 23);
    runAll(run);
    QCOMPARE(scalar(0, "select count(*) from ALLKINDS"), qint64(200));
    // The limit is 2 to the power of 40. Values cut down to 32 bits would all stay below it, while
    // nearly all values spread over 64 bits lie above it.
    QVERIFY(scalar(0, "select count(*) from ALLKINDS where abs(I) > 1099511627776") > 190);
    QCOMPARE(scalar(0, "select count(*) from ALLKINDS where F < 0 or F > 999.99"), qint64(0));
    QCOMPARE(scalar(0, "select count(*) from ALLKINDS where N <> cast(N * 100 as bigint) / 100e0"), qint64(0));
    QVERIFY(scalar(0, "select count(*) from ALLKINDS where N > 100") > 0);
    // The window is 60 days, from 30 days back to 29 days ahead. The next check asks for more than
    // 20 different days, so a constant date inside the window would fail.
    QCOMPARE(scalar(0, "select count(*) from ALLKINDS where D < current_date - 30 or D > current_date + 29"), qint64(0));
    QVERIFY(scalar(0, "select count(distinct D) from ALLKINDS") > 20);
    QVERIFY(scalar(0, "select count(*) from ALLKINDS where cast(TS as time) <> time '00:00:00'") > 190);
    QCOMPARE(scalar(0, "select count(*) from ALLKINDS where TM > time '23:59:58'"), qint64(0));
    QCOMPARE(scalar(0, "select count(distinct BO) from ALLKINDS"), qint64(2));
    QCOMPARE(scalar(0, "select count(*) from ALLKINDS where C <> 'AAAA'"), qint64(0));
}

void tst_datagenrun::dialectOneDatabase()
{
    const Rules rules = rulesOf(1, QStringLiteral("PEOPLE"));
    QCOMPARE(rules.size(), std::size_t(2));
    // The table name is given in lower case on purpose: the statement checked below must carry it
    // in upper case and without quotes.
    datagen::GenerationRun run(*m_adapter, {1, QStringLiteral("people"), rules, 50}, 5);
    runAll(run);
    QCOMPARE(run.statement(), QStringLiteral("INSERT INTO PEOPLE (NAME,AGE) VALUES (:_0,:_1)"));
    QCOMPARE(scalar(1, "select count(*) from PEOPLE"), qint64(50));
}

void tst_datagenrun::refusedRowLeavesNothing()
{
    Rules rules = rulesOf(0, QStringLiteral("CHECKED"));
    // The table accepts only values below 50, so about half of this range is refused and 100 rows
    // without a refusal are practically impossible.
    rules[0].integerMinimum = 0;
    rules[0].integerMaximum = 100;
    datagen::GenerationRun run(*m_adapter, {0, QStringLiteral("CHECKED"), rules, 100}, 3);
    run.start();
    try {
        run.step(100);
        QFAIL("the refused row was not reported");
    } catch (const datagen::GenerationError& error) {
        QVERIFY2(error.message().contains(QStringLiteral("CHECK")), qPrintable(error.message()));
        QVERIFY(error.message().contains(QStringLiteral("no record was kept")));
    }
    QVERIFY(run.rowsDone() < 100);
    // The run object still exists here, so the rollback and the release must have happened when
    // the row failed, not in its destructor.
    QCOMPARE(m_host.calls["HostCommit"], 0);
    QCOMPARE(m_host.calls["HostRollback"], 1);
    QCOMPARE(m_host.calls["HostFreeTransaction"], 1);
    QCOMPARE(scalar(0, "select count(*) from CHECKED"), qint64(0));
}

void tst_datagenrun::listSurvivesUnregistration()
{
    std::vector<datagen::DatabaseChoice> choices = datagen::connectedDatabases(*m_adapter);
    QCOMPARE(choices.size(), std::size_t(2));
    QCOMPARE(choices[0].caption, QStringLiteral("main [%1]").arg(m_database->path()));
    // Ids keep their gaps: with id 0 gone, id 1 is still found although only one is registered.
    StandInDatabase first = std::move(m_host.databases.at(0));
    m_host.databases.erase(0);
    choices = datagen::connectedDatabases(*m_adapter);
    // Put back before the checks, because a failing QCOMPARE leaves the function at once and
    // database 0 would stay unregistered.
    m_host.databases[0] = std::move(first);
    QCOMPARE(choices.size(), std::size_t(1));
    QCOMPARE(choices[0].databaseId, 1);
}

QTEST_GUILESS_MAIN(tst_datagenrun)
#include "tst_datagenrun.moc"

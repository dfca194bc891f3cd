// Running scripts on real databases: auto-commit, rollback on abort, stop and resume, a
// cancelled statement, COMMIT and ROLLBACK, DESCRIBE as COMMENT ON, CREATE DATABASE in
// dialect 3, a script with comments before its client commands and every DDL form built as
// isql-fb builds it, queries fetched whole, errors told at the script's own lines, NUL and
// unreadable characters refused, a stopped run's work committed or rolled back as the user
// says, CONNECT on the test server, and scripts of DDL between DML, SET NAMES with CREATE
// DATABASE and isql-fb's own commands storing what isql-fb stores from the same script.
#include "fb/Attachment.h"
#include "fb/FbError.h"
#include "fb/Statement.h"
#include "fb/Transaction.h"
#include "sql/ScriptCommands.h"
#include "sql/ScriptExecutor.h"
#include "sql/ScriptRunner.h"
#include "support/EventWaits.h"
#include "support/TraceCount.h"
#include "support/TempDatabase.h"
#include "support/TestServer.h"
#include "support/TimeBounds.h"

#include <QDir>
#include <QProcess>
#include <QSignalSpy>
#include <QStringEncoder>
#include <QTest>
#include "model/ConnectionSettings.h"

#include <QThread>
#include <algorithm>
#include <atomic>
#include <atomic>
#include <functional>
#include <thread>

using namespace sql;
using testsupport::TempDatabase;

namespace {

// Records what the executor tells; may stop the run before a chosen statement.
class Recorder final : public ScriptReporter {
public:
    void beforeStatement(const ScriptStatement& statement, const QString& text) override
    {
        texts.append(text);
        if (onBefore)
            onBefore(statement);
    }
    void afterStatement(const ScriptStatement&) override { ++done; }
    bool statementFailed(const ScriptStatement& statement, const QString& message) override
    {
        failures.append(QStringLiteral("%1: %2").arg(statement.objectName, message));
        return abortOnError;
    }
    void warning(const ScriptWarning& warning) override { warnings.append(warning.message); }
    void notice(const QString& message) override { notices.append(message); }
    void output(const ScriptStatement&, const QString& text) override { outputs.append(text); }
    bool useScriptDatabase(const QString& statement, const QString&, const QString& before) override
    {
        asked.append(statement);
        told.append(before);
        return scriptDatabase;
    }

    // The statements asked about, and what the question says of the statements before each.
    QStringList texts, failures, warnings, notices, outputs, asked, told;
    int done = 0;
    bool scriptDatabase = false;
    bool abortOnError = false;
    std::function<void(const ScriptStatement&)> onBefore;
};

// What a runner told, gathered on the test's thread as it reports.
struct RunnerReports {
    RunnerReports(ScriptRunner& runner, QObject* context)
    {
        QObject::connect(&runner, &ScriptRunner::reported, context, [this, &runner] { take(runner); });
    }
    void take(ScriptRunner& runner)
    {
        const ScriptRunReport report = runner.takeReport();
        results += report.results;
        statements = report.statements;
        for (const ScriptRunMessage& message : report.messages)
            if (message.kind == ScriptRunMessage::Failure) {
                failures.append(message.message);
                placedFailures.append(QStringLiteral("line %1: %2").arg(message.line).arg(message.message));
            }
    }
    // The failures, each after "line N: ", N the line of its statement.
    QStringList results, failures, placedFailures;
    qint64 statements = 0;
};

// Writes the script, the database's name put in for %1, in the character set a file of it has.
void writeScript(const QString& path, const QString& script, const QString& database, const QString& charset);

QString literal(const QString& text)
{
    return QLatin1Char('\'') + QString(text).replace(QLatin1Char('\''), QStringLiteral("''")) + QLatin1Char('\'');
}

QVariant queryValue(const QString& database, const QString& sql, const QStringList& parameters = {})
{
    fb::Attachment attachment = fb::Attachment::attach(database, parameters);
    fb::Transaction transaction(attachment);
    transaction.start();
    fb::Statement statement(attachment);
    statement.prepare(transaction, sql);
    statement.execute(transaction);
    const QVariant value = statement.fetch() ? statement.value(0) : QVariant();
    statement.close();
    transaction.commit();
    return value;
}

} // namespace

class tst_ScriptExecutor : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void autoDdlCommitsAfterAFailureButNotAfterInserts();
    void rollbackOnAbortLeavesNothing();
    void commitAndRollbackKeepTheTransaction();
    void insertsOfLiteralsArePreparedOncePerForm();
    void stopThenResumeContinuesAfterTheStatement();
    void stopCancelsARunningStatement();
    void stopDuringAFailedStatementNamesTheOneBefore();
    void stopInAnInputFileNamesItsFile();
    void describeWritesDescriptions();
    void textTheConnectionCannotHoldIsRefused();
    void setNamesOfAnotherSetIsTold();
    void textWithoutSetNamesIsTold();
    void clientCommandErrors_data();
    void clientCommandErrors();
    void createDatabaseInDialect3();
    void scriptDatabaseOrTheChosenOneAsTheUserSays_data();
    void scriptDatabaseOrTheChosenOneAsTheUserSays();
    void workDroppedWithItsDatabaseIsNotRolledBackLater();
    void scriptDatabaseIsAskedBeforeTheRun();
    void scriptDatabaseIsAskedBeforeAnyOfItsFilesRuns_data();
    void scriptDatabaseIsAskedBeforeAnyOfItsFilesRuns();
    void longLiteralsLeaveStoredSourcesAsWritten_data();
    void longLiteralsLeaveStoredSourcesAsWritten();
    void longLiteralsAreReadAsEveryOtherLiteral();
    void everyRunStartsInDialect3();
    void runsAsIsqlAfterCommentsAndCommitsEveryDdlForm();
    void queriesAreFetchedAsIsqlFetchesThem();
    void queryRowsAreShownWhenAskedFor();
    void errorsNameTheScriptsLineAndColumn_data();
    void errorsNameTheScriptsLineAndColumn();
    void nulAndUnreadableCharactersAreRefusedNamingTheLine();
    void connectOnTheServer();
    void runnerFollowsConnectCreateAndDropOnItsWorker();
    void runnerStopEndsTheRunAsTheUserSays_data();
    void runnerStopEndsTheRunAsTheUserSays();
    void stopNamesTheLastStatementTheCommitKeeps_data();
    void stopNamesTheLastStatementTheCommitKeeps();
    void stopsThroughAServerAtAnyMoment();
    void runnerGoingMidRunLetsTheDatabaseGo_data();
    void runnerGoingMidRunLetsTheDatabaseGo();
    void storesWhatIsqlStores_data();
    void storesWhatIsqlStores();
    void failsWhereIsqlFails_data();
    void failsWhereIsqlFails();
    void literalMatrixAsIsql_data();
    void literalMatrixAsIsql();
    void isqlCommandsNeverReachTheServer();
    void createdFileIsNamedAsIsqlNamesIt();
    void alternativeQuoteOpenedBeyondAsciiOnAConnectionOfMoreBytes();

private:
    // Runs the row's script through the Script window's runner and through isql-fb into separate
    // databases and compares what they hold, and with failures, what each refused.
    void compareWithIsql(bool failures);
    // Runs a script on the fixture database (a CONNECT in front).
    ScriptExecutor::Outcome run(Recorder& recorder, const QString& script, ScriptOptions options = {});

    std::unique_ptr<TempDatabase> m_db;
};

void tst_ScriptExecutor::initTestCase()
{
    m_db = std::make_unique<TempDatabase>(QStringLiteral("CREATE TABLE \"Quoted T\" (\"c\" INTEGER, D INTEGER);"));
    QVERIFY2(m_db->isValid(), qPrintable(m_db->errorText()));
}

ScriptExecutor::Outcome tst_ScriptExecutor::run(Recorder& recorder, const QString& script, ScriptOptions options)
{
    ScriptExecutor executor(recorder);
    executor.options() = options;
    executor.start(std::make_unique<TextScriptSource>(QStringLiteral("CONNECT %1;\n").arg(literal(m_db->path())) + script));
    return executor.run();
}

void tst_ScriptExecutor::autoDdlCommitsAfterAFailureButNotAfterInserts()
{
    Recorder recorder;
    const auto outcome = run(recorder, QStringLiteral("CREATE TABLE A1 (X INTEGER);\nCREATE TABLE A1 (X INTEGER);\n"
                                                      "INSERT INTO A1 VALUES (1);\nROLLBACK;\n"));
    QCOMPARE(outcome, ScriptExecutor::Outcome::Finished);
    QCOMPARE(recorder.failures.size(), 1);
    QVERIFY(recorder.failures.first().startsWith(QLatin1String("A1: ")));
    QCOMPARE(recorder.done, 5);
    // The table stays although the statement after it failed; the insert waited and was undone.
    QCOMPARE(queryValue(m_db->path(), QStringLiteral("SELECT COUNT(*) FROM A1")).toInt(), 0);
}

void tst_ScriptExecutor::rollbackOnAbortLeavesNothing()
{
    Recorder recorder;
    recorder.abortOnError = true;
    ScriptOptions options;
    options.rollbackOnAbort = true;
    const auto outcome = run(recorder,
                             QStringLiteral("CREATE TABLE R1 (X INTEGER);\nCREATE TABLE R1 (X INTEGER);\n"
                                            "CREATE TABLE R2 (X INTEGER);\n"),
                             options);
    QCOMPARE(outcome, ScriptExecutor::Outcome::Aborted);
    QCOMPARE(recorder.notices, QStringList{QStringLiteral("Transaction rolled back all uncommited changes!")});
    QCOMPARE(queryValue(m_db->path(),
                        QStringLiteral("SELECT COUNT(*) FROM RDB$RELATIONS WHERE RDB$RELATION_NAME IN ('R1', 'R2')"))
                 .toInt(),
             0);
}

void tst_ScriptExecutor::commitAndRollbackKeepTheTransaction()
{
    Recorder recorder;
    run(recorder, QStringLiteral("CREATE TABLE C1 (X INTEGER);\nINSERT INTO C1 VALUES (1);\nCOMMIT;\n"
                                 "INSERT INTO C1 VALUES (2);\nROLLBACK;\nINSERT INTO C1 VALUES (3);\n"));
    QVERIFY2(recorder.failures.isEmpty(), qPrintable(recorder.failures.join(u'\n')));
    QCOMPARE(queryValue(m_db->path(), QStringLiteral("SELECT LIST(X) FROM (SELECT X FROM C1 ORDER BY X)")).toString(),
             QStringLiteral("1,3"));
}

// The rows of one form are prepared once, across COMMIT, and the SQL monitor names each row's own
// statement as it runs; another form, and the same after DDL, are prepared afresh.
void tst_ScriptExecutor::insertsOfLiteralsArePreparedOncePerForm()
{
    // One sink counts both: the trace holds one at a time.
    const QString prepared = fb::trace::reportText(fb::TraceOperation::Prepare, QStringLiteral("INSERT INTO P1 VALUES (?, ?)"));
    const QString executed = fb::trace::reportText(fb::TraceOperation::Execute, QStringLiteral("INSERT INTO P1 VALUES ("));
    std::atomic<int> executes{0};
    testsupport::TraceCount prepares([&](const QString& report) {
        if (report.startsWith(executed))
            ++executes;
        return report == prepared;
    });
    Recorder recorder;
    run(recorder, QStringLiteral("CREATE TABLE P1 (X INTEGER, S VARCHAR(10));\nINSERT INTO P1 VALUES (1, 'a');\n"
                                 "INSERT INTO P1 VALUES (2, 'b');\nCOMMIT;\nINSERT INTO P1 VALUES (3, NULL);\n"
                                 "INSERT INTO P1 (X) VALUES (4);\nALTER TABLE P1 ADD Y INTEGER;\n"
                                 "INSERT INTO P1 VALUES (5, 'e');\nCOMMIT;\n"));
    QVERIFY2(recorder.failures.size() == 1 && recorder.failures.first().contains(QLatin1String("Count of read-write columns")),
             qPrintable(recorder.failures.join(u'\n')));
    QCOMPARE(prepares.count(), 2);
    QCOMPARE(executes.load(), 3);
    QCOMPARE(queryValue(m_db->path(), QStringLiteral("SELECT LIST(X || ':' || COALESCE(S, '-')) FROM "
                                                     "(SELECT X, S FROM P1 ORDER BY X)"))
                 .toString(),
             QStringLiteral("1:a,2:b,3:-,4:-"));
}

void tst_ScriptExecutor::stopThenResumeContinuesAfterTheStatement()
{
    Recorder recorder;
    ScriptExecutor executor(recorder);
    recorder.onBefore = [&executor](const ScriptStatement& statement) {
        if (statement.objectName == QLatin1String("S2"))
            executor.requestStop();
    };
    executor.start(std::make_unique<TextScriptSource>(
        QStringLiteral("CONNECT %1;\nCREATE TABLE S1 (X INT);\nCREATE TABLE S2 (X INT);\nCREATE TABLE S3 (X INT);\n")
            .arg(literal(m_db->path()))));
    QCOMPARE(executor.run(), ScriptExecutor::Outcome::Stopped);
    QCOMPARE(executor.state(), ScriptExecutor::State::Stopped);
    QCOMPARE(executor.statementCount(), qint64(3));
    QCOMPARE(recorder.done, 3);
    recorder.onBefore = nullptr;
    QCOMPARE(executor.run(), ScriptExecutor::Outcome::Finished);
    QCOMPARE(executor.statementCount(), qint64(4));
    QCOMPARE(recorder.done, 4);
    QVERIFY(recorder.failures.isEmpty());
    QCOMPARE(queryValue(m_db->path(), QStringLiteral("SELECT COUNT(*) FROM RDB$RELATIONS WHERE RDB$RELATION_NAME "
                                                     "IN ('S1', 'S2', 'S3')"))
                 .toInt(),
             3);
}

// A statement that fails while the stop comes changed nothing: the description says so, and
// names the statement before it as the last whose work a commit keeps.
void tst_ScriptExecutor::stopDuringAFailedStatementNamesTheOneBefore()
{
    Recorder recorder;
    ScriptExecutor executor(recorder);
    recorder.onBefore = [&executor](const ScriptStatement& statement) {
        if (statement.objectName == QLatin1String("NOWHERE"))
            executor.requestStop();
    };
    executor.start(std::make_unique<TextScriptSource>(
        QStringLiteral("CONNECT %1;\nCREATE TABLE SF (X INT);\nINSERT INTO SF VALUES (3);\nINSERT INTO SF VALUES (4);\n"
                       "INSERT INTO NOWHERE VALUES (5);\nINSERT INTO SF VALUES (6);\n")
            .arg(literal(m_db->path()))));
    QCOMPARE(executor.run(), ScriptExecutor::Outcome::Stopped);
    const QString description = executor.stopDescription();
    QVERIFY2(description.contains(QLatin1String("stopped at line 5: the statement there failed and changed nothing")),
             qPrintable(description));
    QVERIFY2(description.contains(QLatin1String("a commit keeps is the one at line 4")), qPrintable(description));
    QCOMPARE(recorder.failures.size(), 1);
    QVERIFY(executor.endStoppedRun(true));
    QCOMPARE(queryValue(m_db->path(), QStringLiteral("SELECT MAX(X) FROM SF")).toInt(), 4);
}

void tst_ScriptExecutor::stopCancelsARunningStatement()
{
    Recorder recorder;
    ScriptExecutor executor(recorder);
    // A loop without end: only the stop ends it.
    executor.start(std::make_unique<TextScriptSource>(
        QStringLiteral("CONNECT %1;\nSET TERM ^ ;\nEXECUTE BLOCK AS DECLARE I BIGINT = 0; BEGIN "
                       "WHILE (I >= 0) DO I = MOD(I + 1, 1000000); END^\nSET TERM ; ^\nCREATE TABLE K1 (X INT);\n")
            .arg(literal(m_db->path()))));
    std::atomic<bool> loopReached = false;
    recorder.onBefore = [&](const ScriptStatement&) {
        if (recorder.texts.last().contains(QLatin1String("EXECUTE BLOCK")))
            loopReached = true;
    };
    ScriptExecutor::Outcome outcome = ScriptExecutor::Outcome::Finished;
    std::thread worker([&] { outcome = executor.run(); });
    // The stop is meant for the running loop, however long the CONNECT before it takes.
    QTRY_VERIFY(loopReached.load());
    QTest::qWait(300);
    {
        const testsupport::Watchdog watchdog("the stop of a running script statement");
        executor.requestStop();
        worker.join();
    }
    QCOMPARE(outcome, ScriptExecutor::Outcome::Stopped);
    // The cancelled statement is where the run stopped, not a failure.
    QVERIFY2(recorder.failures.isEmpty(), qPrintable(recorder.failures.join(u'\n')));
    QVERIFY2(executor.stopDescription().contains(QLatin1String("line 3")), qPrintable(executor.stopDescription()));
    // Resuming runs what follows, on a connection the cancel no longer hits.
    QCOMPARE(executor.run(), ScriptExecutor::Outcome::Finished);
    QVERIFY(recorder.failures.isEmpty());
    QCOMPARE(queryValue(m_db->path(), QStringLiteral("SELECT COUNT(*) FROM RDB$RELATIONS WHERE RDB$RELATION_NAME = 'K1'"))
                 .toInt(),
             1);
}

// A statement holding a character the connection's set has no place for is refused, naming the
// character and where it stands, and nothing of it is stored; the script goes on.
void tst_ScriptExecutor::textTheConnectionCannotHoldIsRefused()
{
    Recorder recorder;
    ScriptOptions options;
    options.characterSet = QStringLiteral("WIN1251");
    const auto outcome = run(recorder,
                             QStringLiteral("CREATE TABLE W1 (S VARCHAR(20) CHARACTER SET UTF8);\nCOMMIT;\n"
                                            "INSERT INTO W1 VALUES ('Ёж');\nINSERT INTO W1 VALUES\n  ('Müller');\nCOMMIT;\n"),
                             options);
    QCOMPARE(outcome, ScriptExecutor::Outcome::Finished);
    QCOMPARE(recorder.failures.size(), 1);
    QVERIFY2(recorder.failures.first().contains(QStringLiteral("\"ü\"")), qPrintable(recorder.failures.first()));
    QVERIFY2(recorder.failures.first().contains(QStringLiteral("line 6, column 6")), qPrintable(recorder.failures.first()));
    QCOMPARE(queryValue(m_db->path(), QStringLiteral("SELECT LIST(S) FROM W1")).toString(), QStringLiteral("Ёж"));
}

// Where isql-fb would send a UTF-8 script's bytes as WIN1251, the text goes converted: the
// Results say so.
void tst_ScriptExecutor::setNamesOfAnotherSetIsTold()
{
    Recorder recorder;
    run(recorder, QStringLiteral("SET NAMES UTF8;\nSET NAMES WIN1251;\nSET NAMES OCTETS;\n"));
    QVERIFY2(recorder.failures.isEmpty(), qPrintable(recorder.failures.join(u'\n')));
    QCOMPARE(recorder.outputs.size(), 1);
    QVERIFY2(recorder.outputs.first().startsWith(QLatin1String("-- SET NAMES WIN1251: the script's text, read in UTF8, "
                                                              "goes converted to WIN1251")),
             qPrintable(recorder.outputs.first()));
}

// A script whose text is not plain ASCII and that has no SET NAMES goes in the set it was read
// in, where isql-fb sends its bytes: the Results say so once. A plain ASCII one says nothing.
void tst_ScriptExecutor::textWithoutSetNamesIsTold()
{
    Recorder recorder;
    run(recorder, QStringLiteral("INSERT INTO \"Quoted T\" (\"c\") VALUES (1); -- \u0416\u0443\u043a\nCONNECT %1;\nROLLBACK;\n")
                      .arg(literal(m_db->path())));
    QVERIFY2(recorder.failures.isEmpty(), qPrintable(recorder.failures.join(u'\n')));
    QCOMPARE(recorder.outputs.size(), 2);
    QVERIFY2(recorder.outputs.first().startsWith(QLatin1String("-- The script has no SET NAMES: its text goes to the "
                                                              "server in UTF8")),
             qPrintable(recorder.outputs.first()));
    QVERIFY2(recorder.outputs.at(1).startsWith(QLatin1String("-- CONNECT rolled back")), qPrintable(recorder.outputs.at(1)));
    Recorder ascii;
    run(ascii, QStringLiteral("INSERT INTO \"Quoted T\" (\"c\") VALUES (1);\nROLLBACK;\n"));
    QVERIFY2(ascii.outputs.isEmpty(), qPrintable(ascii.outputs.join(u'\n')));
}

void tst_ScriptExecutor::describeWritesDescriptions()
{
    Recorder recorder;
    // Each name is read on its own: the lower-case d is the column D of the quoted table.
    run(recorder, QStringLiteral("DESCRIBE TABLE \"Quoted T\" 'The table''s text';\n"
                                 "DESCRIBE FIELD \"c\" TABLE \"Quoted T\" 'Column c';\n"
                                 "DESCRIBE FIELD \"c\" TABLE \"Quoted T\" '';\n"
                                 "-- the other column\nDESCRIBE FIELD d TABLE \"Quoted T\" 'Column D';\n"));
    QVERIFY2(recorder.failures.isEmpty(), qPrintable(recorder.failures.join(u'\n')));
    QCOMPARE(queryValue(m_db->path(), QStringLiteral("SELECT RDB$DESCRIPTION FROM RDB$RELATIONS WHERE "
                                                     "RDB$RELATION_NAME = 'Quoted T'"))
                 .toString(),
             QStringLiteral("The table's text"));
    QCOMPARE(queryValue(m_db->path(), QStringLiteral("SELECT RDB$DESCRIPTION FROM RDB$RELATION_FIELDS WHERE "
                                                     "RDB$RELATION_NAME = 'Quoted T' AND RDB$FIELD_NAME = 'c'"))
                 .toString(),
             QStringLiteral("Column c"));
    QCOMPARE(queryValue(m_db->path(), QStringLiteral("SELECT RDB$DESCRIPTION FROM RDB$RELATION_FIELDS WHERE "
                                                     "RDB$RELATION_NAME = 'Quoted T' AND RDB$FIELD_NAME = 'D'"))
                 .toString(),
             QStringLiteral("Column D"));
}

void tst_ScriptExecutor::clientCommandErrors_data()
{
    QTest::addColumn<QString>("script");
    QTest::addColumn<QString>("failure");
    QTest::newRow("autoddl") << QStringLiteral("SET AUTODDL MAYBE;") << QStringLiteral("Incorrect SET AUTODDL statement!");
    QTest::newRow("dialect") << QStringLiteral("SET SQL DIALECT 2;") << QStringLiteral("Incorrect SET SQL DIALECT statement!");
    QTest::newRow("connect without name") << QStringLiteral("CONNECT;") << QStringLiteral("Database name not defined!");
    QTest::newRow("drive letter") << QStringLiteral("CONNECT 'C:\\data\\x.fdb';") << QStringLiteral("Windows form");
    QTest::newRow("no connection") << QStringLiteral("CREATE TABLE N1 (X INT);") << QStringLiteral("No database is connected");
}

void tst_ScriptExecutor::clientCommandErrors()
{
    QFETCH(QString, script);
    QFETCH(QString, failure);
    Recorder recorder;
    ScriptExecutor executor(recorder);
    executor.start(std::make_unique<TextScriptSource>(script));
    QCOMPARE(executor.run(), ScriptExecutor::Outcome::Finished);
    QCOMPARE(recorder.failures.size(), 1);
    QVERIFY2(recorder.failures.first().contains(failure), qPrintable(recorder.failures.first()));
    QCOMPARE(executor.problems(), 1);
}

// The work a DROP DATABASE took with it is not told as rolled back by the next CREATE DATABASE;
// work that was there before a CONNECT is.
void tst_ScriptExecutor::workDroppedWithItsDatabaseIsNotRolledBackLater()
{
    QTemporaryDir folder;
    const QString first = QDir(folder.path()).filePath(QStringLiteral("first.fdb"));
    const QString second = QDir(folder.path()).filePath(QStringLiteral("second.fdb"));
    Recorder recorder;
    ScriptExecutor executor(recorder);
    executor.start(std::make_unique<TextScriptSource>(
        QStringLiteral("CREATE DATABASE %1;\nCREATE TABLE D (X INT);\nINSERT INTO D VALUES (1);\nDROP DATABASE;\n"
                       "CREATE DATABASE %2;\nCREATE TABLE D (X INT);\nINSERT INTO D VALUES (2);\nCONNECT %2;\n")
            .arg(literal(first), literal(second))));
    QCOMPARE(executor.run(), ScriptExecutor::Outcome::Finished);
    QVERIFY2(recorder.failures.isEmpty(), qPrintable(recorder.failures.join(u'\n')));
    QVERIFY(!QFile::exists(first));
    const QString outputs = recorder.outputs.join(u'\n');
    QVERIFY2(!outputs.contains(QLatin1String("CREATE DATABASE rolled back")), qPrintable(outputs));
    QVERIFY2(outputs.contains(QLatin1String("CONNECT rolled back the work since the last commit")), qPrintable(outputs));
    QCOMPARE(queryValue(second, QStringLiteral("SELECT COUNT(*) FROM D")).toInt(), 0);
}

void tst_ScriptExecutor::createDatabaseInDialect3()
{
    QTemporaryDir folder;
    const QString file = QDir(folder.path()).filePath(QStringLiteral("a'b.fdb"));
    Recorder recorder;
    ScriptExecutor executor(recorder);
    executor.start(std::make_unique<TextScriptSource>(
        QStringLiteral("SET SQL DIALECT 3;\nCREATE DATABASE %1 PAGE_SIZE 8192;\nCREATE TABLE T (\"x\" INTEGER);\n"
                       "INSERT INTO T VALUES (7);\nCOMMIT;\n")
            .arg(literal(file))));
    QCOMPARE(executor.run(), ScriptExecutor::Outcome::Finished);
    QVERIFY2(recorder.failures.isEmpty(), qPrintable(recorder.failures.join(u'\n')));
    QString output, error;
    QVERIFY2(TempDatabase::runIsql({file}, QStringLiteral("SHOW SQL DIALECT;\nSELECT \"x\" FROM T;\n"), &output, &error),
             qPrintable(error));
    QVERIFY2(output.contains(QLatin1String("database SQL dialect is: 3")), qPrintable(output));
    QVERIFY2(output.contains(QRegularExpression(QStringLiteral("\\b7\\b"))), qPrintable(output));
    fb::Attachment attachment = fb::Attachment::attach(file, {});
    QCOMPARE(attachment.info().pageSize, 8192);
}

namespace {

QString isqlOutput(const QString& database, const QString& script)
{
    QString output, error;
    if (!TempDatabase::runIsql({QStringLiteral("-q"), database}, script, &output, &error))
        return QStringLiteral("isql-fb failed: ") + error + output;
    return output;
}

} // namespace

// A run starts in dialect 3 whatever an earlier run of the same executor said; only the
// script's own SET SQL DIALECT changes it.
void tst_ScriptExecutor::scriptDatabaseOrTheChosenOneAsTheUserSays_data()
{
    QTest::addColumn<bool>("scriptDatabase");
    QTest::newRow("the script's own database") << true;
    QTest::newRow("the chosen database") << false;
}

// A script that names its own database while a registered one is chosen asks once which to
// use: its own, made and filled as isql-fb would, or the chosen one, each CREATE DATABASE and
// CONNECT passed over with a line in the Results.
void tst_ScriptExecutor::scriptDatabaseOrTheChosenOneAsTheUserSays()
{
    QFETCH(bool, scriptDatabase);
    QTemporaryDir folder;
    const QString own = QDir(folder.path()).filePath(QStringLiteral("new3.fdb"));
    const QString table = scriptDatabase ? QStringLiteral("T_OWN") : QStringLiteral("T_CHOSEN");
    Recorder recorder;
    recorder.scriptDatabase = scriptDatabase;
    ScriptExecutor executor(recorder);
    model::ConnectionSettings chosen;
    chosen.connectionString = m_db->path();
    executor.setConnection(chosen);
    executor.start(std::make_unique<TextScriptSource>(
        QStringLiteral("CREATE DATABASE %1;\nCREATE TABLE %2 (X INTEGER);\nCONNECT %1;\nINSERT INTO %2 VALUES (1);\nCOMMIT;\n")
            .arg(literal(own), table)));
    QCOMPARE(executor.run(), ScriptExecutor::Outcome::Finished);
    QVERIFY2(recorder.failures.isEmpty(), qPrintable(recorder.failures.join(u'\n')));
    QCOMPARE(recorder.asked, QStringList{QStringLiteral("CREATE DATABASE %1").arg(literal(own))});
    // Nothing stands before it.
    QCOMPARE(recorder.told, QStringList{QString()});
    QCOMPARE(QFile::exists(own), scriptDatabase);
    const QString count = QStringLiteral("SELECT COUNT(*) FROM RDB$RELATIONS WHERE RDB$RELATION_NAME = '%1'").arg(table);
    QCOMPARE(queryValue(m_db->path(), count).toInt(), scriptDatabase ? 0 : 1);
    if (scriptDatabase) {
        QCOMPARE(queryValue(own, QStringLiteral("SELECT COUNT(*) FROM T_OWN")).toInt(), 1);
    } else {
        QCOMPARE(recorder.outputs.filter(QStringLiteral("was passed over: the script runs in the chosen database")).size(), 2);
    }
}

// The question comes before the run: with the script's own database, a statement above its
// CREATE DATABASE finds no database, as in isql-fb, and changes nothing in the chosen one.
void tst_ScriptExecutor::scriptDatabaseIsAskedBeforeTheRun()
{
    QTemporaryDir folder;
    const QString own = QDir(folder.path()).filePath(QStringLiteral("new3.fdb"));
    Recorder recorder;
    recorder.scriptDatabase = true;
    ScriptExecutor executor(recorder);
    model::ConnectionSettings chosen;
    chosen.connectionString = m_db->path();
    executor.setConnection(chosen);
    executor.start(std::make_unique<TextScriptSource>(
        QStringLiteral("CREATE TABLE T_ABOVE (X INTEGER);\nCOMMIT;\nCREATE DATABASE %1;\nCREATE TABLE T_BELOW (X INTEGER);\n"
                       "COMMIT;\n")
            .arg(literal(own))));
    QCOMPARE(executor.run(), ScriptExecutor::Outcome::Finished);
    QCOMPARE(recorder.asked, QStringList{QStringLiteral("CREATE DATABASE %1").arg(literal(own))});
    QCOMPARE(recorder.told, QStringList{QStringLiteral("The statement before it finds no database and fails, as in "
                                                       "isql-fb run without one; nothing reaches the chosen database.")});
    QCOMPARE(recorder.failures.size(), 1);
    QVERIFY2(recorder.failures.first().contains(QLatin1String("No database is connected")), qPrintable(recorder.failures.first()));
    QCOMPARE(queryValue(m_db->path(), QStringLiteral("SELECT COUNT(*) FROM RDB$RELATIONS WHERE RDB$RELATION_NAME "
                                                     "IN ('T_ABOVE', 'T_BELOW')"))
                 .toInt(),
             0);
    QCOMPARE(queryValue(own, QStringLiteral("SELECT COUNT(*) FROM RDB$RELATIONS WHERE RDB$RELATION_NAME = 'T_BELOW'")).toInt(),
             1);
}

void tst_ScriptExecutor::scriptDatabaseIsAskedBeforeAnyOfItsFilesRuns_data()
{
    QTest::addColumn<QString>("script");
    QTest::addColumn<QString>("inner");
    QTest::addColumn<bool>("fromFile");
    // Text that only looks like a CONNECT comes first: in a q-string, in a comment.
    const QString above = QStringLiteral("CREATE TABLE T_ABOVE (X VARCHAR(40) DEFAULT q'{; CONNECT 'nowhere.fdb'; }');\n"
                                         "/* CONNECT 'nowhere.fdb'; */ COMMIT;\n");
    const QString own = QStringLiteral("CREATE DATABASE %1;\nCREATE TABLE T_BELOW (X INTEGER);\nCOMMIT;\n");
    QTest::newRow("a file run from disk") << above + own << QString() << true;
    QTest::newRow("the editor's text") << above + own << QString() << false;
    QTest::newRow("a file whose INPUT file creates it, under another terminator")
        << above + QStringLiteral("SET TERM ^ ;\nINPUT inner.sql^\n") << QString(own).replace(u';', u'^') << true;
}

// The question about the script's own database comes before anything runs, whether the script
// is the editor's text, a file read piece by piece or a file it reads with INPUT: answered
// with the script's own, nothing reaches the chosen database.
void tst_ScriptExecutor::scriptDatabaseIsAskedBeforeAnyOfItsFilesRuns()
{
    QFETCH(QString, script);
    QFETCH(QString, inner);
    QFETCH(bool, fromFile);
    QTemporaryDir folder;
    const QDir dir(folder.path());
    const QString own = dir.filePath(QStringLiteral("own.fdb"));
    TempDatabase chosenDatabase;
    QVERIFY2(chosenDatabase.isValid(), qPrintable(chosenDatabase.errorText()));
    writeScript(dir.filePath(QStringLiteral("script.sql")), script, own, QStringLiteral("UTF8"));
    if (!inner.isEmpty())
        writeScript(dir.filePath(QStringLiteral("inner.sql")), inner, own, QStringLiteral("UTF8"));
    ScriptRunner runner;
    model::ConnectionSettings chosen;
    chosen.connectionString = chosenDatabase.path();
    runner.setConnection(chosen);
    QStringList asked, told;
    qsizetype tablesWhenAsked = -1;
    connect(&runner, &ScriptRunner::scriptDatabaseRequested, this,
            [&](const QString& statement, const QString&, const QString& before) {
        asked.append(statement);
        told.append(before);
        tablesWhenAsked = queryValue(chosenDatabase.path(), QStringLiteral("SELECT COUNT(*) FROM RDB$RELATIONS WHERE "
                                                                          "RDB$RELATION_NAME = 'T_ABOVE'"))
                              .toInt();
        runner.answerScriptDatabase(true);
    });
    RunnerReports reports(runner, this);
    QSignalSpy ended(&runner, &ScriptRunner::runEnded);
    if (fromFile)
        QVERIFY(runner.startFile(dir.filePath(QStringLiteral("script.sql")), QStringLiteral("UTF8")).ok());
    else
        QVERIFY(runner.startText(QString(script).replace(QStringLiteral("%1"), literal(own))));
    QVERIFY(ended.wait(testsupport::eventBound()));
    reports.take(runner);
    QCOMPARE(asked, QStringList{QStringLiteral("CREATE DATABASE %1").arg(literal(own))});
    // The question says what becomes of the statements before it, and that is what happens.
    QCOMPARE(told, QStringList{QStringLiteral("The statement before it finds no database and fails, as in isql-fb run "
                                              "without one; nothing reaches the chosen database.")});
    QCOMPARE(tablesWhenAsked, 0);
    QCOMPARE(queryValue(chosenDatabase.path(), QStringLiteral("SELECT COUNT(*) FROM RDB$RELATIONS WHERE "
                                                              "RDB$RELATION_NAME IN ('T_ABOVE', 'T_BELOW')"))
                 .toInt(),
             0);
    QCOMPARE(queryValue(own, QStringLiteral("SELECT COUNT(*) FROM RDB$RELATIONS WHERE RDB$RELATION_NAME = 'T_BELOW'")).toInt(),
             1);
    // Above the CREATE DATABASE nothing is connected, as in isql-fb.
    QCOMPARE(reports.failures.size(), 1);
    for (const QString& failure : std::as_const(reports.failures))
        QVERIFY2(failure.contains(QLatin1String("No database is connected")), qPrintable(failure));
}

void tst_ScriptExecutor::longLiteralsLeaveStoredSourcesAsWritten_data()
{
    QTest::addColumn<QString>("autoDdl");
    QTest::newRow("AUTODDL ON") << QStringLiteral("ON");
    QTest::newRow("AUTODDL OFF") << QStringLiteral("OFF");
}

// A literal too long for the connection's set may go otherwise spelled in a row, never in DDL,
// whose text the database keeps as the object's source: a view is created as written, or not.
void tst_ScriptExecutor::longLiteralsLeaveStoredSourcesAsWritten()
{
    QFETCH(QString, autoDdl);
    QTemporaryDir folder;
    const QString database = QDir(folder.path()).filePath(QStringLiteral("views.fdb"));
    const QString select = QStringLiteral("SELECT '%1' AS C FROM RDB$DATABASE").arg(QString(17000, u'b'));
    Recorder recorder;
    ScriptExecutor executor(recorder);
    executor.start(std::make_unique<TextScriptSource>(
        QStringLiteral("CREATE DATABASE %1;\nSET AUTODDL %2;\nCREATE TABLE K (S VARCHAR(5)); -- caf\u00e9\n"
                       "CREATE VIEW V AS %3;\nCOMMIT;\n")
            .arg(literal(database), autoDdl, select)));
    executor.run();
    const QVariant source = queryValue(database, QStringLiteral("SELECT RDB$VIEW_SOURCE FROM RDB$RELATIONS WHERE "
                                                                "RDB$RELATION_NAME = 'V'"));
    if (source.isValid())
        QCOMPARE(source.toString().trimmed(), select);
    else
        QCOMPARE(recorder.failures.size(), 1);
}
// One script reads every literal one way, as the editor shows it: a literal too long for the
// connection's set in a statement's text stores its characters as a shorter one does, in a
// single-byte column, a text BLOB and an UPDATE; one the column cannot hold is refused with
// the server's reason.
void tst_ScriptExecutor::longLiteralsAreReadAsEveryOtherLiteral()
{
    QTemporaryDir folder;
    const QString database = QDir(folder.path()).filePath(QStringLiteral("long.fdb"));
    QString mixed;
    for (int i = 0; i < 17000; ++i)
        mixed += i % 2 ? u'a' : u'\u00e9';
    const QString shorter = mixed.left(16000);
    const QString script =
        QStringLiteral("CREATE DATABASE %1 DEFAULT CHARACTER SET WIN1252;\nCREATE TABLE T (ID INTEGER, S VARCHAR(32000));\n"
                       "CREATE TABLE B (ID INTEGER, B BLOB SUB_TYPE TEXT, I VARCHAR(20000) CHARACTER SET ISO8859_1, "
                       "SHORT VARCHAR(100));\nINSERT INTO T (ID, S) VALUES (1, '%2');\nINSERT INTO T (ID, S) VALUES (2, '%3');\n"
                       "INSERT INTO T (ID, S) VALUES (3, 'x');\nUPDATE T SET S = q'{%3}' WHERE ID = 3;\n"
                       "INSERT INTO B (ID, B) VALUES (4, '%3');\nINSERT INTO B (ID, I) VALUES (5, '%3');\n"
                       "INSERT INTO B (ID, SHORT) VALUES (6, '%3');\nCOMMIT;\n")
            .arg(literal(database), shorter, mixed);
    Recorder recorder;
    ScriptExecutor executor(recorder);
    executor.start(std::make_unique<TextScriptSource>(script));
    QCOMPARE(executor.run(), ScriptExecutor::Outcome::Finished);
    QCOMPARE(recorder.failures.size(), 1);
    QVERIFY2(recorder.failures.first().contains(QLatin1String("string right truncation")),
             qPrintable(recorder.failures.first()));
    // Read in the set of the columns: a UTF8 connection holds no more than 8,191 of their characters.
    const QStringList win1252{QStringLiteral("lc_ctype=WIN1252")};
    QCOMPARE(queryValue(database, QStringLiteral("SELECT S FROM T WHERE ID = 1"), win1252).toString(), shorter);
    QCOMPARE(queryValue(database, QStringLiteral("SELECT S FROM T WHERE ID = 2"), win1252).toString(), mixed);
    QCOMPARE(queryValue(database, QStringLiteral("SELECT S FROM T WHERE ID = 3"), win1252).toString(), mixed);
    QCOMPARE(queryValue(database, QStringLiteral("SELECT B FROM B WHERE ID = 4"), win1252).toString(), mixed);
    QCOMPARE(queryValue(database, QStringLiteral("SELECT I FROM B WHERE ID = 5"), win1252).toString(), mixed);
    QCOMPARE(queryValue(database, QStringLiteral("SELECT COUNT(*) FROM B WHERE ID = 6"), win1252).toInt(), 0);
}


void tst_ScriptExecutor::everyRunStartsInDialect3()
{
    QTemporaryDir folder;
    const QString older = QDir(folder.path()).filePath(QStringLiteral("older.fdb"));
    const QString plain = QDir(folder.path()).filePath(QStringLiteral("plain.fdb"));
    Recorder recorder;
    ScriptExecutor executor(recorder);
    executor.start(std::make_unique<TextScriptSource>(
        QStringLiteral("SET SQL DIALECT 1;\nCREATE DATABASE %1;\nCREATE TABLE T (D DATE);\n").arg(literal(older))));
    QCOMPARE(executor.run(), ScriptExecutor::Outcome::Finished);
    executor.start(std::make_unique<TextScriptSource>(
        QStringLiteral("CREATE DATABASE %1;\nCREATE TABLE N (V NUMERIC(18,4), D DATE);\n"
                       "INSERT INTO N VALUES (12345678901234.5678, '2024-05-06');\nCOMMIT;\n")
            .arg(literal(plain))));
    QCOMPARE(executor.run(), ScriptExecutor::Outcome::Finished);
    QVERIFY2(recorder.failures.isEmpty(), qPrintable(recorder.failures.join(u'\n')));
    QVERIFY(isqlOutput(older, QStringLiteral("SHOW SQL DIALECT;")).contains(QLatin1String("database SQL dialect is: 1")));
    const QString output = isqlOutput(plain, QStringLiteral("SHOW SQL DIALECT;\nSELECT V, D FROM N;\n"));
    QVERIFY2(output.contains(QLatin1String("database SQL dialect is: 3")), qPrintable(output));
    QVERIFY2(output.contains(QLatin1String("12345678901234.5678")), qPrintable(output));
    QVERIFY2(output.contains(QRegularExpression(QStringLiteral("2024-05-06\\s*$"), QRegularExpression::MultilineOption)),
             qPrintable(output));
}

void tst_ScriptExecutor::connectOnTheServer()
{
    ORV_REQUIRE_SERVER();
    using testsupport::TestServer;
    QTemporaryDir folder;
    QFile::setPermissions(folder.path(), QFileDevice::Permissions(0x7777));
    const QString database = TestServer::connectionString(QDir(folder.path()).filePath(QStringLiteral("script.fdb")));
    const QString login = QStringLiteral(" USER 'SYSDBA' PASSWORD %1").arg(literal(TestServer::password()));
    Recorder recorder;
    ScriptExecutor executor(recorder);
    executor.start(std::make_unique<TextScriptSource>(
        QStringLiteral("CREATE DATABASE %1%2;\nCREATE TABLE T (X INTEGER);\nCONNECT %1%2;\nINSERT INTO T VALUES (1);\n"
                       "CONNECT %1 USER 'SYSDBA' PASSWORD 'not-the-password';\nDROP DATABASE;\n")
            .arg(literal(database), login)));
    QCOMPARE(executor.run(), ScriptExecutor::Outcome::Finished);
    QCOMPARE(recorder.failures.size(), 1);
    QVERIFY2(recorder.failures.first().contains(QLatin1String("password"), Qt::CaseInsensitive),
             qPrintable(recorder.failures.first()));
}

namespace {

// A script as Firebird's own examples write them: comments before the client commands, and a
// statement after each DDL form that needs it committed.
QString isqlStyleScript(const QString& database)
{
    return QStringLiteral(
               "-- This is a generated file\nset sql dialect 3;\n/* the database */ -- made here\n"
               "create database %1;\n-- how DDL goes, as isql-fb has it\nSET AUTODDL ON;\n"
               "CREATE DOMAIN \"Money\" AS DECIMAL(12,2);\n"
               "CREATE TABLE T (ID INTEGER, PRICE \"Money\", TAX COMPUTED BY (PRICE * 0.5));\n"
               "CREATE GLOBAL TEMPORARY TABLE GTT (X INTEGER) ON COMMIT PRESERVE ROWS;\n"
               "INSERT INTO GTT VALUES (1);\n"
               "CREATE VIEW V AS SELECT ID FROM T;\nALTER TABLE T ADD ID2 INTEGER;\n"
               "ALTER VIEW V AS SELECT ID, ID2 FROM T;\nSELECT ID2 FROM V;\n"
               "SET TERM ^ ;\n"
               "CREATE FUNCTION F (A INTEGER) RETURNS INTEGER AS BEGIN RETURN A + 1; END^\n"
               "CREATE PACKAGE PK AS BEGIN FUNCTION G RETURNS INTEGER; END^\n"
               "CREATE PACKAGE BODY PK AS BEGIN FUNCTION G RETURNS INTEGER AS BEGIN RETURN 7; END END^\n"
               "CREATE PROCEDURE P AS BEGIN INSERT INTO T (ID) VALUES (99); END^\n"
               "SET TERM ; ^\n"
               "CREATE SEQUENCE S;\nALTER SEQUENCE S RESTART WITH 41;\n"
               "INSERT INTO T (ID, PRICE, ID2) VALUES (NEXT VALUE FOR S, 2.5, 3);\n"
               "INSERT INTO T (ID, ID2) SELECT F(1), PK.G() FROM RDB$DATABASE;\n"
               "COMMENT ON TABLE T IS 'table T';\nCOMMIT;\n"
               "-- a procedure's change waits for COMMIT like any other\nEXECUTE PROCEDURE P;\nROLLBACK;\n"
               "-- and again\nCONNECT %1;\nINSERT INTO T (ID) VALUES (5);\nCOMMIT;\n")
        .arg(literal(database));
}

// The metadata isql-fb extracts, with the database's name left out.
QString extracted(const QString& database)
{
    QString output, error;
    if (!TempDatabase::runIsql({QStringLiteral("-x"), database}, {}, &output, &error))
        return QStringLiteral("isql-fb failed: ") + error;
    return output.replace(database, QStringLiteral("DATABASE"));
}

} // namespace

// Comments of both kinds before SET SQL DIALECT, CREATE DATABASE, SET AUTODDL and CONNECT, and
// every Firebird 3 DDL form committed as it comes: the database equals the one isql-fb builds.
void tst_ScriptExecutor::runsAsIsqlAfterCommentsAndCommitsEveryDdlForm()
{
    QTemporaryDir folder;
    const QString ours = QDir(folder.path()).filePath(QStringLiteral("ours.fdb"));
    const QString theirs = QDir(folder.path()).filePath(QStringLiteral("theirs.fdb"));
    Recorder recorder;
    ScriptExecutor executor(recorder);
    executor.start(std::make_unique<TextScriptSource>(isqlStyleScript(ours)));
    QCOMPARE(executor.run(), ScriptExecutor::Outcome::Finished);
    QVERIFY2(recorder.failures.isEmpty(), qPrintable(recorder.failures.join(u'\n')));
    QString output, error;
    QVERIFY2(TempDatabase::runIsql({QStringLiteral("-q"), QStringLiteral("-b")}, isqlStyleScript(theirs), &output, &error),
             qPrintable(error + output));
    QCOMPARE(extracted(ours), extracted(theirs));
    QVERIFY(extracted(ours).contains(QLatin1String("COMPUTED BY")));
    // Dialect 3: DECIMAL(12,2) is a BIGINT with scale -2 (a DOUBLE PRECISION in dialect 1).
    QCOMPARE(queryValue(ours, QStringLiteral("SELECT RDB$FIELD_TYPE FROM RDB$FIELDS WHERE RDB$FIELD_NAME = 'Money'")).toInt(),
             16);
    QCOMPARE(queryValue(ours, QStringLiteral("SELECT LIST(ID, ',') FROM (SELECT ID FROM T ORDER BY ID)")).toString(),
             QStringLiteral("2,5,42"));
}

namespace {

// No SET SQL DIALECT, exact values of every kind, and queries whose fetching does the work: a
// selectable procedure that inserts, GEN_ID, a CTE over the procedure.
QString queryScript(const QString& database)
{
    return QStringLiteral(
               "CREATE DATABASE %1;\n"
               "CREATE TABLE N (V NUMERIC(18,4), D DATE, T TIME, TS TIMESTAMP, F DOUBLE PRECISION);\n"
               "CREATE SEQUENCE G;\nCREATE TABLE FILLED (N INTEGER);\n"
               "SET TERM ^ ;\n"
               "CREATE PROCEDURE FILLP RETURNS (N INTEGER) AS BEGIN\n"
               "  INSERT INTO FILLED VALUES (GEN_ID(G, 0)); N = 1; SUSPEND; END^\n"
               "SET TERM ; ^\n"
               "INSERT INTO N VALUES (-922337203685477.5808, '0001-01-01', '23:59:59.9999', "
               "'9999-12-31 23:59:59.9999', 1e-307);\n"
               "INSERT INTO N VALUES (12345678901234.5678, '2024-05-06', '00:00:00.0001', '2026-12-16 12:00:00', -0.0);\n"
               "SELECT * FROM FILLP;\nSELECT GEN_ID(G, 1000) FROM RDB$DATABASE;\n"
               "WITH X AS (SELECT N FROM FILLP) SELECT * FROM X;\n"
               "INSERT INTO FILLED VALUES (7) RETURNING N;\nCOMMIT;\n")
        .arg(literal(database));
}

} // namespace

// The executor's database and isql-fb's, built from the same script, hold the same metadata
// and the same rows.
void tst_ScriptExecutor::queriesAreFetchedAsIsqlFetchesThem()
{
    QTemporaryDir folder;
    const QString ours = QDir(folder.path()).filePath(QStringLiteral("ours.fdb"));
    const QString theirs = QDir(folder.path()).filePath(QStringLiteral("theirs.fdb"));
    Recorder recorder;
    ScriptExecutor executor(recorder);
    executor.start(std::make_unique<TextScriptSource>(queryScript(ours)));
    QCOMPARE(executor.run(), ScriptExecutor::Outcome::Finished);
    QVERIFY2(recorder.failures.isEmpty(), qPrintable(recorder.failures.join(u'\n')));
    QString output, error;
    QVERIFY2(TempDatabase::runIsql({QStringLiteral("-q"), QStringLiteral("-b")}, queryScript(theirs), &output, &error),
             qPrintable(error + output));
    QCOMPARE(extracted(ours), extracted(theirs));
    const QString rows = QStringLiteral("SELECT * FROM N ORDER BY V;\nSELECT N FROM FILLED ORDER BY N;\n"
                                        "SELECT GEN_ID(G, 0) FROM RDB$DATABASE;\n");
    QCOMPARE(isqlOutput(ours, rows), isqlOutput(theirs, rows));
    QCOMPARE(queryValue(ours, QStringLiteral("SELECT COUNT(*) FROM FILLED")).toInt(), 3);
    QCOMPARE(queryValue(ours, QStringLiteral("SELECT GEN_ID(G, 0) FROM RDB$DATABASE")).toLongLong(), 1000);
    QCOMPARE(queryValue(ours, QStringLiteral("SELECT CAST(MAX(V) AS VARCHAR(30)) FROM N")).toString(),
             QStringLiteral("12345678901234.5678"));
    // Each query tells its count.
    QVERIFY2(recorder.outputs.contains(QStringLiteral("-- 1 row fetched")), qPrintable(recorder.outputs.join(u'|')));
}

void tst_ScriptExecutor::queryRowsAreShownWhenAskedFor()
{
    Recorder recorder;
    ScriptOptions options;
    options.showRows = true;
    run(recorder,
        QStringLiteral("SELECT 12 AS NUM, 'a' || ASCII_CHAR(10) || 'b' AS TXT, CAST(NULL AS INTEGER) AS NOTHING, "
                       "CAST('%1' AS VARCHAR(60)) AS LONG_TEXT FROM RDB$DATABASE;\n")
            .arg(QString(50, u'x')),
        options);
    QVERIFY2(recorder.failures.isEmpty(), qPrintable(recorder.failures.join(u'\n')));
    const QStringList lines = recorder.outputs.join(u'\n').split(u'\n');
    QVERIFY2(lines.contains(QStringLiteral("-- 1 row fetched")), qPrintable(lines.join(u'\n')));
    const auto row = std::find_if(lines.begin(), lines.end(), [](const QString& line) { return line.contains(u'\u240A'); });
    QVERIFY2(row != lines.end(), qPrintable(lines.join(u'\n')));
    // Numbers to the right, NULL named, the line break visible, long text visibly cut.
    QVERIFY2(row->startsWith(QStringLiteral("         12 a\u240Ab")), qPrintable(*row));
    QVERIFY2(row->contains(QLatin1String("<null>")), qPrintable(*row));
    QVERIFY2(row->endsWith(QString(39, u'x') + QChar(0x2026)), qPrintable(*row));
    QVERIFY2(lines.contains(QStringLiteral("        NUM TXT     NOTHING LONG_TEXT")), qPrintable(lines.join(u'\n')));
}

void tst_ScriptExecutor::errorsNameTheScriptsLineAndColumn_data()
{
    QTest::addColumn<QString>("script");
    QTest::addColumn<QString>("position");
    // A text of the message that is not the server's position and stays as it is.
    QTest::addColumn<QString>("kept");
    // The CONNECT is line 1 of each script.
    QTest::newRow("after blank and comment lines")
        << QStringLiteral("\n/* a comment\n   of two lines */\n\nSELECT X FROM\n  NOSUCH;\n") << QStringLiteral("line 7, column 3")
        << QString();
    QTest::newRow("second statement of a line")
        << QStringLiteral("CREATE TABLE E1 (X INT); SELECT '\u00e9\u00e9', Y FROM E1;\n") << QStringLiteral("line 2, column 39")
        << QString();
    QTest::newRow("syntax error") << QStringLiteral("\n\nCREATE TABLE E2 (X INT,, Y INT);\n") << QStringLiteral("line 4, column 24")
                                  << QString();
    QTest::newRow("block")
        << QStringLiteral("\nSET TERM ^ ;\nEXECUTE BLOCK AS\nDECLARE I INT;\nBEGIN\n  I = 1 / 0;\nEND^\nSET TERM ; ^\n")
        << QStringLiteral("line: 7, col: 3") << QString();
    // isql-fb shows the exception's own text as it stands.
    QTest::newRow("an exception's own text")
        << QStringLiteral("CREATE EXCEPTION E_POS 'Check the value at line 2, column 3 of the form';\nSET TERM ^ ;\n"
                          "EXECUTE BLOCK AS\nBEGIN\n  EXCEPTION E_POS;\nEND^\nSET TERM ; ^\n")
        << QStringLiteral("At block line: 6, col: 3") << QStringLiteral("Check the value at line 2, column 3 of the form");
    // The position in the text an EXECUTE STATEMENT ran is that text's, as isql-fb shows it.
    QTest::newRow("a failed EXECUTE STATEMENT")
        << QStringLiteral("SET TERM ^ ;\nEXECUTE BLOCK AS\nDECLARE X INT;\nBEGIN\n  EXECUTE STATEMENT 'SELECT 1 FROM NOSUCH' "
                          "INTO :X;\nEND^\nSET TERM ; ^\n")
        << QStringLiteral("At block line: 6, col: 3") << QStringLiteral("At line 1, column 15");
}

void tst_ScriptExecutor::errorsNameTheScriptsLineAndColumn()
{
    QFETCH(QString, script);
    QFETCH(QString, position);
    QFETCH(QString, kept);
    Recorder recorder;
    ScriptOptions options;
    options.characterSet = QStringLiteral("UTF8");
    run(recorder, script, options);
    QCOMPARE(recorder.failures.size(), 1);
    QVERIFY2(recorder.failures.first().contains(position), qPrintable(recorder.failures.first()));
    QVERIFY2(recorder.failures.first().contains(kept), qPrintable(recorder.failures.first()));
}

void tst_ScriptExecutor::nulAndUnreadableCharactersAreRefusedNamingTheLine()
{
    const QChar nul(0);
    Recorder recorder;
    const auto outcome = run(recorder, QStringLiteral("CREATE TABLE N1 (X VARCHAR(10));") + nul
                                           + QStringLiteral("\nINSERT INTO N1 VALUES ('a") + nul
                                           + QStringLiteral("b');\nINSERT INTO N1 VALUES ('c") + QChar::ReplacementCharacter
                                           + QStringLiteral("d');\nUPDATE N1 SET X = 'z' ") + nul
                                           + QStringLiteral(" WHERE X = 'none';\nCREATE TABLE N2 (X INT);\n"));
    QCOMPARE(outcome, ScriptExecutor::Outcome::Finished);
    // The CONNECT line comes first: the refused statements are on lines 3, 4 and 5.
    QCOMPARE(recorder.failures.size(), 3);
    QVERIFY2(recorder.failures.at(0).contains(QLatin1String("NUL character (line 3)")), qPrintable(recorder.failures.at(0)));
    QVERIFY2(recorder.failures.at(1).contains(QLatin1String("line 4")), qPrintable(recorder.failures.at(1)));
    QVERIFY2(recorder.failures.at(2).contains(QLatin1String("NUL character (line 5)")), qPrintable(recorder.failures.at(2)));
    QCOMPARE(queryValue(m_db->path(), QStringLiteral("SELECT COUNT(*) FROM N1")).toInt(), 0);
    QCOMPARE(queryValue(m_db->path(), QStringLiteral("SELECT COUNT(*) FROM RDB$RELATIONS WHERE RDB$RELATION_NAME = 'N2'"))
                 .toInt(),
             1);
}

// The window's runner: the script's CONNECT, CREATE DATABASE and DROP DATABASE change the
// attachment of the runner's background connection, on its one worker thread.
void tst_ScriptExecutor::runnerFollowsConnectCreateAndDropOnItsWorker()
{
    QTemporaryDir folder;
    const QString made = QDir(folder.path()).filePath(QStringLiteral("made.fdb"));
    ScriptRunner runner;
    QSet<QThread*> threads;
    connect(&runner, &ScriptRunner::reported, this, [&threads] { threads.insert(QThread::currentThread()); },
            Qt::DirectConnection);
    RunnerReports reports(runner, this);
    const QStringList& failures = reports.failures;
    QSignalSpy ended(&runner, &ScriptRunner::runEnded);
    QVERIFY(runner.startText(QStringLiteral("CREATE DATABASE %1 PAGE_SIZE 8192;\nCREATE TABLE MADE (X INT);\n"
                                            "CONNECT %2;\nCREATE TABLE RUN_T (X INT);\nCONNECT %1;\n"
                                            "INSERT INTO MADE VALUES (1);\nDROP DATABASE;\nCREATE TABLE GONE (X INT);\n")
                                 .arg(literal(made), literal(m_db->path()))));
    QVERIFY(runner.isRunning());
    QVERIFY(ended.wait(30000));
    reports.take(runner);
    QCOMPARE(ended.first().at(0).value<ScriptRunner::Outcome>(), ScriptRunner::Finished);
    QCOMPARE(ended.first().at(1).toInt(), 1);
    // Only the statement after the drop failed: nothing is attached any more.
    QCOMPARE(failures.size(), 1);
    QVERIFY2(failures.first().startsWith(QLatin1String("No database is connected")), qPrintable(failures.first()));
    QVERIFY(!QFile::exists(made));
    QCOMPARE(queryValue(m_db->path(), QStringLiteral("SELECT COUNT(*) FROM RDB$RELATIONS WHERE RDB$RELATION_NAME "
                                                     "IN ('RUN_T', 'MADE', 'GONE')"))
                 .toInt(),
             1);
    QCOMPARE(threads.size(), 1);
    QVERIFY(!threads.contains(QThread::currentThread()));
    QVERIFY(!runner.isRunning());
}

void tst_ScriptExecutor::runnerStopEndsTheRunAsTheUserSays_data()
{
    QTest::addColumn<bool>("commit");
    QTest::addColumn<int>("rowsKept");
    QTest::newRow("commit") << true << 2;
    QTest::newRow("rollback") << false << 0;
}

// A stop in a file INPUT read names the line with that file: the script's own line of the same
// number is another statement, and resuming from it would run the wrong one.
void tst_ScriptExecutor::stopInAnInputFileNamesItsFile()
{
    QTemporaryDir folder;
    const QString inner = QDir(folder.path()).filePath(QStringLiteral("inner.sql"));
    const QString outer = QDir(folder.path()).filePath(QStringLiteral("outer.sql"));
    {
        QFile file(inner);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write("INSERT INTO IN1 VALUES (1);\nINSERT INTO IN1 VALUES (2);\nINSERT INTO IN1 VALUES (3);\n");
    }
    {
        QFile file(outer);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(QStringLiteral("CONNECT %1;\nCREATE TABLE IN1 (X INT);\nINPUT inner.sql;\nINSERT INTO IN1 VALUES (9);\n")
                       .arg(literal(m_db->path()))
                       .toUtf8());
    }
    Recorder recorder;
    ScriptExecutor executor(recorder);
    int inserts = 0;
    recorder.onBefore = [&](const ScriptStatement& statement) {
        if (statement.kind == ScriptKind::Insert && ++inserts == 3)
            executor.requestStop();
    };
    executor.options().inputFolder = folder.path();
    executor.start(std::make_unique<FileScriptSource>(outer));
    QCOMPARE(executor.run(), ScriptExecutor::Outcome::Stopped);
    const QString description = executor.stopDescription();
    const QRegularExpressionMatch named =
        QRegularExpression(QStringLiteral("stopped after the statement at line 3 of (.*inner\\.sql)\\. The last statement "
                                          "whose work a commit keeps is the one at line 3 of (.*inner\\.sql)\\.$"))
            .match(description);
    QVERIFY2(named.hasMatch(), qPrintable(description));
    QCOMPARE(QFileInfo(named.captured(1)).canonicalFilePath(), QFileInfo(inner).canonicalFilePath());
    QVERIFY(recorder.failures.isEmpty());
    QVERIFY(executor.endStoppedRun(true));
    QCOMPARE(queryValue(m_db->path(), QStringLiteral("SELECT MAX(X) FROM IN1")).toInt(), 3);
}

// Stop cancels the running statement, asks what becomes of the work since the last commit, and
// lets the database go: another program opens it at once.
void tst_ScriptExecutor::runnerStopEndsTheRunAsTheUserSays()
{
    QFETCH(bool, commit);
    QFETCH(int, rowsKept);
    QTemporaryDir folder;
    const QString database = QDir(folder.path()).filePath(QStringLiteral("stopped.fdb"));
    {
        QString output, error;
        QVERIFY2(TempDatabase::runIsql({QStringLiteral("-q")},
                                       QStringLiteral("CREATE DATABASE %1;\nCREATE TABLE K2 (X INT);\n").arg(literal(database)),
                                       &output, &error),
                 qPrintable(error + output));
    }
    ScriptRunner runner;
    RunnerReports reports(runner, this);
    const QStringList& started = reports.results;
    const QStringList& failures = reports.failures;
    QSignalSpy stopped(&runner, &ScriptRunner::stopped);
    QSignalSpy ended(&runner, &ScriptRunner::runEnded);
    QVERIFY(runner.startText(
        QStringLiteral("CONNECT %1;\nINSERT INTO K2 VALUES (1);\nINSERT INTO K2 VALUES (2);\nSET TERM ^ ;\n"
                       "EXECUTE BLOCK AS DECLARE I BIGINT = 0; BEGIN "
                       "WHILE (I >= 0) DO I = MOD(I + 1, 1000000); END^\nSET TERM ; ^\nINSERT INTO K2 VALUES (3);\n")
            .arg(literal(database))));
    QTRY_VERIFY_WITH_TIMEOUT(!started.isEmpty() && started.constLast().contains(QLatin1String("EXECUTE BLOCK")), 10000);
    QTest::qWait(300);
    // A loop without end: only the stop ends it.
    runner.stop();
    QVERIFY(stopped.wait(60000));
    QVERIFY2(stopped.first().at(0).toString().contains(QLatin1String("line 5")), qPrintable(stopped.first().at(0).toString()));
    QCOMPARE(stopped.first().at(1).toBool(), true);
    QVERIFY(runner.isRunning());
    QVERIFY(ended.isEmpty());
    runner.endStoppedRun(commit);
    QVERIFY(ended.wait(20000));
    QCOMPARE(ended.first().at(0).value<ScriptRunner::Outcome>(), ScriptRunner::Stopped);
    QVERIFY(!runner.isRunning());
    reports.take(runner);
    QVERIFY2(failures.isEmpty(), qPrintable(failures.join(u'\n')));
    // The runner no longer holds the database.
    QVERIFY(isqlOutput(database, QStringLiteral("SELECT 'COUNT=' || COUNT(*) FROM K2;\n"))
                .contains(QStringLiteral("COUNT=%1").arg(rowsKept)));
    // A fresh run starts from the top and asks nothing of the stopped one.
    QVERIFY(runner.startText(QStringLiteral("CONNECT %1;\nINSERT INTO K2 VALUES (4);\n").arg(literal(database))));
    QVERIFY(ended.wait(20000));
    QCOMPARE(ended.at(1).at(0).value<ScriptRunner::Outcome>(), ScriptRunner::Finished);
    QCOMPARE(queryValue(database, QStringLiteral("SELECT COUNT(*) FROM K2")).toInt(), rowsKept + 1);
}

void tst_ScriptExecutor::stopNamesTheLastStatementTheCommitKeeps_data()
{
    QTest::addColumn<bool>("server");
    QTest::addColumn<bool>("slow");
    QTest::newRow("embedded, between statements") << false << false;
    QTest::newRow("embedded, in a statement") << false << true;
    QTest::newRow("server, between statements") << true << false;
    QTest::newRow("server, in a statement") << true << true;
}

// Stop at moments of the run, then Yes: the statement the question names as the last one a
// commit keeps is in the database, and nothing after it is. Each row's value is its line.
// A trigger that takes a while makes the stop come inside a statement, and cancel it.
void tst_ScriptExecutor::stopNamesTheLastStatementTheCommitKeeps()
{
    QFETCH(bool, server);
    QFETCH(bool, slow);
    if (server)
        ORV_REQUIRE_SERVER();
    QTemporaryDir folder;
    // The server creates its databases here under its own account.
    QFile::setPermissions(folder.path(), QFileDevice::Permissions(0x7777));
    const QStringList parameters = server ? QStringList{QStringLiteral("user_name=SYSDBA"),
                                                        QStringLiteral("password=") + testsupport::TestServer::password()}
                                          : QStringList{};
    for (int round = 0; round < 3; ++round) {
        const QString file = QDir(folder.path()).filePath(QStringLiteral("kept%1.fdb").arg(round));
        const QString database = server ? testsupport::TestServer::connectionString(file) : file;
        const QString login = server ? QStringLiteral(" USER 'SYSDBA' PASSWORD %1").arg(literal(testsupport::TestServer::password()))
                                     : QString();
        QString script = QStringLiteral("CREATE DATABASE %1%2;\nCREATE TABLE S (ID INTEGER);\n").arg(literal(database), login);
        int line = 3;
        if (slow) {
            script += QStringLiteral("SET TERM ^ ;\nCREATE TRIGGER S_SLOW FOR S BEFORE INSERT AS DECLARE I INTEGER = 0; "
                                     "BEGIN WHILE (I < 20000) DO I = I + 1; END^\nSET TERM ; ^\n");
            line += 3;
        }
        const int first = line;
        for (; line < first + 4000; ++line)
            script += QStringLiteral("INSERT INTO S VALUES (%1);\n").arg(line);
        ScriptRunner runner;
        RunnerReports reports(runner, this);
        QSignalSpy stopped(&runner, &ScriptRunner::stopped);
        QSignalSpy ended(&runner, &ScriptRunner::runEnded);
        QVERIFY(runner.startText(script));
        const qint64 stopAfter = 20 + round * 37;
        QTRY_VERIFY_WITH_TIMEOUT(reports.statements >= stopAfter, testsupport::eventBound());
        runner.stop();
        QVERIFY(stopped.wait(testsupport::eventBound()));
        const QString description = stopped.first().at(0).toString();
        QCOMPARE(stopped.first().at(1).toBool(), true);
        runner.endStoppedRun(true);
        QVERIFY(ended.wait(testsupport::eventBound()));
        const QRegularExpressionMatch named =
            QRegularExpression(QStringLiteral("a commit keeps is the one at line (\\d+)")).match(description);
        QVERIFY2(named.hasMatch(), qPrintable(description));
        QCOMPARE(queryValue(database, QStringLiteral("SELECT MAX(ID) FROM S"), parameters).toInt(),
                 named.captured(1).toInt());
        QCOMPARE(queryValue(database, QStringLiteral("SELECT COUNT(*) FROM S"), parameters).toInt(),
                 named.captured(1).toInt() - first + 1);
    }
}

// A stop through a server comes at any moment of a run of quick statements, as one begins too,
// and each run stops and lets its work go.
void tst_ScriptExecutor::stopsThroughAServerAtAnyMoment()
{
    ORV_REQUIRE_SERVER();
    QTemporaryDir folder;
    QFile::setPermissions(folder.path(), QFileDevice::Permissions(0x7777));
    const QString database =
        testsupport::TestServer::connectionString(QDir(folder.path()).filePath(QStringLiteral("stops.fdb")));
    const QString login = QStringLiteral(" USER 'SYSDBA' PASSWORD %1").arg(literal(testsupport::TestServer::password()));
    {
        ScriptRunner runner;
        QSignalSpy ended(&runner, &ScriptRunner::runEnded);
        QVERIFY(runner.startText(QStringLiteral("CREATE DATABASE %1%2;\nCREATE TABLE S (ID INTEGER);\nCOMMIT;\n")
                                     .arg(literal(database), login)));
        QVERIFY(ended.wait(testsupport::eventBound()));
    }
    QString script = QStringLiteral("CONNECT %1%2;\n").arg(literal(database), login);
    for (int line = 2; line < 3000; ++line)
        script += QStringLiteral("INSERT INTO S VALUES (%1);\n").arg(line);
    for (int round = 0; round < 12; ++round) {
        ScriptRunner runner;
        RunnerReports reports(runner, this);
        QSignalSpy stopped(&runner, &ScriptRunner::stopped);
        QSignalSpy ended(&runner, &ScriptRunner::runEnded);
        QVERIFY(runner.startText(script));
        QTRY_VERIFY_WITH_TIMEOUT(reports.statements >= 10 + round * 23, testsupport::eventBound());
        runner.stop();
        QVERIFY2(stopped.wait(testsupport::eventBound()), qPrintable(QStringLiteral("round %1").arg(round)));
        runner.endStoppedRun(false);
        QVERIFY(ended.wait(testsupport::eventBound()));
    }
    const QStringList parameters{QStringLiteral("user_name=SYSDBA"),
                                 QStringLiteral("password=") + testsupport::TestServer::password()};
    QCOMPARE(queryValue(database, QStringLiteral("SELECT COUNT(*) FROM S"), parameters).toInt(), 0);
}

void tst_ScriptExecutor::runnerGoingMidRunLetsTheDatabaseGo_data()
{
    QTest::addColumn<QString>("work");
    QTest::addColumn<bool>("awaitStopped");
    // The row with I = 3 runs until it is cancelled.
    const QString insert = QStringLiteral("INSERT INTO K VALUES (1);\nINSERT INTO K VALUES (3);\n");
    QTest::newRow("while a statement runs") << insert << false;
    QTest::newRow("stopped, waiting for the answer") << insert << true;
    QTest::newRow("stopped in a bulk insert") << QStringLiteral("SET BULK_INSERT INSERT INTO K VALUES (?);\n(1)\n(3)\n(4)\n")
                                              << true;
}

// A window that closes while its script runs, or while the stopped run waits for the answer,
// takes the runner with it: what the run held on the database goes first, and the database is
// free at once, for a drop.
void tst_ScriptExecutor::runnerGoingMidRunLetsTheDatabaseGo()
{
    QFETCH(QString, work);
    QFETCH(bool, awaitStopped);
    // A transaction left open keeps the attachment from closing, which only a warning tells.
    QTest::failOnWarning(QRegularExpression(QStringLiteral("failed")));
    QTemporaryDir folder;
    const QString database = QDir(folder.path()).filePath(QStringLiteral("left.fdb"));
    {
        ScriptRunner runner;
        QSignalSpy stopped(&runner, &ScriptRunner::stopped);
        // What the worker told before the runner went goes with it.
        RunnerReports reports(runner, &runner);
        const QStringList& started = reports.results;
        QVERIFY(runner.startText(QStringLiteral("CREATE DATABASE %1;\nCREATE TABLE K (I INTEGER);\nSET TERM ^ ;\n"
                                                "CREATE TRIGGER KT FOR K BEFORE INSERT AS DECLARE N BIGINT = 0; BEGIN "
                                                "WHILE (NEW.I = 3) DO N = N + 1; END^\nSET TERM ; ^\n%2")
                                     .arg(literal(database), work)));
        // The statement that stays is under way once it was told; the lines after it are the run's own.
        QTRY_VERIFY_WITH_TIMEOUT(started.join(u'\n').contains(QLatin1String("INTO K VALUES (3)"))
                                     || started.join(u'\n').contains(QLatin1String("INTO K VALUES (?)")),
                                 20000);
        runner.stop();
        if (awaitStopped)
            QVERIFY(!stopped.isEmpty() || stopped.wait(60000));
    }
    fb::Attachment attachment = fb::Attachment::attach(database, {});
    attachment.drop();
    QVERIFY(!QFile::exists(database));
}

namespace {

// What a database holds, read by isql-fb: its metadata (isql-fb -x), the rows of every table
// and the value of every sequence.
QString stored(const QString& database)
{
    if (!QFile::exists(database))
        return QStringLiteral("no database");
    QStringList tables, sequences;
    {
        fb::Attachment attachment = fb::Attachment::attach(database, {QStringLiteral("lc_ctype=UTF8")});
        fb::Transaction transaction(attachment);
        transaction.start();
        const auto names = [&](const QString& sql, QStringList& into) {
            fb::Statement statement(attachment);
            statement.prepare(transaction, sql);
            statement.execute(transaction);
            while (statement.fetch())
                into << statement.value(0).toString().trimmed();
            statement.close();
        };
        names(QStringLiteral("SELECT RDB$RELATION_NAME FROM RDB$RELATIONS WHERE COALESCE(RDB$SYSTEM_FLAG, 0) = 0 "
                             "AND RDB$VIEW_BLR IS NULL ORDER BY 1"),
              tables);
        names(QStringLiteral("SELECT RDB$GENERATOR_NAME FROM RDB$GENERATORS WHERE COALESCE(RDB$SYSTEM_FLAG, 0) = 0 "
                             "ORDER BY 1"),
              sequences);
    }
    QString reads = QStringLiteral("SET LIST ON;\n");
    for (const QString& table : std::as_const(tables))
        reads += QStringLiteral("SELECT '%1' AS TABLE_NAME, T.* FROM \"%2\" T ORDER BY 2;\n")
                     .arg(QString(table).replace(u'\'', QStringLiteral("''")), QString(table).replace(u'"', QStringLiteral("\"\"")));
    for (const QString& sequence : std::as_const(sequences))
        reads += QStringLiteral("SELECT '%1' AS SEQUENCE_NAME, GEN_ID(\"%2\", 0) AS SEQUENCE_VALUE FROM RDB$DATABASE;\n")
                     .arg(sequence, sequence);
    // Dialect 3 reads the quoted names in a dialect 1 database too.
    QString output, error;
    TempDatabase::runIsql({QStringLiteral("-q"), QStringLiteral("-s"), QStringLiteral("3"), QStringLiteral("-ch"),
                           QStringLiteral("UTF8"), database},
                          reads, &output, &error);
    // Text a UTF8 connection cannot read whole (a single-byte VARCHAR of more than 8,191
    // characters) is read once more as the bytes it holds.
    if (error.contains(QLatin1String("string right truncation"))) {
        QProcess isql;
        isql.start(QStringLiteral("isql-fb"), {QStringLiteral("-q"), QStringLiteral("-ch"), QStringLiteral("NONE"), database});
        isql.write(reads.toUtf8());
        isql.closeWriteChannel();
        isql.waitForFinished(testsupport::eventBound());
        error += QStringLiteral("\n--- bytes\n")
                 + QString::fromLatin1(isql.readAllStandardOutput() + isql.readAllStandardError());
    }
    return extracted(database) + QStringLiteral("\n--- rows\n") + output + error;
}

// Writes the script, the database's name put in for %1, in the character set a file of it has.
void writeScript(const QString& path, const QString& script, const QString& database, const QString& charset)
{
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    const QString text = QString(script).replace(QStringLiteral("%1"), literal(database));
    file.write(charset == QLatin1String("WIN1251") ? QStringEncoder("windows-1251").encode(text) : text.toUtf8());
}

} // namespace

void tst_ScriptExecutor::storesWhatIsqlStores_data()
{
    QTest::addColumn<QString>("script");
    QTest::addColumn<QString>("charset");
    // The file inner.sql beside the script, which an INPUT may read.
    QTest::addColumn<QString>("inner");
    const QString create = QStringLiteral("CREATE DATABASE %1 DEFAULT CHARACTER SET UTF8;\n");
    QTest::newRow("a failed DDL statement commits nothing the script wrote")
        << create + QStringLiteral("CREATE TABLE T (I INTEGER);\nINSERT INTO T VALUES (1);\nCREATE TABLE T (I INTEGER);\n"
                                   "CREATE SEQUENCE S;\nINSERT INTO T VALUES (2);\nROLLBACK;\nINSERT INTO T VALUES (3);\n")
        << QStringLiteral("UTF8") << QString();
    QTest::newRow("DROP TABLE of uncommitted rows is refused; after COMMIT it is not")
        << create + QStringLiteral("CREATE TABLE E (I INTEGER);\nCREATE TABLE E2 (I INTEGER);\nCOMMIT;\n"
                                   "INSERT INTO E VALUES (5);\nDROP TABLE E;\nINSERT INTO E2 VALUES (6);\nCOMMIT;\n"
                                   "DROP TABLE E2;\nCOMMIT;\n")
        << QStringLiteral("UTF8") << QString();
    QTest::newRow("CONNECT and CREATE DATABASE roll back the work since the last commit")
        << create + QStringLiteral("CREATE TABLE C (I INTEGER);\nINSERT INTO C VALUES (1);\nCOMMIT;\nINSERT INTO C VALUES (2);\n"
                                   "CONNECT %1;\nINSERT INTO C VALUES (3);\nSET AUTODDL OFF;\nCREATE TABLE D (I INTEGER);\n"
                                   "CONNECT %1;\nINSERT INTO C VALUES (4);\nCREATE DATABASE %1;\nINSERT INTO C VALUES (5);\n")
        << QStringLiteral("UTF8") << QString();
    QTest::newRow("AUTODDL off: DDL waits for COMMIT and ROLLBACK undoes it")
        << create + QStringLiteral("SET AUTODDL OFF;\nCREATE TABLE A (I INTEGER);\nCOMMIT;\nINSERT INTO A VALUES (1);\n"
                                   "CREATE TABLE B (I INTEGER);\nROLLBACK;\nCREATE TABLE C (I INTEGER);\n"
                                   "INSERT INTO A VALUES (2);\nCOMMIT;\nSET AUTO;\nCREATE TABLE D (I INTEGER);\n"
                                   "INSERT INTO D VALUES (1);\nROLLBACK;\n")
        << QStringLiteral("UTF8") << QString();
    QTest::newRow("CR LF line ends are stored as LF, in literals, sources and bulk rows")
        << QString(create + QStringLiteral("CREATE TABLE L (S VARCHAR(40));\nINSERT INTO L VALUES ('a\nb');\nSET TERM ^ ;\n"
                                           "CREATE PROCEDURE P AS\nBEGIN\n  EXIT;\nEND^\nSET TERM ; ^\n"
                                           "INSERT INTO L SELECT CAST(RDB$PROCEDURE_SOURCE AS VARCHAR(40)) FROM RDB$PROCEDURES;\n"
                                           "SET BULK_INSERT INSERT INTO L VALUES (?);\n('c\nd')\n\nCOMMIT;\n"))
               .replace(QStringLiteral("\n"), QStringLiteral("\r\n"))
        << QStringLiteral("UTF8") << QString();
    QTest::newRow("SET TERM to ;; and ;^ while another terminator is in force")
        << create + QStringLiteral("CREATE TABLE S (I INTEGER);\nSET TERM $$ ;\nCREATE PROCEDURE P AS BEGIN "
                                   "INSERT INTO S VALUES (1); END$$\nSET TERM ;; $$\nEXECUTE PROCEDURE P;;\n"
                                   "SET TERM ^^ ;;\nSET TERM ;^ ^^\nINSERT INTO S VALUES (2);^\nSET TERM ; ;^\n"
                                   "INSERT INTO S VALUES (3);\nCOMMIT;\n")
        << QStringLiteral("UTF8") << QString();
    // The server types an expression's literals by the connection's set: as isql-fb's, NONE.
    QTest::newRow("a plain ASCII script without SET NAMES connects as NONE")
        << QStringLiteral("CREATE DATABASE %1;\nCREATE TABLE E (FIRST_NAME VARCHAR(15), LAST_NAME VARCHAR(20), "
                          "FULL_NAME COMPUTED BY (LAST_NAME || ', ' || FIRST_NAME), UPPER_NAME COMPUTED BY "
                          "(UPPER(FIRST_NAME) || 'x'));\nINSERT INTO E (FIRST_NAME, LAST_NAME) VALUES ('Robert', 'Nelson');\n"
                          "COMMIT;\nCONNECT %1;\nCREATE VIEW V AS SELECT FULL_NAME || '!' AS N FROM E;\n")
        << QStringLiteral("UTF8") << QString();
    QTest::newRow("dialect 1")
        << QStringLiteral("SET SQL DIALECT 1;\n") + create
               + QStringLiteral("CREATE TABLE T (D DATE, N NUMERIC(15,2));\nINSERT INTO T VALUES ('2024-05-06 10:11:12', 1.5);\n"
                                "CREATE TABLE T (X INTEGER);\nROLLBACK;\nINSERT INTO T VALUES ('2024-05-07', 2.25);\n")
        << QStringLiteral("UTF8") << QString();
    QTest::newRow("the script's dialect stays in force after CONNECT")
        << QStringLiteral("SET SQL DIALECT 1;\n") + create
               + QStringLiteral("CREATE TABLE T (N NUMERIC(15,4), S VARCHAR(10));\nCOMMIT;\nSET SQL DIALECT 3;\nCONNECT %1;\n"
                                "INSERT INTO T VALUES (1/3, 'three');\nCOMMIT;\nCONNECT %1;\nINSERT INTO T VALUES (2/3, 'again');\n")
        << QStringLiteral("UTF8") << QString();
    QTest::newRow("SET NAMES reaches the database CREATE DATABASE makes")
        << QStringLiteral("SET NAMES WIN1251;\n") + create
               + QStringLiteral("CREATE TABLE W (ID INTEGER, S VARCHAR(50));\nCREATE TABLE \"\u0422\u0430\u0431\u043b\u0438\u0446\u0430\" (ID INTEGER);\n"
                                "INSERT INTO W VALUES (1, '\u041f\u0440\u0438\u0432\u0435\u0442, \u043c\u0438\u0440! \u0401\u0451 \u00ab\u00bb');\n"
                                "INSERT INTO \"\u0422\u0430\u0431\u043b\u0438\u0446\u0430\" VALUES (2);\nCOMMIT;\n")
        << QStringLiteral("WIN1251") << QString();
    QTest::newRow("SET NAMES in a NONE database, then CONNECT")
        << QStringLiteral("SET NAMES WIN1251;\nCREATE DATABASE %1;\nCREATE TABLE N (S VARCHAR(10) CHARACTER SET WIN1251);\n"
                          "INSERT INTO N VALUES ('\u0401\u0436');\nCOMMIT;\nCONNECT %1;\nINSERT INTO N VALUES ('\u0416\u0443\u043a');\n")
        << QStringLiteral("WIN1251") << QString();
    const QString cyrillic = QStringLiteral("\u041f\u0440\u0438\u0432\u0435\u0442 \u0401\u0451");
    QTest::newRow("without SET NAMES a WIN1251 script's text reaches CONNECT's database as written")
        << QStringLiteral("CREATE DATABASE %1 DEFAULT CHARACTER SET WIN1251;\nCREATE TABLE W (S VARCHAR(20), "
                          "N VARCHAR(20) CHARACTER SET NONE, O VARCHAR(20) CHARACTER SET OCTETS);\nCOMMIT;\nCONNECT %1;\n"
                          "INSERT INTO W VALUES ('%2', '%2', '%2');\n")
               .arg(QStringLiteral("%1"), cyrillic)
        << QStringLiteral("WIN1251") << QString();
    QTest::newRow("SET NAMES NONE sends a WIN1251 script's own bytes")
        << QStringLiteral("SET NAMES NONE;\nCREATE DATABASE %1 DEFAULT CHARACTER SET WIN1251;\nCREATE TABLE W (S VARCHAR(20), "
                          "N VARCHAR(20) CHARACTER SET NONE, O VARCHAR(20) CHARACTER SET OCTETS);\n"
                          "INSERT INTO W VALUES ('%2', '%2', '%2');\nCOMMIT;\nCONNECT %1;\nINSERT INTO W VALUES ('%2', 'b', 'c');\n")
               .arg(QStringLiteral("%1"), cyrillic)
        << QStringLiteral("WIN1251") << QString();
    QTest::newRow("without SET NAMES NONE and OCTETS columns get a UTF-8 script's bytes")
        << QStringLiteral("CREATE DATABASE %1 DEFAULT CHARACTER SET WIN1251;\nCREATE TABLE B (N VARCHAR(40) CHARACTER "
                          "SET NONE, O VARCHAR(40) CHARACTER SET OCTETS);\nINSERT INTO B VALUES ('%2', '%2');\n")
               .arg(QStringLiteral("%1"), cyrillic)
        << QStringLiteral("UTF8") << QString();
    QTest::newRow("SET BAIL ends the run at the first error and rolls back")
        << create + QStringLiteral("CREATE TABLE B (I INTEGER);\nSET BAIL ON;\nINSERT INTO B VALUES (1);\nCOMMIT;\n"
                                   "INSERT INTO B VALUES (2);\nINSERT INTO NOSUCH VALUES (1);\nINSERT INTO B VALUES (3);\n")
        << QStringLiteral("UTF8") << QString();
    QTest::newRow("a command error bails too")
        << create + QStringLiteral("CREATE TABLE B (I INTEGER);\nSET BAIL;\nINSERT INTO B VALUES (1);\nSET ECHO MAYBE;\n"
                                   "INSERT INTO B VALUES (2);\n")
        << QStringLiteral("UTF8") << QString();
    QTest::newRow("QUIT rolls back and ends the run")
        << create + QStringLiteral("CREATE TABLE Q (I INTEGER);\nINSERT INTO Q VALUES (1);\nCOMMIT;\n"
                                   "INSERT INTO Q VALUES (2);\nQUIT;\nINSERT INTO Q VALUES (3);\n")
        << QStringLiteral("UTF8") << QString();
    QTest::newRow("EXIT commits and ends the run")
        << create + QStringLiteral("CREATE TABLE Q (I INTEGER);\nINSERT INTO Q VALUES (1);\nEXIT;\nINSERT INTO Q VALUES (3);\n")
        << QStringLiteral("UTF8") << QString();
    QTest::newRow("SET TRANSACTION rolls back, and KEEP_TRAN_PARAMS keeps its options")
        << create + QStringLiteral("CREATE TABLE X (I INTEGER);\nINSERT INTO X VALUES (1);\nSET TRANSACTION READ ONLY;\n"
                                   "INSERT INTO X VALUES (2);\nCOMMIT;\nINSERT INTO X VALUES (3);\nCOMMIT;\n"
                                   "SET KEEP_TRAN_PARAMS ON;\nSET TRANSACTION READ ONLY;\nCOMMIT;\nINSERT INTO X VALUES (4);\n"
                                   "SET KEEP_TRAN_PARAMS OFF;\nCOMMIT;\nINSERT INTO X VALUES (5);\n")
        << QStringLiteral("UTF8") << QString();
    QTest::newRow("SET PLANONLY prepares and runs nothing")
        << create + QStringLiteral("CREATE TABLE P (I INTEGER);\nSET PLANONLY ON;\nINSERT INTO P VALUES (1);\n"
                                   "CREATE TABLE PX (I INTEGER);\nSELECT * FROM P;\nSET PLANONLY;\nINSERT INTO P VALUES (2);\n")
        << QStringLiteral("UTF8") << QString();
    QTest::newRow("SET MAXROWS stops a selectable procedure's fetch")
        << create + QStringLiteral("CREATE TABLE M (I INTEGER);\nSET TERM ^ ;\nCREATE PROCEDURE GEN RETURNS (N INTEGER) AS "
                                   "BEGIN N = 0; WHILE (N < 5) DO BEGIN N = N + 1; INSERT INTO M VALUES (:N); SUSPEND; END "
                                   "END^\nSET TERM ; ^\nSET ROWCOUNT 2;\nSELECT * FROM GEN;\nSET MAXROWS;\n"
                                   "UPDATE M SET I = I + 10;\nSELECT * FROM GEN;\n")
        << QStringLiteral("UTF8") << QString();
    QTest::newRow("SET BULK_INSERT reads the rows that follow it")
        << create + QStringLiteral("CREATE TABLE BI (I INTEGER, S VARCHAR(20), D DATE, N NUMERIC(9,2));\nCOMMIT;\n"
                                   "SET BULK_INSERT INSERT INTO BI VALUES (?, ?, ?, ?); (0, 'not read', NULL, 0)\n"
                                   "(1, 'x', '2024-01-02', 1.5)\n(2, 'a,b', NULL, -3)\n( 3 , 'it''s' , '2024-1-3', 2) passed over\n"
                                   "COMMIT;\n(4, 'two\nlines', null, 0)\n\nINSERT INTO BI (I) VALUES (9);\n"
                                   "SET BULK_INSERT INSERT INTO BI (I) VALUES (?);\n(10)\nthis line ends the rows\n(11);\n"
                                   "SET BULK_INSERT INSERT INTO BI (I, S) VALUES (?, ?);\n(12, 'a')\n(13)\n(14, 'b')\n")
        << QStringLiteral("UTF8") << QString();
    QTest::newRow("INPUT reads a file beside the script, and its terminator stays")
        << create + QStringLiteral("CREATE TABLE IT (I INTEGER);\nINSERT INTO IT VALUES (1);\nIN inner.sql;\n"
                                   "INSERT INTO IT VALUES (3)^\nINPUT 'nosuch.sql'^\nINSERT INTO IT VALUES (4)^\n")
        << QStringLiteral("UTF8") << QStringLiteral("INSERT INTO IT VALUES (2);\nSET TERM ^ ;\n");
    QTest::newRow("a terminator of letters or dollars ends statements where isql-fb ends them")
        << create + QStringLiteral("CREATE TABLE T (S VARCHAR(10));\nSET TERM GO ;\nINSERT INTO T VALUES ('f')GO\n"
                                   "INSERT INTO T VALUES ('g') GO\ninsert into t values ('h') go\nINSERT INTO T VALUES ('i')GO\n"
                                   "SET TERM $$ GO\nCREATE PROCEDURE P AS BEGIN INSERT INTO T VALUES ('p'); END$$\n"
                                   "SET TERM ; $$\nEXECUTE PROCEDURE P;\nCOMMIT;\n")
        << QStringLiteral("UTF8") << QString();
    // The server ends a line comment at a lone CR, the script's reading at the line feed.
    QTest::newRow("a line comment holding a lone CR before a statement")
        << create + QStringLiteral("CREATE TABLE T (I INTEGER, S VARCHAR(10));\n-- note\rINSERT INTO T VALUES (1, 'c');\n"
                                   "INSERT INTO T VALUES (2, 'x');\rINSERT INTO T VALUES (3, 'y');\r\n/* a */ -- b\r\n"
                                   "INSERT INTO T VALUES (4, 'z');\nCOMMIT;\n")
        << QStringLiteral("UTF8") << QString();
    // Each INSERT of literals alone runs prepared once per form with its values as parameters:
    // every kind of value into every kind of column, the failures, and DDL between the rows.
    const QString everyKind = QStringLiteral(
        "CREATE TABLE K (ID INTEGER NOT NULL PRIMARY KEY, SM SMALLINT, BIG BIGINT, N NUMERIC(18,4), D9 DECIMAL(9,2), "
        "F FLOAT, DP DOUBLE PRECISION, C CHAR(8), V VARCHAR(12), W VARCHAR(12) CHARACTER SET WIN1251, "
        "B BLOB SUB_TYPE TEXT, DT DATE, TM TIME, TS TIMESTAMP, FL BOOLEAN);\n"
        "CREATE SEQUENCE KS;\nSET TERM ^ ;\nCREATE TRIGGER KT FOR K BEFORE INSERT AS BEGIN "
        "NEW.SM = COALESCE(NEW.SM, 0) + 0 * GEN_ID(KS, 1); END^\nSET TERM ; ^\n");
    const QString everyRow = QStringLiteral(
        "INSERT INTO K VALUES (1, -32768, 922337203685477580, 99999999999999.9999, -1234567.89, 1.5, 0.1, 'a', "
        "'O''Brien', 'x', 'text', DATE '2000-02-29', TIME '23:59:59.9999', TIMESTAMP '1899-12-31 00:00:00.1', TRUE);\n"
        "INSERT INTO K VALUES (2, NULL, -2147483648, -0.00005, 0.005, -0, 123456789012345678, '', '', '', '', "
        "DATE '0001-01-01', TIME '00:00:00', TIMESTAMP '9999-12-31 23:59:59.9999', FALSE);\n"
        "INSERT INTO K VALUES (3, 7, 12.5, '12', '-3.25', '1e3', 2.5, 12, 34.5, 1, NULL, "
        "'2024-01-02', '10:11', '2024-01-02 03:04:05', 'true');\n"
        "INSERT INTO K (ID, BIG, DP, B) VALUES (15, 9223372036854775807, 1.7976931348623157E308, 'text');\n"
        "insert into k (ID, V, FL) values (4, 'NULL', NULL);\n"
        "INSERT INTO K (ID, DT) VALUES (5, DATE 'TODAY');\n"
        "INSERT INTO K (ID, V) VALUES (6, 'far too long a text');\n"
        "INSERT INTO K (ID, SM) VALUES (7, 99999);\n"
        "INSERT INTO K (ID, SM) VALUES (8, 'abc');\n"
        "INSERT INTO K (ID, FL) VALUES (9, 1);\n"
        "INSERT INTO K (ID, V) VALUES (1, 'duplicate');\n"
        "INSERT INTO K (ID, V) VALUES (NULL, 'no id');\n"
        "INSERT INTO K (ID, V) VALUES (10, TRUE);\n"
        "INSERT INTO K (ID, N) VALUES (11, 1234567890123456789.5);\n"
        "INSERT INTO K (ID, TS) VALUES (12, TIMESTAMP '2024-02-30 00:00:00');\n"
        "INSERT INTO K (ID, V) VALUES (13, /* a comment */ 'c');\n"
        "INSERT INTO K (ID, V) VALUES (14, 'a' || 'b');\n"
        "INSERT INTO NOSUCH VALUES (1);\n");
    QTest::newRow("INSERTs of literals of every kind, with failures, store what isql-fb stores")
        << create + everyKind + everyRow
               + QStringLiteral("COMMIT;\nALTER TABLE K ADD EXTRA INTEGER DEFAULT 5;\n"
                                "INSERT INTO K (ID, V) VALUES (20, 'after ALTER');\nCOMMIT;\n"
                                "CREATE TABLE GONE (I INTEGER);\nINSERT INTO GONE VALUES (1);\nCOMMIT;\n"
                                "DROP TABLE GONE;\nCREATE TABLE GONE (I VARCHAR(5), J INTEGER);\n"
                                "INSERT INTO GONE VALUES (1);\nINSERT INTO GONE VALUES ('x', 2);\nCOMMIT;\n")
        << QStringLiteral("UTF8") << QString();
    QTest::newRow("INSERTs of literals in a WIN1252 database on a UTF8 connection")
        << QStringLiteral("SET NAMES UTF8;\nCREATE DATABASE %1 DEFAULT CHARACTER SET WIN1252;\n") + everyKind + everyRow
        << QStringLiteral("UTF8") << QString();
    QTest::newRow("INSERTs of literals in dialect 1")
        << QStringLiteral("SET SQL DIALECT 1;\nCREATE DATABASE %1;\nCREATE TABLE D1 (N NUMERIC(15,2), I INTEGER, "
                          "V VARCHAR(30), D DATE);\nINSERT INTO D1 VALUES (1.25, 3000000000, 1.5, '2024-01-02');\n"
                          "INSERT INTO D1 VALUES (2.5, 4, 12345678901, '2024-01-03 10:00:00');\nCOMMIT;\n")
        << QStringLiteral("UTF8") << QString();
    const QString insertCyrillic = QStringLiteral("INSERT INTO W VALUES ('\u041f\u0440\u0438\u0432\u0435\u0442 \u0401\u0451');\n");
    QTest::newRow("INPUT reads a UTF-8 file as UTF-8 from a WIN1251 script")
        << create + QStringLiteral("CREATE TABLE W (S VARCHAR(20));\nINPUT inner.sql;\nCOMMIT;\n") << QStringLiteral("WIN1251")
        << QStringLiteral("-- UTF8\n") + insertCyrillic;
    QTest::newRow("INPUT reads a WIN1251 file in the set of SET NAMES")
        << QStringLiteral("SET NAMES WIN1251;\n") + create + QStringLiteral("CREATE TABLE W (S VARCHAR(20));\nINPUT inner.sql;\nCOMMIT;\n")
        << QStringLiteral("UTF8") << QStringLiteral("-- WIN1251\n") + insertCyrillic;
    // Without SET NAMES the text goes in the set it is read in, whose literals are shorter than
    // those of isql-fb's NONE: a longer one is stored all the same.
    QTest::newRow("literals of 32,001 characters in a script beyond ASCII without SET NAMES")
        << create + QStringLiteral("CREATE TABLE L (ID INTEGER, S VARCHAR(20), B BLOB SUB_TYPE TEXT, "
                                   "V VARCHAR(30));\nINSERT INTO L (ID, S) VALUES (1, 'caf\u00e9');\n"
                                   "INSERT INTO L (ID, B) VALUES (2, '%2');\n"
                                   "INSERT INTO L VALUES (3, 'x', '%2', 'v');\nCOMMIT;\n")
                        .arg(QString(32001, u'b'))
        << QStringLiteral("UTF8") << QString();
    // A single-byte column's parameter holds a quarter of its length on a UTF8 connection: such
    // a literal is stored all the same, in every string form, with Cyrillic text in a UTF8 BLOB,
    // in INSERTs and UPDATEs. (Accented text into a single-byte column is stored as the editor
    // shows it, where isql-fb stores its bytes: longLiteralsAreReadAsEveryOtherLiteral.)
    QTest::newRow("literals of 32,001 characters into single-byte columns without SET NAMES")
        << create + QStringLiteral("CREATE TABLE LW (ID INTEGER, W VARCHAR(32001) CHARACTER SET WIN1252);\n"
                                   "CREATE TABLE LI (ID INTEGER, I VARCHAR(32001) CHARACTER SET ISO8859_1);\n"
                                   "CREATE TABLE LN (ID INTEGER, N VARCHAR(32001) CHARACTER SET NONE, W VARCHAR(5) "
                                   "CHARACTER SET WIN1252, B BLOB SUB_TYPE TEXT);\n"
                                   "INSERT INTO LW (ID, W) VALUES (1, 'cafe');\nINSERT INTO LW VALUES (2, '%2');\n"
                                   "INSERT INTO LI (ID, I) VALUES (3, 'it''s %2');\nINSERT INTO LI VALUES (4, 'x');\n"
                                   "INSERT INTO LN (ID, N, W) VALUES (5, q'{%2}', 'w');\n"
                                   "INSERT INTO LN (ID, B) VALUES (6, '%3');\nUPDATE LI SET I = '%2' WHERE ID = 4;\n"
                                   "INSERT INTO LW (ID, W) VALUES (7, _WIN1252 '%2');\nCOMMIT;\n")
                        .arg(QString(32001, u'b'), QString(20000, u'\u0416'))
        << QStringLiteral("UTF8") << QString();
    // SET NAMES NONE sends the text as a script without SET NAMES does; in dialect 1 a text in
    // double quotes is a string as long as one in single quotes.
    QTest::newRow("literals of 32,001 characters under SET NAMES NONE")
        << QStringLiteral("SET NAMES NONE;\n") + create
               + QStringLiteral("CREATE TABLE LN (ID INTEGER, W VARCHAR(32001) CHARACTER SET WIN1252, "
                                "N VARCHAR(32001) CHARACTER SET NONE);\nINSERT INTO LN (ID, W) VALUES (1, '%2');\n"
                                "INSERT INTO LN (ID, N) VALUES (2, q'{%3}');\nUPDATE LN SET W = '%2' WHERE ID = 2;\n"
                                "COMMIT;\n")
                     .arg(QString(32001, u'b'), QString(10000, u'\u00e9') + QString(7000, u'b'))
        << QStringLiteral("UTF8") << QString();
    QTest::newRow("literals of 32,001 characters in double quotes in dialect 1")
        << QStringLiteral("SET SQL DIALECT 1;\n") + create
               + QStringLiteral("CREATE TABLE LD (ID INTEGER, W VARCHAR(32001) CHARACTER SET WIN1252, "
                                "N VARCHAR(32001) CHARACTER SET NONE);\nINSERT INTO LD (ID, W) VALUES (1, \"%2\");\n"
                                "INSERT INTO LD (ID, N) VALUES (2, \"it\"\"s %3\");\n"
                                "UPDATE LD SET W = \"%2\" WHERE ID = 2;\nCOMMIT;\n")
                     .arg(QString(32001, u'b'), QString(10000, u'\u00e9') + QString(7000, u'b'))
        << QStringLiteral("UTF8") << QString();
    // isql-fb reads a WIN1251 file's bytes: a q-string opened by a letter beyond ASCII ends at
    // that letter and an apostrophe, and nothing inside it runs.
    QTest::newRow("q-strings opened beyond ASCII in a WIN1251 script")
        << QStringLiteral("CREATE DATABASE %1 DEFAULT CHARACTER SET WIN1251;\nCREATE TABLE KEEP_ME (I INTEGER);\n"
                          "INSERT INTO KEEP_ME VALUES (1);\nCOMMIT;\nCREATE TABLE T (ID INTEGER, S VARCHAR(100));\n"
                          "COMMIT;\nINSERT INTO T VALUES (1, q'\u0436it's; DELETE FROM KEEP_ME; \u0436x \u0436');\n"
                          "INSERT INTO T VALUES (2, Q'\u0401^ COMMIT;\n\u0401');\nUPDATE T SET S = S || q'\u00ab;\u00ab' "
                          "WHERE ID = 2;\nCOMMIT;\n")
        << QStringLiteral("WIN1251") << QString();
    // "set term ^;" while "^" is in force: isql-fb ends the statement at "^" and goes back to
    // ";", as a SET TERM without a terminator does.
    QTest::newRow("SET TERM of the terminator in force")
        << create
               + QStringLiteral("CREATE TABLE T1 (N INTEGER);\nset term ^;\nCREATE PROCEDURE P AS BEGIN INSERT INTO T1 "
                                "VALUES (1); END^\nset term ^;\nINSERT INTO T1 VALUES (2);\nEXECUTE PROCEDURE P;\n"
                                "SET TERM $$ ;\nSET TERM $$\nINSERT INTO T1 VALUES (3);\nSET TERM ## ;\nSET TERM\n##\n"
                                "INSERT INTO T1 VALUES (4);\nCOMMIT;\n")
        << QStringLiteral("UTF8") << QString();
    QTest::newRow("isql-fb's display commands change nothing")
        << create + QStringLiteral("CREATE TABLE D (I INTEGER, S VARCHAR(10));\nSET ECHO ON;\nSET LIST ON;\nSET COUNT ON;\n"
                                   "SET STAT;\nSET HEADING OFF;\nSET PLAN ON;\nSET TIME ON;\nSET WARNINGS OFF;\nSET WNG;\n"
                                   "SET EXPLAIN;\nSET SQLDA_DISPLAY ON;\nSET BLOB ALL;\nSET WIDTH S 5;\nSHOW TABLES;\n"
                                   "SHOW TABLE D;\nOUTPUT;\nHELP;\nSET;\nSET FOO;\nSET TERMINATOR ! ;\n"
                                   "INSERT INTO D VALUES (1, 'a')!\nSET TERM ; !\nINSERT INTO D VALUES (2, 'b');\n")
        << QStringLiteral("UTF8") << QString();
}

// The same script run by the Script window's runner from its file and by isql-fb into separate
// databases: both hold the same metadata, rows and sequence values.
void tst_ScriptExecutor::storesWhatIsqlStores()
{
    compareWithIsql(false);
}

// An INSERT of literals that the server refuses is refused in the words isql-fb shows for the
// same statement, and keeps the rows isql-fb keeps, whether it ran prepared with its values as
// parameters or as written.
void tst_ScriptExecutor::failsWhereIsqlFails_data()
{
    QTest::addColumn<QString>("script");
    QTest::addColumn<QString>("charset");
    QTest::addColumn<QString>("inner");
    const QString create = QStringLiteral("CREATE DATABASE %1 DEFAULT CHARACTER SET UTF8;\n");
    // Hostile values, each in its own form and in forms shared by rows of other kinds.
    const QString hostileTables = QStringLiteral(
        "CREATE TABLE H (ID INTEGER, C CHAR(5), V VARCHAR(5), CO CHAR(5) CHARACTER SET OCTETS, "
        "VO VARCHAR(5) CHARACTER SET OCTETS, CN CHAR(5) CHARACTER SET NONE, VW VARCHAR(5) CHARACTER SET WIN1251, "
        "I INTEGER, SM SMALLINT, BIG BIGINT, N2 NUMERIC(5,2), N92 NUMERIC(9,2), N184 NUMERIC(18,4), "
        "DP DOUBLE PRECISION, F FLOAT, FL BOOLEAN, DT DATE, TM TIME, TS TIMESTAMP, BT BLOB SUB_TYPE TEXT, "
        "BO BLOB SUB_TYPE BINARY, DF INTEGER DEFAULT 7, CB COMPUTED BY (I * 2));\n"
        "CREATE TABLE TR (ID INTEGER, V VARCHAR(10), N NUMERIC(9,2));\nSET TERM ^ ;\n"
        "CREATE TRIGGER TRB FOR TR BEFORE INSERT AS BEGIN NEW.V = UPPER(NEW.V) || '!'; NEW.N = NEW.N * 2; END^\n"
        "CREATE VIEW VV (ID, V) AS SELECT ID, V FROM TR^\n"
        "CREATE TRIGGER VVI FOR VV BEFORE INSERT AS BEGIN INSERT INTO TR (ID, V, N) VALUES (NEW.ID + 100, NEW.V, 1.25); END^\n"
        "SET TERM ; ^\n");
    const QString hostileRows = QStringLiteral(
        "INSERT INTO H (ID, C, V) VALUES (1, '  a  ', ' b   ');\n"
        "INSERT INTO H (ID, C, V) VALUES (2, '', '');\n"
        "INSERT INTO H (ID, C, V) VALUES (3, 'abcdef', 'x');\n"
        "INSERT INTO H (ID, C, V) VALUES (4, 'x', 'abcdef');\n"
        "INSERT INTO H (ID, C, V) VALUES (5, 'abc     ', 'de      ');\n"
        "INSERT INTO H (ID, C, V) VALUES (6, 'it''s', '''''');\n"
        "INSERT INTO H (ID, CO, VO, CN, VW) VALUES (7, 'ab', 'cd ', 'ef', 'gh ');\n"
        "INSERT INTO H (ID, CO, VO, CN, VW) VALUES (8, '', '', '', '');\n"
        "INSERT INTO H (ID, CO, VO, CN, VW) VALUES (9, 'abcdef', 'x', 'y', 'z');\n"
        "INSERT INTO H (ID, I) VALUES (10, '');\n"
        "INSERT INTO H (ID, N2) VALUES (11, '12.5');\n"
        "INSERT INTO H (ID, I) VALUES (12, '1e3');\n"
        "INSERT INTO H (ID, I) VALUES (13, ' 42 ');\n"
        "INSERT INTO H (ID, N184) VALUES (14, 922337203685477.5807);\n"
        "INSERT INTO H (ID, N184) VALUES (15, -922337203685477.5808);\n"
        "INSERT INTO H (ID, N184) VALUES (16, 92233720368547.7580);\n"
        "INSERT INTO H (ID, N184) VALUES (17, -92233720368547.7580);\n"
        "INSERT INTO H (ID, N92) VALUES (18, 1.23456);\n"
        "INSERT INTO H (ID, N92) VALUES (19, 1.235);\n"
        "INSERT INTO H (ID, N92) VALUES (20, -1.235);\n"
        "INSERT INTO H (ID, N92) VALUES (21, 0.005);\n"
        "INSERT INTO H (ID, N92) VALUES (22, -0.005);\n"
        "INSERT INTO H (ID, N92) VALUES (23, 0.0049999999999999);\n"
        "INSERT INTO H (ID, N2) VALUES (24, 999.995);\n"
        "INSERT INTO H (ID, N2) VALUES (25, 1234.5);\n"
        "INSERT INTO H (ID, DP, F) VALUES (26, 0.1, 0.1);\n"
        "INSERT INTO H (ID, DP, F) VALUES (27, 1e-307, 1e-307);\n"
        "INSERT INTO H (ID, DP, F) VALUES (28, 1.797e308, 1.797e308);\n"
        "INSERT INTO H (ID, DP, F) VALUES (29, -0.0, -0.0);\n"
        "INSERT INTO H (ID, DP, F) VALUES (30, 0.123456789012345678, 0.123456789012345678);\n"
        "INSERT INTO H (ID, DP, F) VALUES (31, 123456789.123456789, 16777217);\n"
        "INSERT INTO H (ID, DP, F) VALUES (32, 0.3, 3.4);\n"
        "INSERT INTO H (ID, DP, F) VALUES (33, 99999999999999999.9, 0.000000000000000001);\n"
        "INSERT INTO H (ID, BIG) VALUES (34, 9223372036854775807);\n"
        "INSERT INTO H (ID, BIG) VALUES (35, -9223372036854775808);\n"
        "INSERT INTO H (ID, BIG) VALUES (36, 999999999999999999);\n"
        "INSERT INTO H (ID, BIG) VALUES (37, -999999999999999999);\n"
        "INSERT INTO H (ID, SM) VALUES (38, 999999999999999999);\n"
        "INSERT INTO H (ID, SM) VALUES (39, -32769);\n"
        "INSERT INTO H (ID, SM) VALUES (40, 32767.5);\n"
        "INSERT INTO H (ID, SM) VALUES (41, -32768.5);\n"
        "INSERT INTO H (ID, FL) VALUES (42, 'TRUE');\n"
        "INSERT INTO H (ID, FL) VALUES (43, ' false ');\n"
        "INSERT INTO H (ID, FL) VALUES (44, 'yes');\n"
        "INSERT INTO H (ID, FL) VALUES (45, 0);\n"
        "INSERT INTO H (ID, FL) VALUES (46, UNKNOWN);\n"
        "INSERT INTO H (ID, TM, TS) VALUES (47, TIME '23:59:59.9999', TIMESTAMP '9999-12-31 23:59:59.9999');\n"
        "INSERT INTO H (ID, TM, TS) VALUES (48, TIME '00:00:00.0001', TIMESTAMP '0001-01-01 00:00:00.0001');\n"
        "INSERT INTO H (ID, TM, TS) VALUES (49, '23:59:59.9999', '0001-01-01 00:00:00.0001');\n"
        "INSERT INTO H (ID, TM, TS) VALUES (50, TIME '23:59:59.99999', TIMESTAMP '2024-01-01 1:2:3');\n"
        "INSERT INTO H (ID, TM, TS) VALUES (51, TIME '24:00:00', TIMESTAMP '2024-01-01 00:00:60');\n"
        "INSERT INTO H (ID, TM, TS) VALUES (52, TIME '12:00', TIMESTAMP '2024-01-01');\n"
        "INSERT INTO H (ID, DT) VALUES (53, DATE '0001-01-01');\n"
        "INSERT INTO H (ID, DT) VALUES (54, DATE '9999-12-31');\n"
        "INSERT INTO H (ID, DT) VALUES (55, DATE '10000-01-01');\n"
        "INSERT INTO H (ID, DT) VALUES (56, '1.2.2024');\n"
        "INSERT INTO H (ID, DT) VALUES (57, DATE '2024-1-2');\n"
        "INSERT INTO H (ID, DT) VALUES (58, TIMESTAMP '2024-01-02 23:59:59.9999');\n"
        "INSERT INTO H (ID, DT, TM) VALUES (59, 1, 2);\n"
        "INSERT INTO H (ID, V, C) VALUES (60, DATE '2024-01-02', TIME '01:02:03');\n"
        "INSERT INTO H (ID, V, C) VALUES (61, 1.50, -0.0);\n"
        "INSERT INTO H (ID, V, C) VALUES (62, 123456, 12.5);\n"
        "INSERT INTO H (ID, V, C) VALUES (63, TRUE, FALSE);\n"
        "INSERT INTO H (ID, BT, BO) VALUES (64, 'text  ', 'octets');\n"
        "INSERT INTO H (ID, BT, BO) VALUES (65, '', 1.5);\n"
        "INSERT INTO H (ID, DF) VALUES (66, NULL);\n"
        "INSERT INTO H (ID, CB) VALUES (67, 1);\n"
        "INSERT INTO H (ID, V, I) VALUES (68, 'a\tb', 1);\n"
        "INSERT INTO H (ID, V, I) VALUES (69, 1, 1.5);\n"
        "INSERT INTO H (ID, V, I) VALUES (70, 'x', 'y');\n"
        "INSERT INTO H (ID, V, I) VALUES (71, 1.5, 2147483647);\n"
        "INSERT INTO H (ID, V, I) VALUES (72, 'z', 2147483648);\n"
        "INSERT INTO H (ID, V, I) VALUES (73, 'w', -2147483648);\n"
        "INSERT INTO H (ID, V, I) VALUES (74, 'q', 2147483647.5);\n"
        "INSERT INTO H (ID, V, I) VALUES (75, 'q', -2.5);\n"
        "INSERT INTO H (ID, V, I) VALUES (76, 'q', .5);\n"
        "INSERT INTO H (ID, V, I) VALUES (77, 'q', 5.);\n"
        "INSERT INTO H (ID, V, I) VALUES (78, 'q', - 7);\n"
        "INSERT INTO H (ID, V, I) VALUES (79, 'q', +7);\n"
        "INSERT INTO H (ID, V, I) VALUES (80, 'q', 0x7F);\n"
        "INSERT INTO H (ID, V, I) VALUES (81, 'q', 007);\n"
        "INSERT INTO H (ID, N184, DP) VALUES (82, 0.00005, 0.00005);\n"
        "INSERT INTO H (ID, N184, DP) VALUES (83, 0.00015, -0.00015);\n"
        "INSERT INTO H (ID, N184, DP) VALUES (84, 12345678901234.56789, 1.00000000000000001);\n"
        "INSERT INTO TR (ID, V, N) VALUES (1, 'abc', 1.005);\n"
        "INSERT INTO TR (ID, V, N) VALUES (2, 'abcdefghij', 2);\n"
        "INSERT INTO TR (ID, V, N) VALUES (3, 'abcdefghi', 9999999.99);\n"
        "INSERT INTO VV (ID, V) VALUES (4, 'view');\n"
        "INSERT INTO VV (ID, V) VALUES (5, 'view too long');\n"
        "INSERT INTO VV (ID, V) VALUES (6, 1.5);\n"
        "CREATE TABLE DUMP (ID INTEGER, DPX DOUBLE PRECISION, FX DOUBLE PRECISION, DPS VARCHAR(40), FS VARCHAR(40));\n"
        "INSERT INTO DUMP SELECT ID, DP - 0.1e0, F - CAST(0.1e0 AS FLOAT), CAST(DP AS VARCHAR(40)), CAST(F AS VARCHAR(40)) "
        "FROM H WHERE ID = 26;\n"
        "INSERT INTO DUMP SELECT ID, DP - 0.123456789012345678e0, F, CAST(DP AS VARCHAR(40)), CAST(F AS VARCHAR(40)) "
        "FROM H WHERE ID IN (30, 31, 32, 33, 82, 83, 84);\n"
        "COMMIT;\n");
    QTest::newRow("literals of every kind")
        << create + hostileTables + hostileRows << QStringLiteral("UTF8") << QString();
    QTest::newRow("literals in dialect 1")
        << QStringLiteral("SET SQL DIALECT 1;\nCREATE DATABASE %1 DEFAULT CHARACTER SET UTF8;\n")
               + QString(hostileTables).replace(QStringLiteral(", FL BOOLEAN"), QString())
                     .replace(QStringLiteral(" TM TIME,"), QString())
                     .replace(QStringLiteral("BIG BIGINT"), QStringLiteral("BIG NUMERIC(18,0)"))
               + hostileRows
        << QStringLiteral("UTF8") << QString();
    // isql-fb refuses a statement whose "?" it has no value for; none runs with NULLs.
    QTest::newRow("parameter markers")
        << create
               + QStringLiteral("CREATE TABLE T1 (N INTEGER, S VARCHAR(10));\nCREATE TABLE BAL (ID INTEGER, B INTEGER);\n"
                                "SET TERM ^ ;\nCREATE PROCEDURE SETBAL (I INTEGER, V INTEGER) AS BEGIN "
                                "UPDATE BAL SET B = :V WHERE ID = :I; END^\nSET TERM ; ^\nINSERT INTO T1 VALUES (1, 'a');\n"
                                "INSERT INTO T1 VALUES (2, 'b');\nINSERT INTO BAL VALUES (1, 100);\nCOMMIT;\n"
                                "UPDATE T1 SET S = ?;\nINSERT INTO T1 VALUES (?, ?);\n"
                                "DELETE FROM T1 WHERE N = 1 OR ? IS NULL;\nEXECUTE PROCEDURE SETBAL(?, ?);\n"
                                "MERGE INTO T1 USING RDB$DATABASE ON N = ?\n  WHEN NOT MATCHED THEN INSERT VALUES (?, ?);\n"
                                "SELECT * FROM T1 WHERE N = ?;\nUPDATE T1 SET S = '?' /* ? */ WHERE N = 2; -- ?\n"
                                "COMMIT;\n")
        << QStringLiteral("UTF8") << QString();
    // isql-fb starts its transaction at connect and again before the statement after a COMMIT
    // or ROLLBACK, and under AUTODDL another for DDL, committed after each DDL statement: the
    // triggers of transactions fire as often, a START trigger's error comes at the statement
    // that starts one, and the snapshot of the transaction started before the DDL under
    // AUTODDL does not see what that DDL made once AUTODDL is off.
    const QString transactionTables = QStringLiteral(
        "CREATE SEQUENCE GS;\nCREATE SEQUENCE GC;\nCREATE SEQUENCE GR;\nCREATE TABLE LOG (ID INTEGER, EV VARCHAR(10));\n"
        "CREATE EXCEPTION NO_START 'start refused';\nSET TERM ^ ;\n"
        "CREATE TRIGGER TS ON TRANSACTION START AS BEGIN IF (GEN_ID(GS, 1) = 9) THEN EXCEPTION NO_START; "
        "INSERT INTO LOG VALUES (GEN_ID(GS, 0), 'start'); END^\n"
        "CREATE TRIGGER TC ON TRANSACTION COMMIT AS BEGIN INSERT INTO LOG VALUES (GEN_ID(GC, 1), 'commit'); END^\n"
        "CREATE TRIGGER TR ON TRANSACTION ROLLBACK AS DECLARE I BIGINT; BEGIN I = GEN_ID(GR, 1); END^\n"
        "SET TERM ; ^\n");
    QTest::newRow("transactions start, end and fire their triggers as isql-fb's")
        << create + transactionTables
               + QStringLiteral("CREATE DOMAIN DM INTEGER;\nCREATE TABLE DROPME (I INTEGER);\nSET TERM ^ ;\n"
                                "CREATE PROCEDURE PR RETURNS (X INTEGER) AS BEGIN X = 1; SUSPEND; END^\n"
                                "CREATE PROCEDURE ES RETURNS (X INTEGER) AS BEGIN EXECUTE STATEMENT 'SELECT X FROM PR' "
                                "INTO :X; SUSPEND; END^\nSET TERM ; ^\n"
                                "CREATE TABLE DROPME (I INTEGER);\nSET AUTODDL OFF;\nALTER DOMAIN DM SET DEFAULT 5;\n"
                                "DROP TABLE DROPME;\nSELECT X FROM ES;\n"
                                "COMMIT;\nSET AUTODDL ON;\nINSERT INTO LOG VALUES (0, 'x');\nCOMMIT;\nCOMMIT;\n"
                                "INSERT INTO LOG VALUES (0, 'y');\nROLLBACK;\nROLLBACK;\nSET TRANSACTION;\n"
                                "INSERT INTO LOG VALUES (0, 'z');\nCOMMIT;\nINSERT INTO LOG VALUES (0, 'w');\nCONNECT %1;\n"
                                "INSERT INTO LOG VALUES (0, 'v');\nCOMMIT;\nCOMMIT;\nROLLBACK;\n")
        << QStringLiteral("UTF8") << QString();
    // A DROP the server refuses only at COMMIT is told there and again at the end, where the
    // commit fails once more and the work goes, as isql-fb tells and loses it.
    QTest::newRow("a COMMIT that fails, under AUTODDL off")
        << create
               + QStringLiteral("CREATE TABLE T (A INTEGER, C INTEGER);\nSET TERM ^ ;\nCREATE PROCEDURE P RETURNS "
                                "(X INTEGER) AS BEGIN SELECT FIRST 1 C FROM T INTO :X; SUSPEND; END^\nSET TERM ; ^\n"
                                "COMMIT;\nSET AUTODDL OFF;\nINSERT INTO T (A) VALUES (0);\nALTER TABLE T DROP C;\n"
                                "INSERT INTO T (A) VALUES (1);\nCOMMIT;\nINSERT INTO T (A) VALUES (2);\n")
        << QStringLiteral("UTF8") << QString();
}

void tst_ScriptExecutor::failsWhereIsqlFails()
{
    compareWithIsql(true);
}

// Every literal form into every column type, in each character set and dialect, with
// triggers that count their runs: what is stored, every sequence and every error as isql-fb's.
// q-strings hold terminators, quotes and statements that must never run.
void tst_ScriptExecutor::literalMatrixAsIsql_data()
{
    QTest::addColumn<QString>("script");
    QTest::addColumn<QString>("charset");
    QTest::addColumn<QString>("inner");
    const QStringList literals{
        "NULL", "-7", "2.5", "-2.5", "1.50", "123456789012345678", "1.5e2", "'abc'", "'it''s'", "' 42 '",
        "'2024-02-29'", "'abcdefghijkl'", "TRUE", "DATE '2024-02-29'", "TIME '12:34:56.7890'",
        "TIMESTAMP '2024-02-29 12:34:56.7890'", "TIMESTAMP '2024-03-01 00:00:00'", "-1.2345678901234567e-7",
        "'12:34:56.7890'", "'2024-02-29 12:34:56.7890'",
        "q'{it's; DELETE FROM KEEP_ME; '}'", "Q'(a;)'", "q'!^ COMMIT;!'", "q' ; '", "q'<x>y>'", "_UTF8 'u'", "X'41'"};
    // Each set and each dialect at least once, the time of the run kept short.
    const QList<std::pair<int, QString>> runs{{3, "UTF8"}, {3, "WIN1251"}, {1, "NONE"}, {1, "UTF8"}};
    for (const auto& [dialect, charset] : runs) {
        const QStringList columns{
            "SM SMALLINT", "I INTEGER", "N NUMERIC(18,4)", "DP DOUBLE PRECISION", "C CHAR(5)", "V VARCHAR(10)",
            "V8 VARCHAR(8)", "VW VARCHAR(10) CHARACTER SET WIN1251", "VO VARCHAR(10) CHARACTER SET OCTETS",
            "BT BLOB SUB_TYPE TEXT", "DT DATE", "TS TIMESTAMP", "FL BOOLEAN", dialect == 3 ? "TM TIME" : "TM2 DATE"};
        QStringList rowLiterals = literals;
        // Under SET NAMES NONE, text beyond ASCII goes in the set the script is read in, stored as
        // the editor shows it, where isql-fb sends the bytes as they are: it is left out there.
        if (charset != QLatin1String("NONE"))
            rowLiterals << QStringLiteral("'caf\u00e9'") << QStringLiteral("'\u0416\u0451\u0436'");
        QString script = QStringLiteral("SET SQL DIALECT %1;\nSET NAMES %2;\nCREATE DATABASE %3 DEFAULT CHARACTER SET UTF8;\n")
                             .arg(dialect)
                             .arg(charset, QStringLiteral("%1"));
        QStringList names;
        for (const QString& column : columns)
            names << column.section(u' ', 0, 0);
        script += QStringLiteral("CREATE TABLE KEEP_ME (I INTEGER);\nINSERT INTO KEEP_ME VALUES (1);\n"
                                 "INSERT INTO KEEP_ME VALUES (2);\nINSERT INTO KEEP_ME VALUES (3);\nCOMMIT;\n"
                                 "CREATE SEQUENCE RUNS;\nCREATE TABLE AUDIT_LOG (ID INTEGER);\n"
                                 "CREATE TABLE M (ID INTEGER NOT NULL, SEQ INTEGER, %1);\nSET TERM ^ ;\n"
                                 "CREATE TRIGGER M_BI FOR M BEFORE INSERT AS DECLARE X INTEGER; BEGIN\n"
                                 "  NEW.SEQ = GEN_ID(RUNS, 1);\n"
                                 "  IN AUTONOMOUS TRANSACTION DO INSERT INTO AUDIT_LOG VALUES (NEW.ID);\n"
                                 "  IF (NEW.ID = 99999) THEN EXECUTE STATEMENT 'SELECT 1 FROM NOSUCH' INTO :X;\n"
                                 "END^\nSET TERM ; ^\n")
                      .arg(columns.join(QStringLiteral(", ")));
        int id = 0;
        for (const QString& literal : std::as_const(rowLiterals))
            for (const QString& name : std::as_const(names))
                script += QStringLiteral("INSERT INTO M (ID, %1) VALUES (%2, %3);\n").arg(name).arg(++id).arg(literal);
        // The trigger's EXECUTE STATEMENT fails for this row alone.
        script += QStringLiteral("INSERT INTO M (ID, I) VALUES (99999, 1);\nINSERT INTO M (ID, I) VALUES (100000, 2);\n"
                                 "COMMIT;\n");
        QTest::addRow("dialect %d, SET NAMES %s", dialect, qPrintable(charset))
            << script << QString(charset == QLatin1String("WIN1251") ? charset : QStringLiteral("UTF8")) << QString();
    }
}

void tst_ScriptExecutor::literalMatrixAsIsql()
{
    compareWithIsql(true);
}

void tst_ScriptExecutor::compareWithIsql(bool failures)
{
    QFETCH(QString, script);
    QFETCH(QString, charset);
    QFETCH(QString, inner);
    QTemporaryDir folder;
    const QDir dir(folder.path());
    QDir().mkpath(dir.filePath(QStringLiteral("ours")));
    QDir().mkpath(dir.filePath(QStringLiteral("theirs")));
    const QString ours = dir.filePath(QStringLiteral("ours/ours.fdb"));
    const QString theirs = dir.filePath(QStringLiteral("theirs/theirs.fdb"));
    for (const QString& side : {QStringLiteral("ours"), QStringLiteral("theirs")}) {
        writeScript(dir.filePath(side + QStringLiteral("/script.sql")), script, side == QLatin1String("ours") ? ours : theirs,
                    charset);
        // An inner file that names its character set in its first line is written in that set.
        if (!inner.isEmpty())
            writeScript(dir.filePath(side + QStringLiteral("/inner.sql")), inner, {},
                        inner.startsWith(QLatin1String("-- ")) ? inner.mid(3, inner.indexOf(u'\n') - 3) : charset);
    }
    ScriptRunner runner;
    RunnerReports reports(runner, this);
    QSignalSpy ended(&runner, &ScriptRunner::runEnded);
    QVERIFY(runner.startFile(dir.filePath(QStringLiteral("ours/script.sql")), charset).ok());
    QVERIFY(ended.wait(60000));
    reports.take(runner);
    QString output, error;
    TempDatabase::runIsql({QStringLiteral("-q"), QStringLiteral("-i"), dir.filePath(QStringLiteral("theirs/script.sql"))},
                          {}, &output, &error);
    QString theirsStored = stored(theirs).replace(theirs, ours);
    QCOMPARE(stored(ours), theirsStored);
    if (!failures)
        return;
    // isql-fb tells each failure as "Statement failed, SQLSTATE = ...", the server's messages
    // (the details behind dashes) and "At line N" of a statement the server did not prepare,
    // "After line N" (the line before the statement's) of one that failed as it ran.
    QStringList theirFailures;
    // A warning ("SQL warning code = 301") may stand before or after a failure.
    // The place in the statement, which the runner tells as the place in the script, is left out.
    static const QRegularExpression position(QStringLiteral("^-?At line \\d+, column \\d+$"));
    // The program names the place of a refusal of its own the same way, and says why after it.
    static const QRegularExpression ownPosition(QStringLiteral("^At line \\d+, column \\d+: "));
    for (QString& failure : reports.placedFailures) {
        QStringList parts = failure.split(u'\n');
        parts.removeIf([](const QString& part) {
            return position.match(part).hasMatch() || ownPosition.match(part).hasMatch();
        });
        failure = parts.join(u'\n');
    }
    static const QRegularExpression after(QStringLiteral("^(After|At) line (\\d+) in file "));
    const QStringList told = error.split(QStringLiteral("Statement failed, "));
    for (qsizetype i = 1; i < told.size(); ++i) {
        const QStringList lines = told.at(i).split(u'\n', Qt::SkipEmptyParts);
        QStringList parts;
        QRegularExpressionMatch line;
        for (qsizetype j = 1; j < lines.size() && !(line = after.match(lines.at(j))).hasMatch(); ++j)
            if (!position.match(lines.at(j)).hasMatch())
                parts.append(lines.at(j).startsWith(u'-') ? lines.at(j).mid(1) : lines.at(j));
        QVERIFY2(line.hasMatch(), qPrintable(told.at(i)));
        theirFailures.append(QStringLiteral("line %1: %2").arg(line.captured(2).toInt() + (line.captured(1) == QLatin1String("After") ? 1 : 0)).arg(parts.join(u'\n')));
    }
    QCOMPARE(reports.placedFailures, theirFailures);
}

// Every command of isql-fb that is not SQL is carried out, or passed over with a line that says
// so; none reaches the server, whose "Token unknown" would be a failure.
void tst_ScriptExecutor::isqlCommandsNeverReachTheServer()
{
    const QStringList passedOver{
        "SET BLOB ALL", "SET BLOBDISPLAY OFF", "SET COUNT ON", "SET ECHO", "SET EXPLAIN ON", "SET HEADING OFF",
        "SET LIST ON", "SET PLAN", "SET SQLDA_DISPLAY ON", "SET STATS", "SET TIME ON", "SET WARNINGS OFF", "SET WNG",
        "SET WIDTH X 10", "SET", "SHOW TABLES", "SHOW TABLE \"Quoted T\"", "OUTPUT /nonexistent/out.txt", "OUT",
        "SHELL touch /nonexistent/shell", "EDIT", "HELP", "BLOBDUMP 1:2 /nonexistent/blob", "BLOBVIEW 1:2"};
    const QStringList carriedOut{
        "SET AUTODDL ON", "SET AUTO", "SET BAIL OFF", "SET KEEP_TRAN_PARAMS ON", "SET MAXROWS 10", "SET ROWCOUNT 0",
        "SET NAMES UTF8", "SET PLANONLY OFF", "SET SQL DIALECT 3", "SET TRANSACTION READ WRITE",
        "SET BULK_INSERT INSERT INTO \"Quoted T\" (D) VALUES (?);\n(1)\n", "EXIT"};
    Recorder recorder;
    const auto outcome = run(recorder, (passedOver + carriedOut).join(QStringLiteral(";\n")) + QStringLiteral(";\nQUIT;\n"));
    QCOMPARE(outcome, ScriptExecutor::Outcome::Finished);
    QVERIFY2(recorder.failures.isEmpty(), qPrintable(recorder.failures.join(u'\n')));
    const QStringList passed = recorder.outputs.filter(QStringLiteral("was passed over"));
    QCOMPARE(passed.size(), passedOver.size());
    QVERIFY2(recorder.outputs.contains(QStringLiteral("-- 1 row(s) inserted by SET BULK_INSERT")),
             qPrintable(recorder.outputs.join(u'\n')));
    QVERIFY(recorder.outputs.constLast().startsWith(QLatin1String("-- EXIT")));
    QVERIFY(!QFile::exists(QStringLiteral("/nonexistent")));
}

// A file name beyond ASCII reaches the server as the file system spells it, whatever the
// database's character set: isql-fb makes the same file from the same script.
void tst_ScriptExecutor::createdFileIsNamedAsIsqlNamesIt()
{
    QTemporaryDir folder;
    const QDir dir(folder.path());
    const QString script = QStringLiteral("CREATE DATABASE '%1' DEFAULT CHARACTER SET WIN1251;\nCREATE TABLE T (S VARCHAR(10));\n"
                                          "INSERT INTO T VALUES ('ab');\n");
    const QString ours = dir.filePath(QStringLiteral("\u0411\u0430\u0437\u0430 ours.fdb"));
    const QString theirs = dir.filePath(QStringLiteral("\u0411\u0430\u0437\u0430 theirs.fdb"));
    Recorder recorder;
    ScriptExecutor executor(recorder);
    executor.start(std::make_unique<TextScriptSource>(script.arg(ours)));
    QCOMPARE(executor.run(), ScriptExecutor::Outcome::Finished);
    QVERIFY2(recorder.failures.isEmpty(), qPrintable(recorder.failures.join(u'\n')));
    QString output, error;
    TempDatabase::runIsql({QStringLiteral("-q")}, script.arg(theirs), &output, &error);
    QVERIFY2(QFile::exists(theirs), qPrintable(error));
    QVERIFY(QFile::exists(ours));
    QCOMPARE(stored(ours), stored(theirs).replace(theirs, ours));
}

// A WIN1251 script read as isql-fb reads its bytes: a q-string opened by a letter beyond ASCII
// ends at that letter and an apostrophe, also where the connection's set takes more bytes a
// letter (SET NAMES UTF8), on which the server alone would never find its end.
void tst_ScriptExecutor::alternativeQuoteOpenedBeyondAsciiOnAConnectionOfMoreBytes()
{
    QTemporaryDir folder;
    const QDir dir(folder.path());
    const QString database = dir.filePath(QStringLiteral("q.fdb"));
    writeScript(dir.filePath(QStringLiteral("script.sql")),
                QStringLiteral("SET NAMES UTF8;\nCREATE DATABASE %1 DEFAULT CHARACTER SET UTF8;\nCREATE TABLE KEEP_ME (I INTEGER);\n"
                               "INSERT INTO KEEP_ME VALUES (1);\nCOMMIT;\nCREATE TABLE T (ID INTEGER, S VARCHAR(100));\n"
                               "INSERT INTO T VALUES (1, q'\u0436it's; DELETE FROM KEEP_ME; \u0436x \u0436');\n"
                               "INSERT INTO T VALUES (2, 'plain ' || Q'\u0401^\u0401' || q'(a;)');\nCOMMIT;\n"),
                database, QStringLiteral("WIN1251"));
    ScriptRunner runner;
    RunnerReports reports(runner, this);
    QSignalSpy ended(&runner, &ScriptRunner::runEnded);
    QVERIFY(runner.startFile(dir.filePath(QStringLiteral("script.sql")), QStringLiteral("WIN1251")).ok());
    QVERIFY(ended.wait(testsupport::eventBound()));
    reports.take(runner);
    QVERIFY2(reports.failures.isEmpty(), qPrintable(reports.failures.join(u'\n')));
    const QStringList utf8{QStringLiteral("lc_ctype=UTF8")};
    QCOMPARE(queryValue(database, QStringLiteral("SELECT S FROM T WHERE ID = 1"), utf8).toString(),
             QStringLiteral("it's; DELETE FROM KEEP_ME; \u0436x "));
    QCOMPARE(queryValue(database, QStringLiteral("SELECT S FROM T WHERE ID = 2"), utf8).toString(), QStringLiteral("plain ^a;"));
    QCOMPARE(queryValue(database, QStringLiteral("SELECT COUNT(*) FROM KEEP_ME")).toInt(), 1);
}

QTEST_GUILESS_MAIN(tst_ScriptExecutor)
#include "tst_scriptexecutor.moc"

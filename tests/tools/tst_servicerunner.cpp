// The services runner: backups and restores through the embedded engine and the test server,
// interchangeable with gbak both ways, failures with the server's message, and Stop.
#include "tools/LimboText.h"
#include "tools/ServiceRequests.h"
#include "tools/ServiceRunner.h"

#include "fb/Attachment.h"
#include "fb/Statement.h"
#include "fb/Transaction.h"

#include "support/TempDatabase.h"
#include "support/TestServer.h"

#include <QFile>
#include <QProcess>
#include <QSignalSpy>
#include <QtTest>

using namespace tools;
using testsupport::TempDatabase;
using testsupport::TestServer;

namespace {

const QString Fixture = QStringLiteral(
    "CREATE TABLE T (ID BIGINT NOT NULL PRIMARY KEY, NOTE BLOB SUB_TYPE TEXT);\n"
    "CREATE SEQUENCE G;\n"
    "ALTER SEQUENCE G RESTART WITH 1099511627776;\n"
    "SET TERM ^;\n"
    "CREATE PROCEDURE P RETURNS (N BIGINT) AS BEGIN N = 1099511627776; SUSPEND; END^\n"
    "SET TERM ;^\n"
    "INSERT INTO T VALUES (1099511627776, 'a blob text');\n"
    "INSERT INTO T SELECT FIRST 400 R.RDB$RELATION_ID + 1, LPAD('', 200, 'x') FROM RDB$RELATIONS R;\n"
    "COMMIT;\n");

struct RunResult {
    ServiceRunner::Outcome outcome = ServiceRunner::Outcome::Failed;
    QString message;
    QStringList lines;
};

RunResult runToEnd(const ServiceLogin& login, const fb::ParameterBlock& request, const StopTarget* stop = nullptr,
                   bool stopAtOnce = false)
{
    ServiceRunner runner;
    RunResult result;
    bool done = false;
    QObject::connect(&runner, &ServiceRunner::lineRead, [&](const QString& line) { result.lines << line; });
    QObject::connect(&runner, &ServiceRunner::stopFailed,
                     [&](const QString& line) { result.lines << QStringLiteral("stop failed: ") + line; });
    QObject::connect(&runner, &ServiceRunner::finished, [&](ServiceRunner::Outcome outcome, const QString& message) {
        result.outcome = outcome;
        result.message = message;
        done = true;
    });
    if (!runner.start(login, request, stop))
        return result;
    if (stopAtOnce)
        runner.stop();
    if (!QTest::qWaitFor([&] { return done; }, 120000))
        result.message = QStringLiteral("the run did not end");
    return result;
}

// The metadata as isql extracts it, without the lines that name the database file.
QString extract(const QString& database, const QString& password = {})
{
    QStringList arguments{QStringLiteral("-x"), QStringLiteral("-user"), QStringLiteral("SYSDBA")};
    if (!password.isEmpty())
        arguments << QStringLiteral("-password") << password;
    arguments << database;
    QProcess isql;
    isql.start(QStringLiteral("isql-fb"), arguments);
    isql.waitForFinished(60000);
    QStringList lines;
    for (const QString& line : QString::fromUtf8(isql.readAllStandardOutput()).split(QLatin1Char('\n')))
        if (!line.contains(QLatin1String("CREATE DATABASE")) && !line.startsWith(QLatin1String("/*")))
            lines << line;
    return lines.join(QLatin1Char('\n'));
}

// The generator's value, the rows' count and sum, and the BLOB of the first row.
QString contents(const QString& database, const QString& password = {})
{
    QString output;
    QString error;
    QStringList arguments{QStringLiteral("-q"), QStringLiteral("-user"), QStringLiteral("SYSDBA")};
    if (!password.isEmpty())
        arguments << QStringLiteral("-password") << password;
    arguments << database;
    TempDatabase::runIsql(arguments,
                          QStringLiteral("SET LIST ON; SELECT GEN_ID(G, 0) AS GV, COUNT(*) AS C, SUM(ID) AS S FROM T;"
                                         "SELECT NOTE FROM T WHERE ID = 1099511627776; SELECT N FROM P;"),
                          &output, &error);
    return output + error;
}

bool runGbak(const QStringList& arguments, QString* output)
{
    QProcess gbak;
    gbak.start(QStringLiteral("gbak"), arguments);
    gbak.waitForFinished(120000);
    *output = QString::fromLocal8Bit(gbak.readAllStandardOutput() + gbak.readAllStandardError());
    return gbak.exitStatus() == QProcess::NormalExit && gbak.exitCode() == 0;
}

} // namespace

class ServiceRunnerTest : public QObject {
    Q_OBJECT
private:
    std::unique_ptr<TempDatabase> m_source;
    std::unique_ptr<TempDatabase> m_big; // made by the first test that needs it
    const ServiceLogin m_embedded{QString(), QStringLiteral("SYSDBA"), QString()};

    ServiceLogin serverLogin() const { return {TestServer::host(), TestServer::user(), TestServer::password()}; }

private slots:
    void initTestCase()
    {
        m_source = std::make_unique<TempDatabase>(Fixture);
        QVERIFY2(m_source->isValid(), qPrintable(m_source->errorText()));
    }

    void embeddedBackupRestoresWithGbak()
    {
        const QString backup = m_source->folder() + QStringLiteral("/ours.fbk");
        const RunResult run = runToEnd(m_embedded, BackupRequest(m_source->path(), backup, {}, true));
        QVERIFY2(run.outcome == ServiceRunner::Outcome::Completed, qPrintable(run.message));
        QVERIFY(run.lines.size() > 10);
        QVERIFY(run.lines.join(QLatin1Char('\n')).contains(QLatin1String("closing file, committing, and finishing")));

        const QString restored = m_source->folder() + QStringLiteral("/by-gbak.fdb");
        QString output;
        QVERIFY2(runGbak({QStringLiteral("-c"), QStringLiteral("-user"), QStringLiteral("SYSDBA"), backup, restored},
                         &output),
                 qPrintable(output));
        QCOMPARE(extract(restored), extract(m_source->path()));
        QCOMPARE(contents(restored), contents(m_source->path()));
        QVERIFY(contents(restored).contains(QLatin1String("1099511627776")));
    }

    void embeddedRestoresGbakVolumesFromThreeRows()
    {
        const QString folder = m_source->folder();
        const QStringList volumes{folder + QStringLiteral("/v1.fbk"), folder + QStringLiteral("/v2.fbk"),
                                  folder + QStringLiteral("/v3.fbk")};
        QString output;
        QVERIFY2(runGbak({QStringLiteral("-b"), QStringLiteral("-user"), QStringLiteral("SYSDBA"), m_source->path(),
                          volumes[0], QStringLiteral("20000"), volumes[1], QStringLiteral("20000"), volumes[2]},
                         &output),
                 qPrintable(output));
        QVERIFY2(QFile::exists(volumes[2]), "the backup did not reach a third volume");

        const QString restored = folder + QStringLiteral("/from-volumes.fdb");
        const RunResult run = runToEnd(m_embedded, RestoreRequest(volumes, restored, {}, true));
        QVERIFY2(run.outcome == ServiceRunner::Outcome::Completed, qPrintable(run.message));
        QCOMPARE(extract(restored), extract(m_source->path()));
        QCOMPARE(contents(restored), contents(m_source->path()));
    }

    void limboListOfACleanDatabaseIsEmpty_data()
    {
        QTest::addColumn<bool>("onServer");
        QTest::newRow("embedded") << false;
        QTest::newRow("server") << true;
    }
    void limboListOfACleanDatabaseIsEmpty()
    {
        QFETCH(bool, onServer);
        if (onServer)
            ORV_REQUIRE_SERVER();
        ServiceRunner runner;
        QSignalSpy lists(&runner, &ServiceRunner::limboListRead);
        QSignalSpy lines(&runner, &ServiceRunner::lineRead);
        QSignalSpy finished(&runner, &ServiceRunner::finished);
        QVERIFY(runner.startLimboList(onServer ? serverLogin() : m_embedded, LimboListRequest(m_source->path())));
        QVERIFY(finished.wait(60000));
        QCOMPARE(finished.first().at(0).value<ServiceRunner::Outcome>(), ServiceRunner::Outcome::Completed);
        QCOMPARE(lists.count(), 1);
        const fb::LimboList list = lists.first().at(0).value<fb::LimboList>();
        QVERIFY2(list.error.isEmpty(), qPrintable(list.error));
        QVERIFY(list.transactions.isEmpty());
        QCOMPARE(lines.count(), 1);
        QCOMPARE(lines.first().at(0).toString(), QStringLiteral("No limbo transactions found."));

        // Committing a transaction that is not in limbo is refused with the server's message.
        QVERIFY(runner.start(onServer ? serverLogin() : m_embedded,
                             LimboRepairRequest(m_source->path(), {999999}, LimboAction::Commit)));
        QVERIFY(finished.wait(60000));
        QCOMPARE(finished.at(1).at(0).value<ServiceRunner::Outcome>(), ServiceRunner::Outcome::Failed);
        QVERIFY(!finished.at(1).at(1).toString().isEmpty());
    }

    void serverRoundTrip()
    {
        ORV_REQUIRE_SERVER();
        const QString folder = m_source->folder();
        const QString source = TestServer::connectionString(m_source->path());
        const QString backup = folder + QStringLiteral("/server.fbk");
        RunResult run = runToEnd(serverLogin(), BackupRequest(m_source->path(), backup, {}, true));
        QVERIFY2(run.outcome == ServiceRunner::Outcome::Completed, qPrintable(run.message));
        QVERIFY(!run.lines.isEmpty());

        const QString restored = folder + QStringLiteral("/server-restored.fdb");
        run = runToEnd(serverLogin(), RestoreRequest({backup}, restored, RestoreOptions{.pageSize = 16384}, false));
        QVERIFY2(run.outcome == ServiceRunner::Outcome::Completed, qPrintable(run.message));
        QVERIFY(run.lines.isEmpty()); // not verbose
        const QString target = TestServer::connectionString(restored);
        QCOMPARE(extract(target, TestServer::password()), extract(source, TestServer::password()));
        QCOMPARE(contents(target, TestServer::password()), contents(source, TestServer::password()));

        // Restoring onto the existing file without Replace fails with the server's message.
        run = runToEnd(serverLogin(), RestoreRequest({backup}, restored, {}, false));
        QCOMPARE(run.outcome, ServiceRunner::Outcome::Failed);
        QVERIFY2(run.message.contains(QLatin1String("already exists")), qPrintable(run.message));
    }

    void serverFailures()
    {
        ORV_REQUIRE_SERVER();
        ServiceLogin wrong = serverLogin();
        wrong.password = QStringLiteral("wrong password");
        RunResult run = runToEnd(wrong, BackupRequest(m_source->path(), QStringLiteral("/tmp/never.fbk"), {}, true));
        QCOMPARE(run.outcome, ServiceRunner::Outcome::AttachFailed);
        QVERIFY(!run.message.isEmpty());
        QVERIFY(!run.message.contains(wrong.password));

        run = runToEnd(serverLogin(),
                       RestoreRequest({m_source->folder() + QStringLiteral("/missing.fbk")},
                                      m_source->folder() + QStringLiteral("/never.fdb"), {}, true));
        QCOMPARE(run.outcome, ServiceRunner::Outcome::Failed);
        QVERIFY2(run.message.contains(QLatin1String("missing.fbk")), qPrintable(run.message));
        QVERIFY(!QFile::exists(m_source->folder() + QStringLiteral("/never.fdb")));
    }

    void stopEndsTheBackupAndLeavesNoFile_data()
    {
        QTest::addColumn<bool>("onServer");
        QTest::newRow("embedded") << false;
        QTest::newRow("server") << true;
    }
    void stopEndsTheBackupAndLeavesNoFile()
    {
        QFETCH(bool, onServer);
        if (onServer)
            ORV_REQUIRE_SERVER();
        if (!m_big) {
            m_big = std::make_unique<TempDatabase>(QStringLiteral(
                "CREATE TABLE B (ID INTEGER, S VARCHAR(200));\n"
                "SET TERM ^;\n"
                "EXECUTE BLOCK AS DECLARE I INTEGER = 0; BEGIN WHILE (I < 200000) DO BEGIN "
                "INSERT INTO B VALUES (:I, LPAD('', 150, 'x')); I = I + 1; END END^\n"
                "SET TERM ;^\nCOMMIT;\n"));
            QVERIFY2(m_big->isValid(), qPrintable(m_big->errorText()));
        }
        const QString database = onServer ? TestServer::connectionString(m_big->path()) : m_big->path();
        const ServiceLogin login = onServer ? serverLogin() : m_embedded;
        const QStringList parameters{QStringLiteral("user_name=") + login.user,
                                     QStringLiteral("password=") + login.password};
        // An attachment that is there before the start survives the stop.
        fb::Attachment before = fb::Attachment::attach(database, parameters);
        const QString backup = m_big->folder() + QStringLiteral("/stopped.fbk");
        const StopTarget stop{database, login.user, login.password, onServer ? QString() : backup};
        const RunResult run = runToEnd(login, BackupRequest(m_big->path(), backup, {}, true), &stop, true);
        QCOMPARE(run.outcome, ServiceRunner::Outcome::Failed);
        QVERIFY(!run.message.isEmpty());
        QTRY_VERIFY_WITH_TIMEOUT(!QFile::exists(backup), 10000);

        fb::Transaction transaction(before);
        transaction.start();
        fb::Statement count(before);
        count.prepare(transaction, QStringLiteral("SELECT COUNT(*) FROM B"));
        count.execute(transaction);
        QVERIFY(count.fetch());
        QCOMPARE(count.getInt64(0).value_or(0), 200000);
        count.close();
        transaction.commit();
    }

    void replacingAnAttachedDatabaseFails()
    {
        const QString backup = m_source->folder() + QStringLiteral("/replace.fbk");
        RunResult run = runToEnd(m_embedded, BackupRequest(m_source->path(), backup, {}, false));
        QVERIFY2(run.outcome == ServiceRunner::Outcome::Completed, qPrintable(run.message));
        const QString target = m_source->folder() + QStringLiteral("/attached.fdb");
        run = runToEnd(m_embedded, RestoreRequest({backup}, target, {}, false));
        QVERIFY2(run.outcome == ServiceRunner::Outcome::Completed, qPrintable(run.message));

        fb::Attachment attached = fb::Attachment::attach(target, {QStringLiteral("user_name=SYSDBA")});
        run = runToEnd(m_embedded, RestoreRequest({backup}, target, RestoreOptions{.into = RestoreInto::ExistingDatabase}, false));
        QCOMPARE(run.outcome, ServiceRunner::Outcome::Failed);
        QVERIFY2(run.message.contains(QLatin1String("in use")), qPrintable(run.message));
        attached.detach();
        run = runToEnd(m_embedded, RestoreRequest({backup}, target, RestoreOptions{.into = RestoreInto::ExistingDatabase}, false));
        QVERIFY2(run.outcome == ServiceRunner::Outcome::Completed, qPrintable(run.message));
    }
};

QTEST_GUILESS_MAIN(ServiceRunnerTest)
#include "tst_servicerunner.moc"

// The services runner: backups and restores through the embedded engine and the test server,
// interchangeable with gbak both ways, failures with the server's message, and Stop; files
// staged beside their targets, so that a failed, stopped or abandoned run (or a process that
// ends in the middle of one) leaves the target as it was; processes that end at once after a
// run, or during one, end cleanly.
#include "tools/LimboText.h"
#include "tools/ServiceRequests.h"
#include "tools/ServiceRunner.h"
#include "tools/StagedTarget.h"
#include "tools/TargetRunLock.h"

#include "fb/Attachment.h"
#include "fb/Statement.h"
#include "fb/Transaction.h"

#include "kito/FileReplacement.h"

#include "support/FatFileSystem.h"
#include "support/TempDatabase.h"
#include "support/TestServer.h"
#include "support/TimeBounds.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QScopeGuard>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QtTest>

#include <sys/stat.h>
#include <unistd.h>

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
    QStringList notes;
};

RunResult runToEnd(const ServiceLogin& login, const fb::ParameterBlock& request, const StopTarget* stop = nullptr,
                   bool stopAtOnce = false, const std::optional<StagedTarget>& staged = std::nullopt,
                   const std::function<void()>& onLine = {})
{
    ServiceRunner runner;
    RunResult result;
    bool done = false;
    QObject::connect(&runner, &ServiceRunner::lineRead, [&](const QString& line) {
        result.lines << line;
        if (onLine)
            onLine();
    });
    QObject::connect(&runner, &ServiceRunner::noteRead, [&](const QString& line) { result.notes << line; });
    QObject::connect(&runner, &ServiceRunner::stopFailed,
                     [&](const QString& line) { result.lines << QStringLiteral("stop failed: ") + line; });
    QObject::connect(&runner, &ServiceRunner::finished, [&](ServiceRunner::Outcome outcome, const QString& message) {
        result.outcome = outcome;
        result.message = message;
        done = true;
    });
    if (!runner.start(login, request, stop, staged))
        return result;
    if (stopAtOnce)
        runner.stop();
    if (!QTest::qWaitFor([&] { return done; }, testsupport::eventBound()))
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
    isql.waitForFinished(testsupport::eventBound());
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

// Files a staged run left beside its target: staged copies (or their private folders) and old
// databases moved aside.
QStringList leftBeside(const QString& target)
{
    const QFileInfo file(target);
    return file.dir().entryList({file.fileName() + QStringLiteral(".partial-*"), file.fileName() + QStringLiteral(".replaced-*")},
                                QDir::Files | QDir::Dirs | QDir::Hidden);
}

// What a staged run's file makes beside its target: the file itself, or its private folder.
QString stagingEntryOf(const QString& written, const QString& target)
{
    return written.left(target.size() + QStringLiteral(".partial-XXXXXX").size());
}

mode_t modeOf(const QString& path)
{
    struct stat status {};
    return ::stat(QFile::encodeName(path).constData(), &status) == 0 ? status.st_mode & 07777 : mode_t(0);
}

bool setMode(const QString& path, mode_t mode)
{
    return ::chmod(QFile::encodeName(path).constData(), mode) == 0;
}

QByteArray readAll(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

bool writeAll(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly | QIODevice::Truncate) && file.write(bytes) == bytes.size();
}

// A staged backup or restore through the given manager, as the wizards make it.
RunResult runStaged(const ServiceLogin& login, StagedTarget::Kind kind, const QString& source, const QString& target,
                    const RestoreOptions& options = {.replaceExisting = true},
                    const std::function<void(const StagedTarget&)>& onLine = {})
{
    const ServiceEndpoint endpoint{login.host, QString(), QString(), QString()};
    const StagedTarget staged(kind, endpoint, target, kind == StagedTarget::Kind::BackupFile || options.replaces(), {source});
    if (!staged.isStaged())
        return {ServiceRunner::Outcome::Failed, QStringLiteral("the run is not staged"), {}, {}};
    const fb::ParameterBlock request = kind == StagedTarget::Kind::BackupFile
                                           ? BackupRequest(source, staged.writtenPath(), {}, true)
                                           : RestoreRequest({source}, staged.writtenPath(), options.intoNewFile(), true);
    return runToEnd(login, request, nullptr, false, staged, onLine ? [&] { onLine(staged); } : std::function<void()>());
}

bool runGbak(const QStringList& arguments, QString* output)
{
    QProcess gbak;
    gbak.start(QStringLiteral("gbak"), arguments);
    gbak.waitForFinished(testsupport::eventBound());
    *output = QString::fromLocal8Bit(gbak.readAllStandardOutput() + gbak.readAllStandardError());
    return gbak.exitStatus() == QProcess::NormalExit && gbak.exitCode() == 0;
}

} // namespace

class ServiceRunnerTest : public QObject {
    Q_OBJECT
private:
    // Runs through the server are stopped, and their clients end, in the middle: they are served
    // by a server of the test's own.
    testsupport::PrivateServer m_server;
    std::unique_ptr<TempDatabase> m_source;
    std::unique_ptr<TempDatabase> m_big; // made by the first test that needs it
    QTemporaryDir m_home; // the data folder, with the list of staged runs
    const ServiceLogin m_embedded{QString(), QStringLiteral("SYSDBA"), QString()};

    ServiceLogin serverLogin() const { return {TestServer::host(), TestServer::user(), TestServer::password()}; }

    void makeBigDatabase()
    {
        if (m_big)
            return;
        m_big = std::make_unique<TempDatabase>(QStringLiteral(
            "CREATE TABLE B (ID INTEGER, S VARCHAR(200));\n"
            "SET TERM ^;\n"
            "EXECUTE BLOCK AS DECLARE I INTEGER = 0; BEGIN WHILE (I < 200000) DO BEGIN "
            "INSERT INTO B VALUES (:I, LPAD('', 150, 'x')); I = I + 1; END END^\n"
            "SET TERM ;^\nCOMMIT;\n"));
    }

private slots:
    void initTestCase()
    {
        qputenv("ORVANDALE_HOME", QFile::encodeName(m_home.path()));
        const QString serverProblem = m_server.start();
        QVERIFY2(serverProblem.isEmpty(), qPrintable(serverProblem));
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
        QVERIFY(finished.wait(testsupport::eventBound()));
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
        QVERIFY(finished.wait(testsupport::eventBound()));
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
        makeBigDatabase();
        QVERIFY2(m_big->isValid(), qPrintable(m_big->errorText()));
        const QString database = onServer ? TestServer::connectionString(m_big->path()) : m_big->path();
        const ServiceLogin login = onServer ? serverLogin() : m_embedded;
        const QStringList parameters{QStringLiteral("user_name=") + login.user,
                                     QStringLiteral("password=") + login.password};
        // An attachment that is there before the start survives the stop.
        fb::Attachment before = fb::Attachment::attach(database, parameters);
        // The backup file of an earlier run is kept whole; the stopped run leaves nothing.
        const QString backup = m_big->folder() + QStringLiteral("/stopped.fbk");
        QVERIFY(writeAll(backup, "an earlier backup"));
        const StopTarget stop{database, login.user, login.password};
        const StagedTarget staged(StagedTarget::Kind::BackupFile, ServiceEndpoint{login.host, {}, {}, {}}, backup, true);
        QVERIFY(staged.isStaged());
        const RunResult run = runToEnd(login, BackupRequest(m_big->path(), staged.writtenPath(), {}, true), &stop, true, staged);
        // A stopped run, not a failed one: the errors the server wrote for its lost attachment
        // are not passed on.
        QCOMPARE(run.outcome, ServiceRunner::Outcome::Stopped);
        for (const QString& line : run.lines)
            QVERIFY2(!line.contains(QLatin1String("ERROR:")), qPrintable(run.lines.join('\n')));
        QTRY_VERIFY_WITH_TIMEOUT(leftBeside(backup).isEmpty(), testsupport::eventBound());
        QCOMPARE(readAll(backup), QByteArray("an earlier backup"));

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

    // A restore whose runner goes while it runs (its window closed: the restore cannot be
    // stopped and goes on) keeps writing into its staged file, which is never removed under the
    // engine: no file this process holds open is a deleted one. When the restore ends, its
    // database takes the target's name, whole, and nothing is left beside it.
    void anAbandonedRestoreGoesOnIntoItsFile()
    {
        makeBigDatabase();
        QVERIFY2(m_big->isValid(), qPrintable(m_big->errorText()));
        const QString backup = m_big->folder() + QStringLiteral("/abandoned.fbk");
        if (!QFile::exists(backup)) {
            const RunResult run = runToEnd(m_embedded, BackupRequest(m_big->path(), backup, {}, false));
            QVERIFY2(run.outcome == ServiceRunner::Outcome::Completed, qPrintable(run.message));
        }
        const QString target = m_big->folder() + QStringLiteral("/abandoned.fdb");
        QFile::remove(target);
        const StagedTarget staged(StagedTarget::Kind::Database, ServiceEndpoint{}, target, true, {backup});
        QVERIFY(staged.isStaged());
        const RestoreOptions options{.replaceExisting = true};
        // Files this process holds open that have been deleted.
        const auto deletedOpenFiles = [] {
            QStringList deleted;
            for (const QFileInfo& entry : QDir(QStringLiteral("/proc/self/fd")).entryInfoList(QDir::System | QDir::Files)) {
                const QString link = entry.symLinkTarget();
                if (link.endsWith(QLatin1String(" (deleted)")) && link.contains(QLatin1String("abandoned.fdb")))
                    deleted << link;
            }
            return deleted;
        };
        auto runner = std::make_unique<ServiceRunner>();
        QSignalSpy lines(runner.get(), &ServiceRunner::lineRead);
        QVERIFY(runner->start(m_embedded, RestoreRequest({backup}, staged.writtenPath(), options.intoNewFile(), true),
                              nullptr, staged));
        QCOMPARE(runner->stagedFile(), staged.writtenPath());
        QVERIFY(QTest::qWaitFor([&] { return (!lines.isEmpty() && QFile::exists(staged.writtenPath())) || !runner->isRunning(); },
                                testsupport::eventBound()));
        // On a machine that runs the restore faster than this thread is woken, there is nothing
        // left to abandon: the case cannot be shown there.
        if (!runner->isRunning())
            QSKIP("the restore ended before its runner could be let go");
        runner.reset();
        QVERIFY2(deletedOpenFiles().isEmpty(), qPrintable(deletedOpenFiles().join(QLatin1Char('\n'))));
        QVERIFY(QFile::exists(staged.writtenPath()) || QFile::exists(target));
        QTRY_VERIFY_WITH_TIMEOUT(QFile::exists(target) && leftBeside(target).isEmpty(), testsupport::eventBound());
        QVERIFY2(deletedOpenFiles().isEmpty(), qPrintable(deletedOpenFiles().join(QLatin1Char('\n'))));
        fb::Attachment restored = fb::Attachment::attach(target, {QStringLiteral("user_name=SYSDBA")});
        fb::Transaction transaction(restored);
        transaction.start();
        fb::Statement count(restored);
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
        // A staged restore is refused before it runs: the attached database stays as it was.
        run = runStaged(m_embedded, StagedTarget::Kind::Database, backup, target,
                        RestoreOptions{.into = RestoreInto::ExistingDatabase});
        QCOMPARE(run.outcome, ServiceRunner::Outcome::Failed);
        QVERIFY2(run.message.contains(QLatin1String("cannot be replaced: it is in use")), qPrintable(run.message));
        QVERIFY(leftBeside(target).isEmpty());
        attached.detach();
        QCOMPARE(contents(target), contents(m_source->path()));
        run = runToEnd(m_embedded, RestoreRequest({backup}, target, RestoreOptions{.into = RestoreInto::ExistingDatabase}, false));
        QVERIFY2(run.outcome == ServiceRunner::Outcome::Completed, qPrintable(run.message));
    }

    // A restore of a cut backup fails after it has created its database: the target keeps its
    // old database, or stays absent, and the run says that the incomplete one is removed.
    void failedRestoreLeavesTheTargetAsItWas_data()
    {
        QTest::addColumn<bool>("onServer");
        QTest::addColumn<bool>("targetExists");
        QTest::newRow("embedded, new") << false << false;
        QTest::newRow("embedded, replacing") << false << true;
        QTest::newRow("server, new") << true << false;
        QTest::newRow("server, replacing") << true << true;
    }
    void failedRestoreLeavesTheTargetAsItWas()
    {
        QFETCH(bool, onServer);
        QFETCH(bool, targetExists);
        if (onServer)
            ORV_REQUIRE_SERVER();
        const ServiceLogin login = onServer ? serverLogin() : m_embedded;
        const QString folder = m_source->folder();
        const QString whole = folder + QStringLiteral("/whole.fbk");
        RunResult run = runToEnd(m_embedded, BackupRequest(m_source->path(), whole, {}, false));
        QVERIFY2(run.outcome == ServiceRunner::Outcome::Completed, qPrintable(run.message));
        const QString cut = folder + QStringLiteral("/cut.fbk");
        QVERIFY(writeAll(cut, readAll(whole).left(readAll(whole).size() * 2 / 3)));

        const QString target = folder + QStringLiteral("/target-%1-%2.fdb").arg(onServer).arg(targetExists);
        TempDatabase old(QStringLiteral("CREATE TABLE OLD_ONE (ID INTEGER);\nINSERT INTO OLD_ONE VALUES (7);\nCOMMIT;\n"));
        if (targetExists)
            QVERIFY(QFile::copy(old.path(), target));
        run = runStaged(login, StagedTarget::Kind::Database, cut, target);
        QCOMPARE(run.outcome, ServiceRunner::Outcome::Failed);
        QVERIFY2(run.notes.join(QLatin1Char('\n')).contains(QLatin1String("The incomplete database is removed")),
                 qPrintable(run.notes.join(QLatin1Char('\n')) + run.message));
        QVERIFY(leftBeside(target).isEmpty());
        QCOMPARE(QFile::exists(target), targetExists);
        // A file the server has open is read through the server, never beside it.
        const QString reached = onServer ? TestServer::connectionString(target) : target;
        const QString password = onServer ? TestServer::password() : QString();
        if (targetExists)
            QCOMPARE(extract(reached, password), extract(old.path()));

        // The whole backup then takes the target's place.
        run = runStaged(login, StagedTarget::Kind::Database, whole, target);
        QVERIFY2(run.outcome == ServiceRunner::Outcome::Completed, qPrintable(run.message));
        QVERIFY(leftBeside(target).isEmpty());
        QCOMPARE(contents(reached, password), contents(m_source->path()));
        // Without Replace an existing database is refused before anything is written.
        run = runStaged(login, StagedTarget::Kind::Database, whole, target, RestoreOptions{});
        QCOMPARE(run.outcome, ServiceRunner::Outcome::Failed);
        QVERIFY2(run.message.contains(QLatin1String("already exists")), qPrintable(run.message));
        QVERIFY(leftBeside(target).isEmpty());
    }

    // A completed backup replaces the file of an earlier one only once it is whole.
    void stagedBackupTakesItsNameWhenWhole()
    {
        const QString backup = m_source->folder() + QStringLiteral("/named.fbk");
        QVERIFY(writeAll(backup, "an earlier backup"));
        RunResult run = runStaged(m_embedded, StagedTarget::Kind::BackupFile, m_source->path(), backup);
        QVERIFY2(run.outcome == ServiceRunner::Outcome::Completed, qPrintable(run.message));
        QVERIFY(leftBeside(backup).isEmpty());
        const QString restored = m_source->folder() + QStringLiteral("/from-named.fdb");
        run = runToEnd(m_embedded, RestoreRequest({backup}, restored, {}, false));
        QVERIFY2(run.outcome == ServiceRunner::Outcome::Completed, qPrintable(run.message));
        QCOMPARE(contents(restored), contents(m_source->path()));
    }

    // A backup never goes over the database it reads, nor a restore over the backup it reads,
    // whatever name, link or spelling leads there, through the embedded engine or a server of
    // this machine: refused before anything runs, with both left as they were.
    void aRunNeverReplacesWhatItReads_data()
    {
        QTest::addColumn<bool>("backup");
        QTest::addColumn<QString>("spelling"); // how the target names the file the run reads
        QTest::addColumn<bool>("onServer");
        QTest::newRow("backup onto its database") << true << "same" << false;
        QTest::newRow("backup onto a link to its database") << true << "link" << false;
        QTest::newRow("backup onto its database spelled with ..") << true << "dots" << false;
        QTest::newRow("backup onto its database through the server") << true << "same" << true;
        QTest::newRow("backup onto a link to its database, server") << true << "link" << true;
        QTest::newRow("restore onto its backup") << false << "same" << false;
        QTest::newRow("restore onto its backup spelled with ..") << false << "dots" << false;
        QTest::newRow("restore onto a link to its backup, server") << false << "link" << true;
    }
    void aRunNeverReplacesWhatItReads()
    {
        QFETCH(bool, backup);
        QFETCH(QString, spelling);
        QFETCH(bool, onServer);
        if (onServer)
            ORV_REQUIRE_SERVER();
        QTemporaryDir folder;
        QVERIFY(QDir(folder.path()).mkdir(QStringLiteral("self")));
        const QString database = folder.filePath(QStringLiteral("self/db.fdb"));
        QVERIFY(QFile::copy(m_source->path(), database));
        const QString backupFile = folder.filePath(QStringLiteral("self/s.fbk"));
        RunResult run = runToEnd(m_embedded, BackupRequest(database, backupFile, {}, false));
        QVERIFY2(run.outcome == ServiceRunner::Outcome::Completed, qPrintable(run.message));
        const QString read = backup ? database : backupFile;
        const QByteArray readBytes = readAll(read);
        QString target = read;
        if (spelling == QLatin1String("link")) {
            target = folder.filePath(QStringLiteral("link"));
            QVERIFY(QFile::link(read, target));
        } else if (spelling == QLatin1String("dots")) {
            target = folder.filePath(QStringLiteral("self/../self/./") + QFileInfo(read).fileName());
        }

        run = runStaged(onServer ? serverLogin() : m_embedded,
                        backup ? StagedTarget::Kind::BackupFile : StagedTarget::Kind::Database, read, target);
        QCOMPARE(run.outcome, ServiceRunner::Outcome::Failed);
        QVERIFY2(run.message.contains(QLatin1String("itself")), qPrintable(run.message));
        QVERIFY(run.lines.isEmpty());
        QVERIFY(leftBeside(read).isEmpty());
        if (backup)
            QCOMPARE(contents(database), contents(m_source->path()));
        else
            QCOMPARE(readAll(backupFile), readBytes);
        QCOMPARE(QFileInfo(target).isSymLink(), spelling == QLatin1String("link"));
    }

    // A target named "linkdir/../x" is the x beside the link's target, as the system resolves it
    // (realpath of the folder), not the x beside the link that the text names once "linkdir/.."
    // is cut: the backup or the restored database goes there, with the file beside the link (a
    // database) left as it was; and the guard speaks of the same file, refusing a backup whose
    // target so named is its own database.
    void aTargetThroughALinkAndDotsIsTheFileTheSystemNames_data()
    {
        QTest::addColumn<bool>("backup");
        QTest::addColumn<bool>("targetThere"); // the file the name leads to exists already
        QTest::addColumn<bool>("onServer");
        QTest::addColumn<bool>("otherFileSystem"); // the link leads to another file system
        QTest::newRow("new backup") << true << false << false << false;
        QTest::newRow("backup over an older one") << true << true << false << false;
        QTest::newRow("restore into a new database") << false << false << false << false;
        QTest::newRow("restore replacing a database") << false << true << false << false;
        QTest::newRow("backup over an older one, server") << true << true << true << false;
        QTest::newRow("restore replacing a database, server") << false << true << true << false;
        QTest::newRow("backup, link to another file system") << true << true << false << true;
        QTest::newRow("restore, link to another file system") << false << true << false << true;
    }
    void aTargetThroughALinkAndDotsIsTheFileTheSystemNames()
    {
        QFETCH(bool, backup);
        QFETCH(bool, targetThere);
        QFETCH(bool, onServer);
        QFETCH(bool, otherFileSystem);
        if (onServer)
            ORV_REQUIRE_SERVER();
        QTemporaryDir folder;
        // The engine's threads write there too: the other file system is one every thread sees.
        QTemporaryDir elsewhere(QStringLiteral("/dev/shm/orv-XXXXXX"));
        struct stat here {};
        struct stat there {};
        if (otherFileSystem && (!elsewhere.isValid() || ::stat(QFile::encodeName(folder.path()).constData(), &here) != 0
                                || ::stat(QFile::encodeName(elsewhere.path()).constData(), &there) != 0 || here.st_dev == there.st_dev))
            QSKIP("needs /dev/shm on a file system of its own");
        const QString sub = otherFileSystem ? elsewhere.filePath(QStringLiteral("sub")) : folder.filePath(QStringLiteral("sub"));
        // A server may run as a user of its own: it reads and writes in these folders.
        QVERIFY(QDir().mkpath(sub + QStringLiteral("/deep")));
        for (const QString& made : {folder.path(), sub, sub + QStringLiteral("/deep")})
            QVERIFY(setMode(made, 0777));
        QVERIFY(QFile::link(sub + QStringLiteral("/deep"), folder.filePath(QStringLiteral("linkdir"))));
        const QString beside = folder.filePath(QStringLiteral("other.fdb"));
        QVERIFY(QFile::copy(m_source->path(), beside));
        QVERIFY(setMode(beside, 0666));
        const QByteArray besideBytes = readAll(beside);
        const QString given = folder.filePath(QStringLiteral("linkdir/../other.fdb"));
        const QString named = QFileInfo(sub).canonicalFilePath() + QStringLiteral("/other.fdb");
        if (targetThere) {
            QVERIFY(writeAll(named, "an older file"));
            QVERIFY(setMode(named, 0666));
        }
        QString source = m_source->path();
        if (!backup) {
            source = folder.filePath(QStringLiteral("source.fbk"));
            const RunResult made = runToEnd(m_embedded, BackupRequest(m_source->path(), source, {}, false));
            QVERIFY2(made.outcome == ServiceRunner::Outcome::Completed, qPrintable(made.message));
            QVERIFY(setMode(source, 0666));
        }

        const RunResult run = runStaged(onServer ? serverLogin() : m_embedded,
                                        backup ? StagedTarget::Kind::BackupFile : StagedTarget::Kind::Database, source, given);
        QVERIFY2(run.outcome == ServiceRunner::Outcome::Completed, qPrintable(run.message + run.notes.join(QLatin1Char('\n'))));
        QCOMPARE(readAll(beside), besideBytes);
        QCOMPARE(contents(beside), contents(m_source->path()));
        QVERIFY(leftBeside(named).isEmpty());
        QVERIFY(leftBeside(beside).isEmpty());
        QString database = named;
        if (backup) {
            database = folder.filePath(QStringLiteral("from the backup.fdb"));
            QString output;
            QVERIFY2(runGbak({QStringLiteral("-c"), QStringLiteral("-user"), QStringLiteral("SYSDBA"), named, database}, &output),
                     qPrintable(output));
        }
        QCOMPARE(contents(database), contents(m_source->path()));

        // The database itself, named through the link: refused before anything runs.
        if (backup && !onServer) {
            const QString itself = sub + QStringLiteral("/itself.fdb");
            QVERIFY(QFile::copy(m_source->path(), itself));
            const QByteArray before = readAll(itself);
            const RunResult refused = runStaged(m_embedded, StagedTarget::Kind::BackupFile, itself,
                                                folder.filePath(QStringLiteral("linkdir/../itself.fdb")));
            QCOMPARE(refused.outcome, ServiceRunner::Outcome::Failed);
            QVERIFY2(refused.message.contains(QLatin1String("itself")), qPrintable(refused.message));
            QCOMPARE(readAll(itself), before);
        }
    }

    // Nor through a name only the server resolves: a backup over the file its alias names is
    // refused before anything runs, as gbak refuses it, and the database stays whole.
    void aBackupNeverReplacesItsDatabaseNamedByAnAlias()
    {
        ORV_REQUIRE_SERVER();
        const QString serverFolder = qEnvironmentVariable("ORV_TEST_SERVER_DIR");
        if (serverFolder.isEmpty())
            QSKIP("the test server's folder is not known: ORV_TEST_SERVER_DIR is not set (./test sets it)");
        QTemporaryDir folder;
        // The server may run as a user of its own: it reads the database and writes beside it.
        QVERIFY(setMode(folder.path(), 0777));
        const QString database = folder.filePath(QStringLiteral("aliased it's.fdb"));
        QVERIFY(QFile::copy(m_source->path(), database));
        QVERIFY(setMode(database, 0666));
        const QString aliases = serverFolder + QStringLiteral("/root/databases.conf");
        const QByteArray kept = readAll(aliases);
        QVERIFY(!kept.isEmpty());
        const QString alias = QStringLiteral("orv_alias_%1").arg(::getpid());
        QVERIFY(writeAll(aliases, kept + "\n" + alias.toUtf8() + " = " + QFile::encodeName(database) + "\n"));
        const auto restoreAliases = qScopeGuard([&] { writeAll(aliases, kept); });
        QString output;
        QVERIFY2(!runGbak({QStringLiteral("-b"), QStringLiteral("-se"), TestServer::host() + QStringLiteral(":service_mgr"),
                           QStringLiteral("-user"), TestServer::user(), QStringLiteral("-password"), TestServer::password(),
                           alias, database}, &output), qPrintable(output));

        const RunResult run = runStaged(serverLogin(), StagedTarget::Kind::BackupFile, alias, database);
        QCOMPARE(run.outcome, ServiceRunner::Outcome::Failed);
        QVERIFY2(run.message.contains(QLatin1String("itself")), qPrintable(run.message));
        QVERIFY(run.lines.isEmpty());
        QVERIFY(leftBeside(database).isEmpty());
        QCOMPARE(contents(database), contents(m_source->path()));
    }

    // A folder, a read-only file, or a database that an engine has open is no target: the run is
    // refused before it starts, even in a privileged process, and the target stays as it was.
    void aTargetThatMustStayIsRefusedBeforeTheRun_data()
    {
        QTest::addColumn<bool>("backup");
        QTest::addColumn<QString>("kind");
        QTest::addColumn<bool>("onServer");
        QTest::addColumn<QString>("reason");
        QTest::newRow("backup to a folder") << true << "folder" << false << "it is a folder";
        QTest::newRow("backup to a folder, server") << true << "folder" << true << "it is a folder";
        QTest::newRow("backup to a read-only file") << true << "read-only" << false << "it is read-only";
        QTest::newRow("backup to a read-only file, server") << true << "read-only" << true << "it is read-only";
        QTest::newRow("backup onto a database in use") << true << "in use" << false << "it is in use";
        QTest::newRow("restore replacing a folder") << false << "folder" << false << "it is a folder";
        QTest::newRow("restore replacing a read-only database") << false << "read-only" << false << "it is read-only";
        QTest::newRow("restore replacing a read-only database, server") << false << "read-only" << true << "it is read-only";
    }
    void aTargetThatMustStayIsRefusedBeforeTheRun()
    {
        QFETCH(bool, backup);
        QFETCH(QString, kind);
        QFETCH(bool, onServer);
        QFETCH(QString, reason);
        if (onServer)
            ORV_REQUIRE_SERVER();
        QTemporaryDir folder;
        const QString target = folder.filePath(backup ? QStringLiteral("target.fbk") : QStringLiteral("target.fdb"));
        const QString backupFile = m_source->folder() + QStringLiteral("/refused.fbk");
        if (!QFile::exists(backupFile)) {
            const RunResult made = runToEnd(m_embedded, BackupRequest(m_source->path(), backupFile, {}, false));
            QVERIFY2(made.outcome == ServiceRunner::Outcome::Completed, qPrintable(made.message));
        }
        std::optional<fb::Attachment> attached;
        if (kind == QLatin1String("folder")) {
            QVERIFY(QDir(folder.path()).mkdir(QFileInfo(target).fileName()));
        } else {
            QVERIFY(QFile::copy(m_source->path(), target));
            if (kind == QLatin1String("read-only"))
                QVERIFY(setMode(target, 0444));
            else
                attached = fb::Attachment::attach(target, {QStringLiteral("user_name=SYSDBA")});
        }
        const QByteArray before = readAll(target);

        const RunResult run = runStaged(onServer ? serverLogin() : m_embedded,
                                        backup ? StagedTarget::Kind::BackupFile : StagedTarget::Kind::Database,
                                        backup ? m_source->path() : backupFile, target);
        QCOMPARE(run.outcome, ServiceRunner::Outcome::Failed);
        QVERIFY2(run.message.contains(reason), qPrintable(run.message));
        QVERIFY(run.lines.isEmpty());
        QVERIFY(leftBeside(target).isEmpty());
        if (kind == QLatin1String("folder")) {
            QVERIFY(QFileInfo(target).isDir());
        } else {
            QCOMPARE(readAll(target), before);
            QCOMPARE(modeOf(target), kind == QLatin1String("read-only") ? mode_t(0444) : modeOf(m_source->path()));
        }
    }

    // A complete backup that cannot take its name (the target became a folder while it ran) is
    // kept beside it under a name of its own, readable by this user only, and is no leftover
    // for the next run to remove.
    void aCompleteBackupThatCannotTakeItsNameIsKept()
    {
        QTemporaryDir folder;
        const QString target = folder.filePath(QStringLiteral("late folder.fbk"));
        StagedTarget staged(StagedTarget::Kind::BackupFile, ServiceEndpoint{}, target, true, {m_source->path()});
        QCOMPARE(staged.refusal(), QString());
        QCOMPARE(staged.prepare(), QString());
        const RunResult run = runToEnd(m_embedded, BackupRequest(m_source->path(), staged.writtenPath(), {}, false));
        QVERIFY2(run.outcome == ServiceRunner::Outcome::Completed, qPrintable(run.message));
        QVERIFY(QDir(folder.path()).mkdir(QFileInfo(target).fileName()));
        const StagedTarget::Settlement settlement = staged.settle(true, m_embedded);
        QVERIFY(settlement.failed);
        QVERIFY2(settlement.message.contains(QLatin1String("it is a folder")), qPrintable(settlement.message));
        const QStringList kept = QDir(folder.path()).entryList({QStringLiteral("late folder.fbk.complete-*")}, QDir::Files);
        QCOMPARE(kept.size(), 1);
        const QString keptFile = folder.filePath(kept.first());
        QVERIFY2(settlement.message.contains(keptFile), qPrintable(settlement.message));
        QCOMPARE(modeOf(keptFile), mode_t(0600));
        QVERIFY(leftBeside(target).isEmpty());
        {
            const StagedTarget next(StagedTarget::Kind::BackupFile, ServiceEndpoint{}, target + QStringLiteral("x"), true);
            const StagedTarget same(StagedTarget::Kind::BackupFile, ServiceEndpoint{}, target, true);
        }
        QVERIFY(QFile::exists(keptFile));
        const QString restored = folder.filePath(QStringLiteral("from kept.fdb"));
        const RunResult restore = runToEnd(m_embedded, RestoreRequest({keptFile}, restored, {}, false));
        QVERIFY2(restore.outcome == ServiceRunner::Outcome::Completed, qPrintable(restore.message));
        QCOMPARE(contents(restored), contents(m_source->path()));
    }

    // A run killed before it settled leaves its staging file; the next run toward the same
    // target removes it and says so, but never the file of a run still going in another process,
    // nor files that only look alike.
    void leftoversOfKilledRunsGoWithTheNextRun()
    {
        QTemporaryDir folder;
        const QString target = folder.filePath(QStringLiteral("kept it's.fbk"));
        const ServiceEndpoint embedded;
        const QStringList unrelated{target + QStringLiteral(".partial-abc12"), target + QStringLiteral(".partial-abc1234"),
                                    target + QStringLiteral(".partialabcdef"),
                                    folder.filePath(QStringLiteral("other.fbk.partial-abcdef"))};
        for (const QString& name : unrelated)
            QVERIFY(writeAll(name, "not ours"));

        QProcess child;
        child.start(QStringLiteral(ORV_SERVICE_CHILD), {QStringLiteral("backup"), QStringLiteral("hold"),
                                                        m_source->path(), target});
        QVERIFY(child.waitForStarted());
        QTRY_VERIFY_WITH_TIMEOUT(child.canReadLine() || child.state() == QProcess::NotRunning, testsupport::eventBound());
        const QString going = stagingEntryOf(QString::fromLocal8Bit(child.readLine()).trimmed(), target);
        QVERIFY2(QFile::exists(going), qPrintable(going));
        QVERIFY(going.startsWith(target + QStringLiteral(".partial-")));
        {
            // A run toward the same target while the other process's run is going leaves its file.
            const StagedTarget meanwhile(StagedTarget::Kind::BackupFile, embedded, target, true);
            QVERIFY(meanwhile.isStaged());
            QVERIFY(meanwhile.leftoverNotes().isEmpty());
            QVERIFY(QFile::exists(going));
        }
        QVERIFY(QFile::exists(going));

        child.kill();
        QVERIFY(child.waitForFinished(testsupport::eventBound()));
        QVERIFY(QFile::exists(going));
        // One more leftover, as an earlier killed run of this process would leave.
        const QString older = target + QStringLiteral(".partial-Zz0099");
        QVERIFY(writeAll(older, "older"));
        {
            StagedTarget next(StagedTarget::Kind::BackupFile, embedded, target, true);
            QVERIFY(!QFile::exists(going));
            QVERIFY(!QFile::exists(older));
            QCOMPARE(next.leftoverNotes().size(), 2);
            QVERIFY2(next.leftoverNotes().join(QLatin1Char('\n')).contains(going), qPrintable(next.leftoverNotes().join(QLatin1Char('\n'))));
            QVERIFY(next.leftoverNotes().first().contains(QLatin1String("left by a run that did not end")));
            // Another run at the same time neither removes nor reports anything.
            QCOMPARE(next.prepare(), QString());
            QVERIFY(writeAll(next.writtenPath(), "going"));
            const StagedTarget alongside(StagedTarget::Kind::BackupFile, embedded, target, true);
            QVERIFY(alongside.leftoverNotes().isEmpty());
            QVERIFY(QFile::exists(next.writtenPath()));
            QVERIFY(TargetRunLock::removeStaged(stagingEntryOf(next.writtenPath(), target)));
        }
        for (const QString& name : unrelated) {
            QCOMPARE(readAll(name), QByteArray("not ours"));
            QVERIFY(QFile::remove(name));
        }
        // With the last run gone, nothing of the runs is left beside the target: not even the lock.
        QVERIFY(leftBeside(target).isEmpty());
        QVERIFY(!QFile::exists(target + QStringLiteral(".partial.lock")));
    }

    // A backup or restore over an existing file keeps its mode (and owner, where allowed);
    // through a link it replaces the file the link leads to, and the link stays. Until then the
    // staged copy lies in a folder beside that file that nobody else may enter. A new target gets
    // the mode a new file gets here (a backup) or the mode the server gives (a database).
    void stagedFilesKeepTheTargetsModeOwnerAndLinks_data()
    {
        QTest::addColumn<bool>("backup");
        QTest::addColumn<bool>("throughLink");
        QTest::addColumn<int>("oldMode"); // 0: no target yet
        QTest::newRow("backup over a private file") << true << false << 0600;
        QTest::newRow("backup through a link") << true << true << 0640;
        QTest::newRow("new backup") << true << false << 0;
        QTest::newRow("restore over a private database") << false << false << 0600;
        QTest::newRow("restore through a link") << false << true << 0640;
        QTest::newRow("new database") << false << false << 0;
    }
    void stagedFilesKeepTheTargetsModeOwnerAndLinks()
    {
        QFETCH(bool, backup);
        QFETCH(bool, throughLink);
        QFETCH(int, oldMode);
        makeBigDatabase();
        QVERIFY2(m_big->isValid(), qPrintable(m_big->errorText()));
        const QString source = m_big->folder() + QStringLiteral("/big.fbk");
        if (!backup && !QFile::exists(source)) {
            const RunResult run = runToEnd(m_embedded, BackupRequest(m_big->path(), source, {}, false));
            QVERIFY2(run.outcome == ServiceRunner::Outcome::Completed, qPrintable(run.message));
        }
        QTemporaryDir folder;
        QVERIFY(QDir(folder.path()).mkdir(QStringLiteral("real")));
        const QString name = backup ? QStringLiteral("Αρχείο \"it's\".fbk") : QStringLiteral("база \"it's\".fdb");
        const QString real = folder.filePath(QStringLiteral("real/") + name);
        QString target = real;
        if (oldMode != 0) {
            QVERIFY(QFile::copy(backup ? m_source->path() : m_source->path(), real));
            QVERIFY(setMode(real, mode_t(oldMode)));
            if (::geteuid() == 0)
                QVERIFY(::chown(QFile::encodeName(real).constData(), 65534, 65534) == 0);
        }
        if (throughLink) {
            target = folder.filePath(QStringLiteral("link to ") + name);
            QVERIFY(QFile::link(QStringLiteral("real/") + name, target));
        }
        int seen = 0;
        QList<mode_t> folderModes;
        QString stagedFolder;
        const auto watch = [&](const StagedTarget& staged) {
            // Lines may arrive after the run has settled and the folder is gone.
            if (const mode_t mode = modeOf(staged.stagingFolder()); mode != 0)
                folderModes << mode;
            stagedFolder = QFileInfo(staged.writtenPath()).absolutePath();
            ++seen;
        };
        const RunResult run = runStaged(m_embedded, backup ? StagedTarget::Kind::BackupFile : StagedTarget::Kind::Database,
                                        backup ? m_big->path() : source, target, {.replaceExisting = true}, watch);
        QVERIFY2(run.outcome == ServiceRunner::Outcome::Completed, qPrintable(run.message + run.notes.join(QLatin1Char('\n'))));
        QVERIFY(seen > 0);
        // The copy is made beside the file it replaces, so that it can take its name, in a folder
        // of its own that only this user may enter whatever mode the engine gives the copy.
        QCOMPARE(QFileInfo(stagedFolder).absolutePath(), QFileInfo(real).absolutePath());
        QVERIFY(stagedFolder.startsWith(real + QStringLiteral(".partial-")));
        for (const mode_t mode : std::as_const(folderModes))
            QCOMPARE(mode, mode_t(0700));
        const mode_t fresh = backup ? kito::NewFileMode() : modeOf(m_source->path());
        const mode_t expected = oldMode != 0 ? mode_t(oldMode) : fresh;
        QVERIFY(leftBeside(real).isEmpty());
        QCOMPARE(QFileInfo(target).isSymLink(), throughLink);
        QCOMPARE(modeOf(real), expected);
        if (oldMode != 0 && ::geteuid() == 0)
            QCOMPARE(QFileInfo(real).ownerId(), uint(65534));
        // The new contents are where the name leads.
        if (backup) {
            const QString check = folder.filePath(QStringLiteral("check.fdb"));
            const RunResult restore = runToEnd(m_embedded, RestoreRequest({target}, check, {}, false));
            QVERIFY2(restore.outcome == ServiceRunner::Outcome::Completed, qPrintable(restore.message));
        } else {
            QString output;
            QString error;
            TempDatabase::runIsql({QStringLiteral("-q"), QStringLiteral("-user"), QStringLiteral("SYSDBA"), target},
                                  QStringLiteral("SET LIST ON; SELECT COUNT(*) AS C FROM B;"), &output, &error);
            QVERIFY2(output.contains(QLatin1String("200000")), qPrintable(output + error));
        }
    }

    // On a file system that keeps no modes (FAT, FUSE), a backup is staged and takes its name
    // all the same, leaving nothing beside it.
    void aBackupOnAFatFileSystemTakesItsName()
    {
        QTemporaryDir folder;
        const QString target = folder.filePath(QStringLiteral("f.fbk"));
        QVERIFY(writeAll(target, "old backup"));
        QString prepared = QStringLiteral("not run");
        StagedTarget::Settlement settlement;
        QVERIFY(testsupport::RunOnAFatFileSystem([&] {
            StagedTarget staged(StagedTarget::Kind::BackupFile, ServiceEndpoint{}, target, true);
            prepared = staged.prepare();
            if (prepared.isEmpty() && writeAll(staged.writtenPath(), "new backup"))
                settlement = staged.settle(true, m_embedded);
        }));
        QCOMPARE(prepared, QString());
        QVERIFY2(!settlement.failed, qPrintable(settlement.message));
        QCOMPARE(readAll(target), QByteArray("new backup"));
        QCOMPARE(leftBeside(target), QStringList());
    }

    // A server whose user this program cannot tell (no listener of this machine on its port)
    // makes the staged file beside the target, with its own rights; from the moment the run sees
    // it, the copy is readable by this user only. A new target then gets the usual mode of a new
    // file (a backup) or the mode the server gave (a database).
    void filesOfAServerOfUnknownUserArePrivateOnceSeen()
    {
        QTemporaryDir folder;
        // The embedded engine is this process: its copies go into a folder of this user's alone.
        StagedTarget embedded(StagedTarget::Kind::BackupFile, ServiceEndpoint{}, folder.filePath(QStringLiteral("e.fbk")), true);
        QCOMPARE(embedded.prepare(), QString());
        QCOMPARE(modeOf(embedded.stagingFolder()), mode_t(0700));
        QCOMPARE(QFileInfo(embedded.stagingFolder()).ownerId(), uint(::geteuid()));
        QCOMPARE(QFileInfo(embedded.writtenPath()).absolutePath(), embedded.stagingFolder());
        QVERIFY(!embedded.settle(false, m_embedded).failed);
        QVERIFY(leftBeside(folder.filePath(QStringLiteral("e.fbk"))).isEmpty());

        const ServiceEndpoint unknown{QStringLiteral("127.0.0.1/1"), {}, {}, {}};
        const QString backupTarget = folder.filePath(QStringLiteral("b.fbk"));
        StagedTarget backup(StagedTarget::Kind::BackupFile, unknown, backupTarget, true);
        QVERIFY(backup.isStaged());
        QVERIFY(backup.stagingFolder().isEmpty());
        QCOMPARE(backup.prepare(), QString());
        QVERIFY(!QFile::exists(backup.writtenPath())); // the server makes it
        QVERIFY(writeAll(backup.writtenPath(), "a backup"));
        QVERIFY(setMode(backup.writtenPath(), 0644));
        backup.keepPrivate();
        QCOMPARE(modeOf(backup.writtenPath()), mode_t(0600));
        StagedTarget::Settlement settlement = backup.settle(true, m_embedded);
        QVERIFY2(!settlement.failed, qPrintable(settlement.message));
        QCOMPARE(modeOf(backupTarget), kito::NewFileMode());

        const QString target = folder.filePath(QStringLiteral("new \"d\".fdb"));
        StagedTarget database(StagedTarget::Kind::Database, unknown, target, true);
        database.noteOutput(QStringLiteral("gbak:opened file %1").arg(m_source->path()));
        const RunResult run = runToEnd(m_embedded, BackupRequest(m_source->path(), folder.filePath(QStringLiteral("s.fbk")), {}, false));
        QVERIFY2(run.outcome == ServiceRunner::Outcome::Completed, qPrintable(run.message));
        const RunResult made = runToEnd(m_embedded, RestoreRequest({folder.filePath(QStringLiteral("s.fbk"))},
                                                                   database.writtenPath(), {}, false));
        QVERIFY2(made.outcome == ServiceRunner::Outcome::Completed, qPrintable(made.message));
        const mode_t serverMode = modeOf(database.writtenPath());
        QCOMPARE(serverMode & 007, mode_t(0));
        database.noteOutput(QStringLiteral("gbak:created database %1").arg(database.writtenPath()));
        QCOMPARE(modeOf(database.writtenPath()), mode_t(0600));
        database.noteOutput(QStringLiteral("gbak:finishing, closing, and going home"));
        settlement = database.settle(true, m_embedded);
        QVERIFY2(!settlement.failed, qPrintable(settlement.message));
        QCOMPARE(modeOf(target), serverMode);
    }

    // A process killed while a restore replaced a database leaves the old database under a
    // second name beside the target, and the restored copy. The next run puts the old one back
    // when the target has no file, removes it once the new one has the name, and removes the
    // staged copy: the target then holds one of the two, whole, with the old rights.
    void restoresKilledWhileReplacingLeaveAWholeDatabase_data()
    {
        QTest::addColumn<QString>("step");
        QTest::addColumn<bool>("newInPlace");
        QTest::newRow("killed with the old database under two names") << "linked" << false;
        QTest::newRow("killed with the old database moved aside") << "moved" << false;
        QTest::newRow("killed before the old database went") << "in place" << true;
    }
    void restoresKilledWhileReplacingLeaveAWholeDatabase()
    {
        QFETCH(QString, step);
        QFETCH(bool, newInPlace);
        QTemporaryDir folder;
        const QString target = folder.filePath(QStringLiteral("Δοκιμή 'x' \"y\" -- */.fdb").replace(QLatin1Char('/'), QLatin1Char('_')));
        const QString aside = target + QStringLiteral(".replaced-Ab12Cd");
        const QString staged = target + QStringLiteral(".partial-Xy34Zw");
        TempDatabase old(QStringLiteral("CREATE TABLE OLD_ONE (ID INTEGER);\nINSERT INTO OLD_ONE VALUES (7);\nCOMMIT;\n"));
        QVERIFY(QFile::copy(old.path(), target));
        QVERIFY(setMode(target, 0640));
        const QString backup = folder.filePath(QStringLiteral("new.fbk"));
        RunResult run = runToEnd(m_embedded, BackupRequest(m_source->path(), backup, {}, false));
        QVERIFY2(run.outcome == ServiceRunner::Outcome::Completed, qPrintable(run.message));
        run = runToEnd(m_embedded, RestoreRequest({backup}, staged, {}, false));
        QVERIFY2(run.outcome == ServiceRunner::Outcome::Completed, qPrintable(run.message));
        QVERIFY(setMode(staged, 0640));
        const QByteArray oldName = QFile::encodeName(target);
        const QByteArray asideName = QFile::encodeName(aside);
        if (step == QLatin1String("linked"))
            QVERIFY(::link(oldName.constData(), asideName.constData()) == 0);
        else
            QVERIFY(::rename(oldName.constData(), asideName.constData()) == 0);
        if (newInPlace)
            QVERIFY(QFile::rename(staged, target));

        const StagedTarget next(StagedTarget::Kind::Database, ServiceEndpoint{}, target, true);
        QVERIFY(leftBeside(target).isEmpty());
        QVERIFY(QFile::exists(target));
        QCOMPARE(modeOf(target), mode_t(0640));
        const QString notes = next.leftoverNotes().join(QLatin1Char('\n'));
        QCOMPARE(notes.contains(QLatin1String("Put ")), step == QLatin1String("moved"));
        if (newInPlace)
            QCOMPARE(contents(target), contents(m_source->path()));
        else
            QCOMPARE(extract(target), extract(old.path()));
    }

    // The leftovers of a killed run go with the start of the next backup or restore toward any
    // target, even one that is not staged, and it says so; those of a run still going stay.
    void leftoversGoWithTheNextRunTowardAnyTarget()
    {
        QTemporaryDir folder;
        const QString killedTarget = folder.filePath(QStringLiteral("killed\nrun's \"x\".fbk"));
        const QString aliveTarget = folder.filePath(QStringLiteral("ещё идёт.fbk"));
        const auto hold = [&](QProcess& child, const QString& target) {
            child.start(QStringLiteral(ORV_SERVICE_CHILD), {QStringLiteral("backup"), QStringLiteral("hold"),
                                                            m_source->path(), target});
            // The child names its file on its output, but a name may hold a line break: look beside the target.
            if (!child.waitForStarted()
                || !QTest::qWaitFor([&] { return child.canReadLine() || child.state() == QProcess::NotRunning; }, testsupport::eventBound()))
                return QString();
            const QStringList files = leftBeside(target);
            return files.size() == 1 ? QFileInfo(target).dir().filePath(files.first()) : QString();
        };
        QProcess killed;
        QProcess alive;
        const QString killedFile = hold(killed, killedTarget);
        const QString aliveFile = hold(alive, aliveTarget);
        QVERIFY2(QFile::exists(killedFile), qPrintable(killedFile));
        QVERIFY2(QFile::exists(aliveFile), qPrintable(aliveFile));
        killed.kill();
        QVERIFY(killed.waitForFinished(testsupport::eventBound()));
        {
            const StagedTarget next(StagedTarget::Kind::BackupFile, ServiceEndpoint{},
                                    folder.filePath(QStringLiteral("other.fbk")), true);
            QVERIFY(!QFile::exists(killedFile));
            QVERIFY(QFile::exists(aliveFile));
            const QString notes = next.leftoverNotes().join(QLatin1Char('\n'));
            QVERIFY2(notes.contains(killedFile) && notes.contains(QLatin1String("left by a run that did not end")),
                     qPrintable(notes));
            QVERIFY2(!notes.contains(aliveFile), qPrintable(notes));
        }
        alive.kill();
        QVERIFY(alive.waitForFinished(testsupport::eventBound()));
        const StagedTarget remote(StagedTarget::Kind::BackupFile, ServiceEndpoint{QStringLiteral("db.example.com"), {}, {}, {}},
                                  QStringLiteral("/backups/remote.fbk"), true);
        QVERIFY(!remote.isStaged());
        QVERIFY(!QFile::exists(aliveFile));
        QVERIFY2(remote.leftoverNotes().join(QLatin1Char('\n')).contains(aliveFile),
                 qPrintable(remote.leftoverNotes().join(QLatin1Char('\n'))));
        QVERIFY(leftBeside(killedTarget).isEmpty());
        QVERIFY(leftBeside(aliveTarget).isEmpty());
        QVERIFY(!QFile::exists(killedTarget + QStringLiteral(".partial.lock")));
        QVERIFY(!QFile::exists(aliveTarget + QStringLiteral(".partial.lock")));
    }

    // A process that ends at once after a backup or restore, or while one runs, ends cleanly
    // (the embedded engine is shut down before the statics go), and the target holds its old
    // file or the new one whole.
    void shutdownWaitsForTheEnginesLastThreads()
    {
        // A thread the engine started may end on its own after its work is done (a service's
        // thread does): the process must not destroy its statics under it.
        QProcess child;
        child.setProcessChannelMode(QProcess::MergedChannels);
        child.start(QStringLiteral(ORV_SERVICE_CHILD), {QStringLiteral("linger")});
        QVERIFY(child.waitForFinished(testsupport::eventBound()));
        const QString output = QString::fromLocal8Bit(child.readAll());
        QVERIFY2(child.exitStatus() == QProcess::NormalExit && child.exitCode() == 0, qPrintable(output));
        QVERIFY2(output.contains(QStringLiteral("lingering thread ended")), qPrintable(output));
    }

    // The shutdown ends at once only when every engine thread left waits without a deadline and
    // cannot be woken by another: a thread that waits with a deadline, or that another engine
    // thread still at work will wake, runs its last lines before the process ends.
    void shutdownWaitsForEngineThreadsThatWillRunAgain_data()
    {
        QTest::addColumn<QString>("how");
        QTest::newRow("waits with a deadline") << "timed";
        QTest::newRow("waits until another engine thread wakes it") << "woken";
    }
    void shutdownWaitsForEngineThreadsThatWillRunAgain()
    {
        QFETCH(QString, how);
        QProcess child;
        child.setProcessChannelMode(QProcess::MergedChannels);
        child.start(QStringLiteral(ORV_SERVICE_CHILD), {QStringLiteral("linger"), how});
        QVERIFY(child.waitForFinished(testsupport::eventBound()));
        const QString output = QString::fromLocal8Bit(child.readAll());
        QVERIFY2(child.exitStatus() == QProcess::NormalExit && child.exitCode() == 0, qPrintable(output));
        QVERIFY2(output.contains(QStringLiteral("lingering thread ended")), qPrintable(output));
    }

    void processesEndCleanlyAfterAndDuringARun_data()
    {
        QTest::addColumn<QString>("operation");
        QTest::addColumn<QString>("when");
        QTest::newRow("backup, then end") << "backup" << "wait";
        QTest::newRow("end during a backup") << "backup" << "quit";
        QTest::newRow("restore, then end") << "restore" << "wait";
        QTest::newRow("end during a restore") << "restore" << "quit";
    }
    void processesEndCleanlyAfterAndDuringARun()
    {
        QFETCH(QString, operation);
        QFETCH(QString, when);
        const QString folder = m_source->folder();
        const QString backup = folder + QStringLiteral("/child.fbk");
        if (!QFile::exists(backup)) {
            const RunResult run = runToEnd(m_embedded, BackupRequest(m_source->path(), backup, {}, false));
            QVERIFY2(run.outcome == ServiceRunner::Outcome::Completed, qPrintable(run.message));
        }
        const bool isBackup = operation == QLatin1String("backup");
        const QString target = folder + (isBackup ? QStringLiteral("/child-target.fbk") : QStringLiteral("/child-target.fdb"));
        for (int round = 0; round < 4; ++round) {
            QProcess child;
            child.setProcessChannelMode(QProcess::MergedChannels);
            child.start(QStringLiteral(ORV_SERVICE_CHILD),
                        {operation, when, isBackup ? m_source->path() : backup, target});
            QVERIFY(child.waitForFinished(testsupport::eventBound()));
            const QString output = QString::fromLocal8Bit(child.readAll());
            QVERIFY2(child.exitStatus() == QProcess::NormalExit && child.exitCode() == 0,
                     qPrintable(QStringLiteral("round %1: exit %2\n%3").arg(round).arg(child.exitCode()).arg(output)));
            QVERIFY2(leftBeside(target).isEmpty(), qPrintable(leftBeside(target).join(QLatin1Char(' '))));
            if (when == QLatin1String("wait"))
                QVERIFY2(output.contains(QStringLiteral("engine mapped after shutdown")), qPrintable(output));
            if (when == QLatin1String("wait") || QFile::exists(target)) {
                if (isBackup) {
                    const QString check = folder + QStringLiteral("/child-check.fdb");
                    QFile::remove(check);
                    const RunResult run = runToEnd(m_embedded, RestoreRequest({target}, check, {}, false));
                    QVERIFY2(run.outcome == ServiceRunner::Outcome::Completed, qPrintable(run.message));
                } else {
                    QCOMPARE(contents(target), contents(m_source->path()));
                }
            }
        }
    }
};

QTEST_GUILESS_MAIN(ServiceRunnerTest)
#include "tst_servicerunner.moc"

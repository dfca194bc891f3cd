// Backups and restores toward names the engine or a server resolves itself (an alias of its
// databases.conf, a name relative to the server's working folder): the file the name stands for
// is staged like any other, so that a failed or stopped run leaves it as it was. A run whose
// service goes on at the server after the program has ended never has its file removed under
// the server; a run that stops says truly what became of what it wrote; and a target whose
// folder takes no new file is written over in place only after a yes, keeping its mode.
#include "tools/ServerFileNames.h"
#include "tools/ServiceRequests.h"
#include "tools/ServiceRunner.h"
#include "tools/StagedTarget.h"
#include "tools/TargetRunLock.h"

#include "fb/Attachment.h"
#include "fb/FbError.h"

#include "support/TempDatabase.h"
#include "support/TestServer.h"
#include "support/TimeBounds.h"

#include <QCryptographicHash>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QtTest>

#include <sys/stat.h>
#include <unistd.h>

using namespace tools;
using testsupport::TempDatabase;
using testsupport::TestServer;

namespace {

// The unprivileged user the program runs as where a test needs one ("nobody").
constexpr uid_t ProgramUser = 65534;
const QString FirebirdSystem = QStringLiteral("/usr/lib/x86_64-linux-gnu/firebird/3.0");

struct RunResult {
    ServiceRunner::Outcome outcome = ServiceRunner::Outcome::Failed;
    QString message;
    QStringList notes;
};

// Runs the request to its end; `stopWhen`, asked while the run goes, stops it once it answers true.
RunResult runToEnd(const ServiceLogin& login, const fb::ParameterBlock& request, const StagedTarget& staged,
                   const StopTarget* stop = nullptr, const std::function<bool()>& stopWhen = {})
{
    ServiceRunner runner;
    RunResult result;
    bool done = false;
    bool stopped = false;
    QObject::connect(&runner, &ServiceRunner::noteRead, [&](const QString& note) { result.notes << note; });
    QObject::connect(&runner, &ServiceRunner::finished, [&](ServiceRunner::Outcome outcome, const QString& message) {
        result.outcome = outcome;
        result.message = message;
        done = true;
    });
    if (!runner.start(login, request, stop, staged))
        return result;
    const bool ended = QTest::qWaitFor(
        [&] {
            if (!stopped && stopWhen && stopWhen()) {
                stopped = true;
                runner.stop();
            }
            return done;
        },
        testsupport::eventBound());
    if (!ended)
        result.message = QStringLiteral("the run did not end");
    return result;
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

QByteArray md5Of(const QString& path)
{
    return QCryptographicHash::hash(readAll(path), QCryptographicHash::Md5).toHex();
}

struct stat statOf(const QString& path)
{
    struct stat status {};
    ::stat(QFile::encodeName(path).constData(), &status);
    return status;
}

bool setMode(const QString& path, mode_t mode)
{
    return ::chmod(QFile::encodeName(path).constData(), mode) == 0;
}

// Files a staged run left beside its target.
QStringList leftBeside(const QString& target)
{
    const QFileInfo file(target);
    return file.dir().entryList({file.fileName() + QStringLiteral(".partial-*"), file.fileName() + QStringLiteral(".replaced-*")},
                                QDir::Files | QDir::Dirs | QDir::Hidden);
}

// The rows of the one table of a database, as isql counts them.
QString rowsOf(const QString& database, const QString& table, const QString& password = {})
{
    QStringList arguments{QStringLiteral("-q"), QStringLiteral("-user"), QStringLiteral("SYSDBA")};
    if (!password.isEmpty())
        arguments << QStringLiteral("-password") << password;
    QString output;
    QString error;
    TempDatabase::runIsql(arguments << database,
                          QStringLiteral("SET LIST ON; SELECT COUNT(*) AS N FROM %1;").arg(table), &output, &error);
    return (output + error).simplified();
}

// The test server's process, from its state folder.
pid_t serverProcess()
{
    return pid_t(readAll(qEnvironmentVariable("ORV_TEST_SERVER_DIR") + QStringLiteral("/server.pid")).trimmed().toLongLong());
}

// The files the server holds open whose names hold `part`.
QStringList filesHeldBy(pid_t server, const QString& part)
{
    QStringList held;
    const QDir descriptors(QStringLiteral("/proc/%1/fd").arg(server));
    for (const QFileInfo& entry : descriptors.entryInfoList(QDir::System | QDir::Files)) {
        const QString link = entry.symLinkTarget();
        if (link.contains(part))
            held << link;
    }
    return held;
}

// Those of them that have been deleted.
QStringList deletedFilesHeldBy(pid_t server, const QString& part)
{
    return filesHeldBy(server, part).filter(QRegularExpression(QStringLiteral(" \\(deleted\\)$")));
}

// A line appended to the test server's databases.conf for as long as the object lives.
class AliasLine {
public:
    AliasLine(const QString& alias, const QString& file)
        : m_file(qEnvironmentVariable("ORV_TEST_SERVER_DIR") + QStringLiteral("/root/databases.conf"))
        , m_kept(readAll(m_file))
    {
        m_written = !m_kept.isEmpty()
                    && writeAll(m_file, m_kept + "\n" + alias.toUtf8() + " = " + QFile::encodeName(file) + "\n");
    }
    ~AliasLine()
    {
        if (m_written)
            writeAll(m_file, m_kept);
    }
    bool written() const { return m_written; }

private:
    QString m_file;
    QByteArray m_kept;
    bool m_written = false;
};

} // namespace

class ServiceTargetsTest : public QObject {
    Q_OBJECT
private:
    // Runs through the server end in the middle, and its databases.conf gains aliases: a server
    // of the test's own.
    testsupport::PrivateServer m_server;
    QTemporaryDir m_home; // the data folder, with the list of staged runs
    QTemporaryDir m_folder; // the server, perhaps of another user, reads and writes here
    std::unique_ptr<TempDatabase> m_source;
    QString m_whole; // a backup of the source
    QString m_cut;   // the same, cut at half
    const ServiceLogin m_embedded{QString(), QStringLiteral("SYSDBA"), QString()};

    ServiceLogin serverLogin() const { return {TestServer::host(), TestServer::user(), TestServer::password()}; }

    // A file of this folder holding a database that is not the source's.
    QString oldDatabase(const QString& name)
    {
        // It lingers: a server keeps it open a while after its last attachment has gone.
        TempDatabase old(QStringLiteral("CREATE TABLE OLD_ONE (ID INTEGER);\nINSERT INTO OLD_ONE VALUES (7);\nCOMMIT;\n"
                                        "ALTER DATABASE SET LINGER TO 300;\nCOMMIT;\n"));
        const QString file = m_folder.filePath(name);
        QFile::remove(file);
        if (!old.isValid() || !QFile::copy(old.path(), file) || !setMode(file, 0666))
            return {};
        return file;
    }

private slots:
    void initTestCase()
    {
        qputenv("ORVANDALE_HOME", QFile::encodeName(m_home.path()));
        const QString serverProblem = m_server.start();
        QVERIFY2(serverProblem.isEmpty(), qPrintable(serverProblem));
        QVERIFY(setMode(m_folder.path(), 0777));
        // One large table, then small ones: a backup's output then comes table by table at its
        // end, so that a Stop asked once the file has grown is carried out before it completes.
        QString script = QStringLiteral(
            "CREATE TABLE B (ID INTEGER, S VARCHAR(200));\n"
            "SET TERM ^;\n"
            "EXECUTE BLOCK AS DECLARE I INTEGER = 0; BEGIN WHILE (I < 500000) DO BEGIN "
            "INSERT INTO B VALUES (:I, LPAD('', 150, UUID_TO_CHAR(GEN_UUID()))); I = I + 1; END END^\n"
            "SET TERM ;^\nCOMMIT;\n");
        for (int table = 0; table < 60; ++table)
            script += QStringLiteral("CREATE TABLE C%1 (ID INTEGER, S VARCHAR(40));\nCOMMIT;\n"
                                     "INSERT INTO C%1 SELECT FIRST 1000 R.RDB$RELATION_ID, UUID_TO_CHAR(GEN_UUID()) "
                                     "FROM RDB$RELATIONS R CROSS JOIN RDB$FIELDS F;\nCOMMIT;\n").arg(table);
        m_source = std::make_unique<TempDatabase>(script);
        QVERIFY2(m_source->isValid(), qPrintable(m_source->errorText()));
        QVERIFY(setMode(m_source->folder(), 0755));
        m_whole = m_folder.filePath(QStringLiteral("whole.fbk"));
        const StagedTarget plain(StagedTarget::Kind::BackupFile, ServiceEndpoint{}, m_whole, true, {m_source->path()});
        const RunResult run = runToEnd(m_embedded, BackupRequest(m_source->path(), plain.writtenPath(), {}, false), plain);
        QVERIFY2(run.outcome == ServiceRunner::Outcome::Completed, qPrintable(run.message));
        QVERIFY(setMode(m_whole, 0644));
        m_cut = m_folder.filePath(QStringLiteral("cut.fbk"));
        const QByteArray whole = readAll(m_whole);
        QVERIFY(writeAll(m_cut, whole.left(whole.size() / 2)));
        QVERIFY(setMode(m_cut, 0644));
    }

    // A restore with Replace from a cut backup toward a name the server resolves (its alias, or a
    // name relative to its working folder) leaves the file the name stands for byte for byte
    // from the start of the run; the whole backup then takes its place.
    void aRestoreTowardANameTheServerResolvesKeepsTheFileUntilWhole_data()
    {
        QTest::addColumn<bool>("alias");
        QTest::newRow("alias") << true;
        QTest::newRow("relative to the server's folder") << false;
    }
    void aRestoreTowardANameTheServerResolvesKeepsTheFileUntilWhole()
    {
        QFETCH(bool, alias);
        ORV_REQUIRE_SERVER();
        QString file;
        QString name;
        std::unique_ptr<AliasLine> line;
        std::unique_ptr<QTemporaryDir> inServerFolder;
        if (alias) {
            file = oldDatabase(QStringLiteral("sold.fdb"));
            name = QStringLiteral("orv_salias_%1").arg(::getpid());
            line = std::make_unique<AliasLine>(name, file);
            QVERIFY(line->written());
        } else {
            const QString serverFolder = QFileInfo(QStringLiteral("/proc/%1/cwd").arg(serverProcess())).symLinkTarget();
            QVERIFY(!serverFolder.isEmpty());
            inServerFolder = std::make_unique<QTemporaryDir>(serverFolder + QStringLiteral("/orv-relative-XXXXXX"));
            QVERIFY(setMode(inServerFolder->path(), 0777));
            file = inServerFolder->filePath(QStringLiteral("rold.fdb"));
            QVERIFY(QFile::copy(oldDatabase(QStringLiteral("rold.fdb")), file));
            name = QFileInfo(inServerFolder->path()).fileName() + QStringLiteral("/rold.fdb");
        }
        QVERIFY(!file.isEmpty());

        const ServiceEndpoint endpoint{TestServer::host(), {}, {}, {}};
        const RestoreOptions replacing{.replaceExisting = true};
        for (const QString& backup : {m_cut, m_whole}) {
            StagedTarget staged(StagedTarget::Kind::Database, endpoint, name, true, {backup});
            QVERIFY(staged.needsResolving());
            staged.resolve(serverLogin());
            QVERIFY2(staged.isStaged(), qPrintable(staged.refusal()));
            QVERIFY2(staged.writtenPath().startsWith(file + QStringLiteral(".partial-")), qPrintable(staged.writtenPath()));
            // (Asking the server attached to the database, which writes its header page.)
            const QByteArray before = md5Of(file);
            const RunResult run = runToEnd(serverLogin(), RestoreRequest({backup}, staged.writtenPath(), replacing.intoNewFile(), true),
                                           staged);
            QVERIFY(leftBeside(file).isEmpty());
            if (backup == m_cut) {
                QCOMPARE(run.outcome, ServiceRunner::Outcome::Failed);
                QCOMPARE(md5Of(file), before);
            } else {
                QVERIFY2(run.outcome == ServiceRunner::Outcome::Completed, qPrintable(run.message));
            }
        }
        QCOMPARE(rowsOf(TestServer::connectionString(name), QStringLiteral("B"), TestServer::password()),
                 QStringLiteral("N 500000"));
    }

    // A backup through the server to a name relative to its working folder, over a good backup,
    // stopped: the old backup stays, byte for byte, and nothing is left beside it.
    void aStoppedBackupToANameRelativeToTheServerKeepsTheOldFile()
    {
        ORV_REQUIRE_SERVER();
        const QString serverFolder = QFileInfo(QStringLiteral("/proc/%1/cwd").arg(serverProcess())).symLinkTarget();
        QVERIFY(!serverFolder.isEmpty());
        const ServerFileName asked = ServerWorkingFolder(serverLogin());
        QCOMPARE(int(asked.state), int(ServerFileName::State::Found));
        QCOMPARE(asked.file, serverFolder);

        QTemporaryDir folder(serverFolder + QStringLiteral("/orv-backups-XXXXXX"));
        QVERIFY(setMode(folder.path(), 0777));
        const QString file = folder.filePath(QStringLiteral("rel.fbk"));
        QVERIFY(QFile::copy(m_whole, file));
        const QByteArray before = md5Of(file);
        const QString name = QFileInfo(folder.path()).fileName() + QStringLiteral("/rel.fbk");

        StagedTarget staged(StagedTarget::Kind::BackupFile, ServiceEndpoint{TestServer::host(), {}, {}, {}}, name, true,
                            {m_source->path()});
        staged.resolve(serverLogin());
        QVERIFY2(staged.isStaged(), qPrintable(staged.refusal()));
        const StopTarget stop{TestServer::connectionString(m_source->path()), TestServer::user(), TestServer::password()};
        const RunResult run = runToEnd(serverLogin(), BackupRequest(m_source->path(), staged.writtenPath(), {}, true),
                                       staged, &stop, [] { return true; });
        QCOMPARE(run.outcome, ServiceRunner::Outcome::Stopped);
        QCOMPARE(md5Of(file), before);
        QVERIFY(QTest::qWaitFor([&] { return leftBeside(file).isEmpty(); }, testsupport::eventBound()));
    }

    // A name the server does not resolve for a run that replaces is refused before it starts; one
    // that leads nowhere yet is written there as a new file, which never replaces anything.
    void aNameTheServerDoesNotResolveIsRefusedBeforeTheRun()
    {
        ORV_REQUIRE_SERVER();
        StagedTarget fresh(StagedTarget::Kind::Database, ServiceEndpoint{TestServer::host(), {}, {}, {}},
                           QStringLiteral("orv-nowhere-%1/new.fdb").arg(::getpid()), true, {m_whole});
        fresh.resolve(serverLogin());
        QVERIFY(!fresh.isStaged());
        QVERIFY(fresh.writesNewFile());
        QCOMPARE(fresh.refusal(), QString());

        ServiceLogin wrong = serverLogin();
        wrong.password = QStringLiteral("not the password");
        StagedTarget staged(StagedTarget::Kind::Database, ServiceEndpoint{TestServer::host(), {}, {}, {}},
                            QStringLiteral("some_alias"), true, {m_whole});
        staged.resolve(wrong);
        QVERIFY(!staged.isStaged());
        QVERIFY2(staged.refusal().contains(QLatin1String("does not say which file the name some_alias stands for")),
                 qPrintable(staged.refusal()));
        const RunResult run = runToEnd(serverLogin(), RestoreRequest({m_whole}, staged.writtenPath(), {}, false), staged);
        QCOMPARE(run.outcome, ServiceRunner::Outcome::Failed);
        QVERIFY2(run.message.contains(QLatin1String("Give the file's full path")), qPrintable(run.message));
    }

    // The embedded engine resolves an alias of its own databases.conf: the restore writes the
    // database it names, not a file named like the alias in the working folder.
    void anEmbeddedRestoreIntoAnAliasWritesTheAliasedDatabase()
    {
        // A root of the engine's own, whose databases.conf holds the alias.
        QTemporaryDir root;
        for (const QString& item : {QStringLiteral("UDF"), QStringLiteral("lib"), QStringLiteral("plugins"),
                                    QStringLiteral("intl"), QStringLiteral("firebird.msg"), QStringLiteral("plugins.conf"),
                                    QStringLiteral("fbtrace.conf")})
            QVERIFY(QFile::link(FirebirdSystem + QLatin1Char('/') + item, root.filePath(item)));
        QVERIFY(QFile::link(QStringLiteral("/etc/firebird/3.0/fbintl.conf"), root.filePath(QStringLiteral("fbintl.conf"))));
        QVERIFY(QFile::copy(QStringLiteral("/etc/firebird/3.0/firebird.conf"), root.filePath(QStringLiteral("firebird.conf"))));
        const QString file = oldDatabase(QStringLiteral("eold.fdb"));
        const QString alias = QStringLiteral("orv_ealias");
        QVERIFY(writeAll(root.filePath(QStringLiteral("databases.conf")),
                         readAll(QStringLiteral("/etc/firebird/3.0/databases.conf")) + "\n" + alias.toUtf8() + " = "
                             + QFile::encodeName(file) + "\n"));
        QTemporaryDir working;

        QProcess child;
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("FIREBIRD"), root.path());
        child.setProcessEnvironment(environment);
        child.setWorkingDirectory(working.path());
        child.start(QStringLiteral(ORV_SERVICE_CHILD), {QStringLiteral("restore"), QStringLiteral("wait"), m_whole, alias});
        QVERIFY(child.waitForFinished(testsupport::eventBound()));
        const QString said = QString::fromLocal8Bit(child.readAllStandardOutput() + child.readAllStandardError());
        QVERIFY2(child.exitStatus() == QProcess::NormalExit && child.exitCode() == 0, qPrintable(said));
        QCOMPARE(QDir(working.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden), QStringList());
        QCOMPARE(rowsOf(file, QStringLiteral("B")), QStringLiteral("N 500000"));
        QVERIFY(leftBeside(file).isEmpty());
    }

    // A restore through the server whose program ends while it runs: the server goes on writing
    // the staged file, which is never removed under it (no deleted file is held open by the
    // server), the program says so, and a later run removes the file only once the server has
    // let go of it.
    void anAbandonedRestoreThroughTheServerIsNeverRemovedUnderIt()
    {
        ORV_REQUIRE_SERVER();
        const pid_t server = serverProcess();
        QVERIFY(server > 0);
        const QString target = oldDatabase(QStringLiteral("abandoned.fdb"));
        QVERIFY(!target.isEmpty());
        const QByteArray before = md5Of(target);

        QProcess child;
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("ISC_PASSWORD"), TestServer::password());
        child.setProcessEnvironment(environment);
        child.start(QStringLiteral(ORV_SERVICE_CHILD), {QStringLiteral("restore"), QStringLiteral("quit"), m_whole,
                                                        TestServer::connectionString(target)});
        QVERIFY(child.waitForFinished(testsupport::eventBound()));
        const QString said = QString::fromLocal8Bit(child.readAllStandardError());
        QVERIFY2(child.exitStatus() == QProcess::NormalExit && child.exitCode() == 0, qPrintable(said));
        QVERIFY2(deletedFilesHeldBy(server, QStringLiteral("abandoned.fdb")).isEmpty(),
                 qPrintable(deletedFilesHeldBy(server, QStringLiteral("abandoned.fdb")).join('\n')));
        QCOMPARE(md5Of(target), before);
        const QStringList left = leftBeside(target);
        QVERIFY2(left.size() == 1, qPrintable(said));
        const QString staged = m_folder.filePath(left.first());
        // The run tells that it was let go of, while the server still wrote it.
        if (TargetRunLock::stillOpen(staged)) {
            QVERIFY2(said.contains(QLatin1String("goes on at the server")), qPrintable(said));
            // A later run leaves it to the server.
            const StagedTarget later(StagedTarget::Kind::Database, ServiceEndpoint{}, target, true);
            QVERIFY(QFileInfo::exists(staged) || !TargetRunLock::stillOpen(staged));
            QVERIFY(deletedFilesHeldBy(server, QStringLiteral("abandoned.fdb")).isEmpty());
        }
        // Once the restore has ended at the server (its database opens) and the server has closed
        // it, the next run removes it.
        const QString stagedFile = QFileInfo(staged).isDir() ? staged + QStringLiteral("/abandoned.fdb") : staged;
        const QStringList login{QStringLiteral("user_name=") + TestServer::user(),
                                QStringLiteral("password=") + TestServer::password()};
        QVERIFY(QTest::qWaitFor(
            [&] {
                try {
                    fb::Attachment::attach(TestServer::connectionString(stagedFile), login).detach();
                    return true;
                } catch (const fb::FbError&) {
                    return false;
                }
            },
            testsupport::eventBound()));
        QVERIFY(QTest::qWaitFor([&] { return filesHeldBy(server, staged).isEmpty(); }, testsupport::eventBound()));
        {
            const StagedTarget later(StagedTarget::Kind::Database, ServiceEndpoint{}, target, true);
        }
        QVERIFY(leftBeside(target).isEmpty());
        QVERIFY(deletedFilesHeldBy(server, QStringLiteral("abandoned.fdb")).isEmpty());
        QCOMPARE(md5Of(target), before);
    }

    // A stopped backup after the engine had written part of it says what became of that part,
    // never that nothing was written.
    void aStoppedBackupSaysWhatBecameOfWhatItWrote_data()
    {
        QTest::addColumn<bool>("onServer");
        QTest::newRow("embedded") << false;
        QTest::newRow("server") << true;
    }
    void aStoppedBackupSaysWhatBecameOfWhatItWrote()
    {
        QFETCH(bool, onServer);
        if (onServer)
            ORV_REQUIRE_SERVER();
        const ServiceLogin login = onServer ? serverLogin() : m_embedded;
        const QString file = m_folder.filePath(QStringLiteral("stopped-%1.fbk").arg(onServer));
        QVERIFY(writeAll(file, "an earlier backup"));
        const StagedTarget staged(StagedTarget::Kind::BackupFile, ServiceEndpoint{login.host, {}, {}, {}}, file, true,
                                  {m_source->path()});
        QVERIFY(staged.isStaged());
        const QString database = onServer ? TestServer::connectionString(m_source->path()) : m_source->path();
        const StopTarget stop{database, login.user, login.password};
        // Stopped once the engine has written part of the backup.
        const RunResult run = runToEnd(login, BackupRequest(m_source->path(), staged.writtenPath(), {}, true), staged, &stop,
                                       [&] { return QFileInfo(staged.writtenPath()).size() > 0; });
        QCOMPARE(run.outcome, ServiceRunner::Outcome::Stopped);
        const QString notes = run.notes.join(QLatin1Char('\n'));
        QVERIFY2(!notes.contains(QLatin1String("Nothing was written")), qPrintable(notes));
        QVERIFY2(notes.contains(QLatin1String("incomplete backup")) && notes.contains(QLatin1String("is left as it was")),
                 qPrintable(notes));
        QCOMPARE(readAll(file), QByteArray("an earlier backup"));
        QVERIFY(leftBeside(file).isEmpty());
    }

    // Every backup and restore of the program writes through a staged target: the file its request
    // names is the one StagedTarget gives (resolved, staged or agreed to be written in place).
    void everyBackupAndRestoreWritesThroughAStagedTarget()
    {
        const QString source = qEnvironmentVariable("ORV_SOURCE_DIR");
        QVERIFY2(!source.isEmpty(), "ORV_SOURCE_DIR is not set");
        const QRegularExpression call(QStringLiteral("\\b(BackupRequest|RestoreRequest)\\s*\\(([^;]*);"));
        int calls = 0;
        for (const QString& folder : {QStringLiteral("/src"), QStringLiteral("/plugins"), QStringLiteral("/app")}) {
            QDirIterator files(source + folder, {QStringLiteral("*.cpp"), QStringLiteral("*.h")}, QDir::Files,
                               QDirIterator::Subdirectories);
            while (files.hasNext()) {
                const QString file = files.next();
                if (QFileInfo(file).baseName() == QLatin1String("ServiceRequests"))
                    continue;
                const QString text = QString::fromUtf8(readAll(file));
                for (auto match = call.globalMatch(text); match.hasNext();) {
                    const QRegularExpressionMatch found = match.next();
                    ++calls;
                    QVERIFY2(found.captured(2).contains(QLatin1String(".writtenPath()")),
                             qPrintable(QStringLiteral("%1: %2 names a file no StagedTarget gave")
                                            .arg(file, found.captured(0).simplified())));
                }
            }
        }
        QVERIFY(calls >= 2); // the backup and the restore wizards
    }

    // A restore over a database in a folder that takes no new file (the user's database in a
    // folder of root's) cannot keep the old one aside: it asks first, runs in place only after a
    // yes, and keeps the file's mode and owner.
    void aRestoreInAFolderThatTakesNoFileAsksFirstAndKeepsTheMode_data()
    {
        QTest::addColumn<bool>("yes");
        QTest::newRow("no yes: refused") << false;
        QTest::newRow("yes: in place") << true;
    }
    void aRestoreInAFolderThatTakesNoFileAsksFirstAndKeepsTheMode()
    {
        QFETCH(bool, yes);
        if (::geteuid() != 0)
            QSKIP("the program's user and root's folder need a privileged test");
        const QString setpriv = QStandardPaths::findExecutable(QStringLiteral("setpriv"));
        if (setpriv.isEmpty())
            QSKIP("setpriv (util-linux) is missing: the program cannot run as another user");
        QTemporaryDir rootsFolder;
        QVERIFY(setMode(rootsFolder.path(), 0755));
        const QString target = rootsFolder.filePath(QStringLiteral("user's.fdb"));
        QVERIFY(QFile::copy(oldDatabase(QStringLiteral("user's.fdb")), target));
        QVERIFY(::chown(QFile::encodeName(target).constData(), ProgramUser, ProgramUser) == 0);
        QVERIFY(setMode(target, 0600));
        const QByteArray before = md5Of(target);
        // The program's own engine, with a lock folder and a data folder it may write.
        QTemporaryDir lock;
        QTemporaryDir home;
        QVERIFY(setMode(lock.path(), 0777) && setMode(home.path(), 0777));

        QProcess child;
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("FIREBIRD_LOCK"), lock.path());
        environment.insert(QStringLiteral("ORVANDALE_HOME"), home.path());
        child.setProcessEnvironment(environment);
        child.start(setpriv, {QStringLiteral("--reuid=%1").arg(ProgramUser), QStringLiteral("--regid=%1").arg(ProgramUser),
                              QStringLiteral("--clear-groups"), QStringLiteral("--"), QStringLiteral(ORV_SERVICE_CHILD),
                              QStringLiteral("restore"), yes ? QStringLiteral("inplace") : QStringLiteral("wait"), m_whole,
                              target});
        QVERIFY(child.waitForFinished(testsupport::eventBound()));
        const QString asked = QString::fromLocal8Bit(child.readAllStandardOutput());
        const QString said = QString::fromLocal8Bit(child.readAllStandardError());
        QVERIFY2(asked.contains(QLatin1String("asked: The folder of")) && asked.contains(QLatin1String("in place")),
                 qPrintable(asked + said));
        const struct stat after = statOf(target);
        QCOMPARE(after.st_uid, ProgramUser);
        QCOMPARE(after.st_mode & 07777, mode_t(0600));
        if (!yes) {
            QVERIFY2(child.exitCode() == 3 && said.contains(QLatin1String("not agreed")), qPrintable(asked + said));
            QCOMPARE(md5Of(target), before);
            return;
        }
        QVERIFY2(child.exitCode() == 0, qPrintable(asked + said));
        QCOMPARE(rowsOf(target, QStringLiteral("B")), QStringLiteral("N 500000"));
    }
};

QTEST_GUILESS_MAIN(ServiceTargetsTest)
#include "tst_servicetargets.moc"

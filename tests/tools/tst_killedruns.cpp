// Backups and restores through the test server, each in a process of its own that is killed
// (SIGKILL) at a random moment: the target then holds its old file or the new one, whole, with
// the old file's mode and owner; nothing beside it that holds data can be read by others (a file
// for this user only, or a folder nobody else may enter); and
// the start of the next run removes what the killed one left, and says so. The moments come from
// a seed the test prints; ORV_KILL_SEED=<seed> repeats them.
#include "tools/ServiceRequests.h"
#include "tools/ServiceRunner.h"
#include "tools/StagedTarget.h"
#include "tools/TargetRunLock.h"

#include "fb/Attachment.h"
#include "fb/FbError.h"
#include "fb/Service.h"
#include "fb/Statement.h"
#include "fb/Transaction.h"

#include "support/TempDatabase.h"
#include "support/TestServer.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QRandomGenerator>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QtTest>

#include <sys/stat.h>
#include <unistd.h>

using namespace tools;
using testsupport::TempDatabase;
using testsupport::TestServer;

namespace {

constexpr int Rounds = 20;
constexpr qint64 OldRows = 300;
constexpr qint64 NewRows = 700;
constexpr uint OtherOwner = 65534;

QString tableOf(qint64 rows)
{
    return QStringLiteral("CREATE TABLE T (ID INTEGER, S VARCHAR(200));\n"
                          "SET TERM ^;\nEXECUTE BLOCK AS DECLARE I INTEGER = 0; BEGIN WHILE (I < %1) DO BEGIN "
                          "INSERT INTO T VALUES (:I, LPAD('', 180, 'x')); I = I + 1; END END^\nSET TERM ;^\nCOMMIT;\n")
        .arg(rows);
}

QStringList serverLogin()
{
    return {QStringLiteral("user_name=") + TestServer::user(), QStringLiteral("password=") + TestServer::password()};
}

// The rows of T in the database at `path`, read through the server; the error text otherwise.
QString rowCount(const QString& path, qint64* rows)
{
    try {
        fb::Attachment attachment = fb::Attachment::attach(TestServer::connectionString(path), serverLogin());
        fb::Transaction transaction(attachment);
        transaction.start();
        fb::Statement count(attachment);
        count.prepare(transaction, QStringLiteral("SELECT COUNT(*) FROM T"));
        count.execute(transaction);
        if (!count.fetch())
            return QStringLiteral("no count");
        *rows = count.getInt64(0).value_or(-1);
        count.close();
        transaction.commit();
        attachment.detach();
        return {};
    } catch (const fb::FbError& error) {
        return error.message();
    }
}

// Runs one request through the server in this process; the error text, empty on success.
QString runHere(const fb::ParameterBlock& request)
{
    ServiceRunner runner;
    QSignalSpy finished(&runner, &ServiceRunner::finished);
    if (!runner.start({TestServer::host(), TestServer::user(), TestServer::password()}, request))
        return QStringLiteral("not started");
    if (!finished.wait(120000))
        return QStringLiteral("the run did not end");
    if (finished.first().at(0).value<ServiceRunner::Outcome>() != ServiceRunner::Outcome::Completed)
        return finished.first().at(1).toString();
    return {};
}

// The database files the server has open now.
QStringList serverDatabases()
{
    fb::Service service = fb::Service::attach(TestServer::host(), TestServer::user(), TestServer::password());
    const QByteArray answer = service.query(QByteArray(1, char(isc_info_svc_svr_db_info)));
    QStringList names;
    if (answer.isEmpty() || answer[0] != char(isc_info_svc_svr_db_info))
        return names;
    for (qsizetype at = 1; at < answer.size();) {
        const char item = answer[at++];
        if (item == char(isc_spb_num_att) || item == char(isc_spb_num_db)) {
            at += 4;
        } else if (item == char(isc_spb_dbname) && at + 2 <= answer.size()) {
            const int length = uchar(answer[at]) | uchar(answer[at + 1]) << 8;
            names << QString::fromUtf8(answer.mid(at + 2, length));
            at += 2 + length;
        } else {
            break;
        }
    }
    return names;
}

// A killed client's service may still run on the server: waits until the server has had none
// of the files in `folders` open for a while, so that nothing it writes appears later.
bool waitUntilTheServerLeaves(const QStringList& folders)
{
    int quietLooks = 0;
    for (int look = 0; look < 600 && quietLooks < 2; ++look) {
        const QStringList open = serverDatabases();
        const bool ours = std::any_of(open.begin(), open.end(), [&](const QString& name) {
            return std::any_of(folders.begin(), folders.end(),
                               [&](const QString& folder) { return name.startsWith(folder + QLatin1Char('/')); });
        });
        quietLooks = ours ? 0 : quietLooks + 1;
        QTest::qWait(200);
    }
    return quietLooks >= 2;
}

mode_t modeOf(const QString& path)
{
    struct stat status {};
    return ::stat(QFile::encodeName(path).constData(), &status) == 0 ? status.st_mode & 07777 : mode_t(0);
}

QByteArray readAll(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Puts `bytes` into the file at `path`, keeping its inode, mode and owner.
bool overwrite(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly | QIODevice::Truncate) && file.write(bytes) == bytes.size();
}

// Files and folders beside `target` whose names start with its own, the target aside.
QStringList besideTarget(const QString& target)
{
    const QFileInfo file(target);
    QStringList found;
    const QStringList names = file.dir().entryList({file.fileName() + QStringLiteral(".*")},
                                                   QDir::Files | QDir::Dirs | QDir::NoDotAndDotDot | QDir::Hidden);
    for (const QString& name : names)
        found << file.dir().filePath(name);
    return found;
}

// Why something beside a target could be read by others, or nothing: a file holding data with
// rights for the group or others, or a folder that others may enter.
QString readableByOthers(const QString& path)
{
    const QFileInfo entry(path);
    const bool empty = entry.isFile() && entry.size() == 0;
    if (empty || (modeOf(path) & 077) == 0)
        return {};
    return QStringLiteral("%1 has mode %2").arg(path).arg(modeOf(path), 0, 8);
}

} // namespace

class KilledRunsTest : public QObject {
    Q_OBJECT
private:
    // The clients killed here are served by a server of the test's own.
    testsupport::PrivateServer m_server;
    QTemporaryDir m_home; // the data folder, with the list of staged runs
    QTemporaryDir m_folder;
    std::unique_ptr<TempDatabase> m_old;
    std::unique_ptr<TempDatabase> m_new;
    QByteArray m_oldDatabase; // the target database before every restore
    QByteArray m_oldBackup; // the target backup file before every backup
    QString m_newBackup;
    qint64 m_backupMilliseconds = 0;
    qint64 m_restoreMilliseconds = 0;
    QRandomGenerator m_random;

    // The child that runs one backup or restore as the windows do; killed at `after` ms unless it
    // ended before (never when negative). Its output, for messages.
    QString runChild(const QString& operation, const QString& source, const QString& target, qint64 after,
                     qint64* took = nullptr)
    {
        QProcess child;
        child.setProcessChannelMode(QProcess::MergedChannels);
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("ISC_USER"), TestServer::user());
        environment.insert(QStringLiteral("ISC_PASSWORD"), TestServer::password());
        child.setProcessEnvironment(environment);
        QElapsedTimer timer;
        timer.start();
        child.start(QStringLiteral(ORV_SERVICE_CHILD), {operation, QStringLiteral("wait"), source, target});
        if (!child.waitForStarted(60000))
            return QStringLiteral("the child did not start");
        if (after >= 0 && !child.waitForFinished(int(after)))
            child.kill();
        child.waitForFinished(120000);
        if (took)
            *took = timer.elapsed();
        return QString::fromLocal8Bit(child.readAll());
    }

    QString checkBackupFile(const QString& backup, qint64* rows)
    {
        const QString scratch = m_folder.filePath(QStringLiteral("check.fdb"));
        const QString error = runHere(RestoreRequest({backup}, scratch, {.replaceExisting = true}, false));
        return error.isEmpty() ? rowCount(scratch, rows) : error;
    }

private slots:
    void initTestCase()
    {
        qputenv("ORVANDALE_HOME", QFile::encodeName(m_home.path()));
        const QString serverProblem = m_server.start();
        QVERIFY2(serverProblem.isEmpty(), qPrintable(serverProblem));
        if (!TestServer::configured())
            return;
        m_old = std::make_unique<TempDatabase>(tableOf(OldRows));
        m_new = std::make_unique<TempDatabase>(tableOf(NewRows));
        QVERIFY2(m_old->isValid(), qPrintable(m_old->errorText()));
        QVERIFY2(m_new->isValid(), qPrintable(m_new->errorText()));
        m_oldDatabase = readAll(m_old->path());
        // Whole runs first: the backups the rounds start from and restore, and how long a run
        // takes, within which the rounds pick their moments.
        const QString oldBackup = m_folder.filePath(QStringLiteral("old.fbk"));
        m_newBackup = m_folder.filePath(QStringLiteral("new.fbk"));
        QString output = runChild(QStringLiteral("backup"), TestServer::connectionString(m_old->path()), oldBackup, -1);
        QVERIFY2(QFileInfo(oldBackup).size() > 0, qPrintable(output));
        output = runChild(QStringLiteral("backup"), TestServer::connectionString(m_new->path()), m_newBackup, -1,
                          &m_backupMilliseconds);
        QVERIFY2(QFileInfo(m_newBackup).size() > 0, qPrintable(output));
        m_oldBackup = readAll(oldBackup);
        const QString restored = m_folder.filePath(QStringLiteral("timed.fdb"));
        output = runChild(QStringLiteral("restore"), m_newBackup, TestServer::connectionString(restored), -1,
                          &m_restoreMilliseconds);
        qint64 rows = 0;
        QCOMPARE(rowCount(restored, &rows), QString());
        QCOMPARE(rows, NewRows);

        const QByteArray seed = qgetenv("ORV_KILL_SEED");
        const quint32 chosen = seed.isEmpty() ? QRandomGenerator::global()->generate() : seed.toUInt();
        m_random.seed(chosen);
        qInfo("kill moments from seed %u (ORV_KILL_SEED=%u repeats them); a whole backup took %lld ms, "
              "a restore %lld ms", chosen, chosen, m_backupMilliseconds, m_restoreMilliseconds);
    }

    void killedRunsLeaveTheOldOrTheNewFileWhole_data()
    {
        QTest::addColumn<bool>("backup");
        for (int round = 0; round < Rounds; ++round) {
            const bool backup = round % 2 == 0;
            QTest::addRow("round %d, %s", round, backup ? "backup" : "restore") << backup;
        }
    }
    void killedRunsLeaveTheOldOrTheNewFileWhole()
    {
        ORV_REQUIRE_SERVER();
        QFETCH(bool, backup);
        const QString target = m_folder.filePath(backup ? QStringLiteral("target \"it's\".fbk")
                                                        : QStringLiteral("target \"it's\".fdb"));
        // The first round makes the old file; every round starts from its contents.
        const uint owner = ::geteuid() == 0 ? OtherOwner : ::geteuid();
        const bool first = !QFileInfo::exists(target);
        QVERIFY(overwrite(target, backup ? m_oldBackup : m_oldDatabase));
        if (first) {
            QVERIFY(::chmod(QFile::encodeName(target).constData(), 0600) == 0);
            if (::geteuid() == 0)
                QVERIFY(::chown(QFile::encodeName(target).constData(), OtherOwner, OtherOwner) == 0);
        }
        const qint64 whole = backup ? m_backupMilliseconds : m_restoreMilliseconds;
        const qint64 moment = m_random.bounded(whole + whole / 4 + 1);
        const QString output =
            backup ? runChild(QStringLiteral("backup"), TestServer::connectionString(m_new->path()), target, moment)
                   : runChild(QStringLiteral("restore"), m_newBackup, TestServer::connectionString(target), moment);
        const QString context = QStringLiteral("killed after %1 ms: %2").arg(moment).arg(output);

        // The old file or the new one, whole, with the old file's mode and owner.
        qint64 rows = 0;
        const QString error = backup ? checkBackupFile(target, &rows) : rowCount(target, &rows);
        QVERIFY2(error.isEmpty(), qPrintable(error + QLatin1Char('\n') + context));
        QVERIFY2(rows == OldRows || rows == NewRows, qPrintable(QString::number(rows) + QLatin1Char('\n') + context));
        QCOMPARE(modeOf(target), mode_t(0600));
        QCOMPARE(QFileInfo(target).ownerId(), owner);
        // Nothing beside it that holds data can be read by others.
        for (const QString& entry : besideTarget(target))
            QVERIFY2(readableByOthers(entry).isEmpty(), qPrintable(readableByOthers(entry) + QLatin1Char('\n') + context));

        // The next run removes what the killed one left, and says so.
        QVERIFY2(waitUntilTheServerLeaves({m_folder.path(), m_new->folder()}), "the server kept the files open");
        const QStringList leftovers = TargetRunLock::LeftoversOf(target);
        {
            const StagedTarget next(backup ? StagedTarget::Kind::BackupFile : StagedTarget::Kind::Database,
                                    ServiceEndpoint{TestServer::host(), {}, {}, {}}, target, true);
            const QString notes = next.leftoverNotes().join(QLatin1Char('\n'));
            for (const QString& leftover : leftovers)
                QVERIFY2(notes.contains(leftover), qPrintable(notes + QLatin1Char('\n') + context));
            QVERIFY2(TargetRunLock::LeftoversOf(target).isEmpty(),
                     qPrintable(TargetRunLock::LeftoversOf(target).join(QLatin1Char(' '))));
        }
        QVERIFY2(besideTarget(target).isEmpty(), qPrintable(besideTarget(target).join(QLatin1Char(' '))));
        QVERIFY(QFileInfo::exists(target));
    }

    // A restore killed the moment its database file appears (the engine makes it readable by its
    // group) leaves nothing that others can read: the file is in a folder nobody else may enter.
    void aRestoreKilledAsItsFileAppearsLeavesNothingReadable()
    {
        ORV_REQUIRE_SERVER();
        const QString target = m_folder.filePath(QStringLiteral("appearing.fdb"));
        const auto appeared = [&target] {
            for (const QString& entry : besideTarget(target)) {
                const QFileInfo info(entry);
                if (info.isDir() ? !QDir(entry).entryList(QDir::Files | QDir::Hidden).isEmpty()
                                 : entry.contains(QLatin1String(".partial-")))
                    return true;
            }
            return false;
        };
        QProcess child;
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("ISC_USER"), TestServer::user());
        environment.insert(QStringLiteral("ISC_PASSWORD"), TestServer::password());
        child.setProcessEnvironment(environment);
        child.setProcessChannelMode(QProcess::MergedChannels);
        child.start(QStringLiteral(ORV_SERVICE_CHILD), {QStringLiteral("restore"), QStringLiteral("wait"), m_newBackup,
                                                        TestServer::connectionString(target)});
        QVERIFY(child.waitForStarted(60000));
        QVERIFY(QTest::qWaitFor([&] { return appeared() || child.state() == QProcess::NotRunning; }, 60000));
        child.kill();
        child.waitForFinished(60000);
        QVERIFY2(appeared(), child.readAll().constData());
        for (const QString& entry : besideTarget(target))
            QVERIFY2(readableByOthers(entry).isEmpty(), qPrintable(readableByOthers(entry)));
        QVERIFY2(waitUntilTheServerLeaves({m_folder.path()}), "the server kept the files open");
        {
            // The next run removes what the killed one left.
            const StagedTarget next(StagedTarget::Kind::Database, ServiceEndpoint{TestServer::host(), {}, {}, {}}, target, true);
        }
        QVERIFY2(besideTarget(target).isEmpty(), qPrintable(besideTarget(target).join(QLatin1Char(' '))));
    }
};

QTEST_GUILESS_MAIN(KilledRunsTest)
#include "tst_killedruns.moc"

// Backups and restores through a Firebird server of this machine that runs as a user of its own,
// as Debian's service runs as "firebird": a server that cannot open what only the program's user
// may. The staged file is made where that server can write it and nobody else can look, and
// takes the target's name, mode and owner when whole. The test starts that server itself
// (tools/test-server as that user), which only a privileged process can do.
#include "tools/ServiceRequests.h"
#include "tools/ServiceRunner.h"
#include "tools/StagedTarget.h"

#include "kito/FileReplacement.h"

#include "fb/Attachment.h"
#include "fb/FbError.h"
#include "fb/Statement.h"
#include "fb/Transaction.h"

#include "support/TempDatabase.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QtTest>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <pwd.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

using namespace tools;
using testsupport::TempDatabase;

namespace {

constexpr char ServerUser[] = "firebird";
constexpr uid_t OtherOwner = 65534;
// The unprivileged user the program runs as, where a test needs one.
constexpr uid_t ProgramUser = 65534;
constexpr qint64 Rows = 500;

// A port nobody listens on now.
int freePort()
{
    const int probe = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address {};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof address;
    int port = 0;
    if (probe >= 0 && ::bind(probe, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0
        && ::getsockname(probe, reinterpret_cast<sockaddr*>(&address), &length) == 0)
        port = ntohs(address.sin_port);
    if (probe >= 0)
        ::close(probe);
    return port;
}

struct stat statOf(const QString& path)
{
    struct stat status {};
    ::stat(QFile::encodeName(path).constData(), &status);
    return status;
}

bool giveTo(const QString& path, uid_t user, gid_t group, mode_t mode)
{
    const QByteArray name = QFile::encodeName(path);
    return ::chown(name.constData(), user, group) == 0 && ::chmod(name.constData(), mode) == 0;
}

} // namespace

class ServerUserTest : public QObject {
    Q_OBJECT
private:
    QTemporaryDir m_home; // the data folder, with the list of staged runs
    QTemporaryDir m_state;
    QTemporaryDir m_folder; // the server's and the program's: the databases and backups
    std::unique_ptr<TempDatabase> m_source;
    ServiceLogin m_login;
    uid_t m_serverUid = 0;
    gid_t m_serverGid = 0;
    QString m_database; // the source database, the server's own file

    QStringList serverLogin() const
    {
        return {QStringLiteral("user_name=") + m_login.user, QStringLiteral("password=") + m_login.password};
    }

    // The rows of T through the server; -1 with the error as a warning.
    qint64 rowsThroughServer(const QString& path) const
    {
        try {
            fb::Attachment attachment = fb::Attachment::attach(m_login.host + QLatin1Char(':') + path, serverLogin());
            fb::Transaction transaction(attachment);
            transaction.start();
            fb::Statement count(attachment);
            count.prepare(transaction, QStringLiteral("SELECT COUNT(*) FROM T"));
            count.execute(transaction);
            const qint64 rows = count.fetch() ? count.getInt64(0).value_or(-1) : -1;
            count.close();
            transaction.commit();
            return rows;
        } catch (const fb::FbError& error) {
            qWarning("%s", qPrintable(error.message()));
            return -1;
        }
    }

    struct Run {
        ServiceRunner::Outcome outcome = ServiceRunner::Outcome::Failed;
        QString message;
        // The rights of the staging folder whenever the run said something, while it was there.
        QList<struct stat> folders;
    };

    Run runStaged(StagedTarget::Kind kind, const QString& source, const QString& target)
    {
        const bool backup = kind == StagedTarget::Kind::BackupFile;
        const StagedTarget staged(kind, ServiceEndpoint{m_login.host, {}, {}, {}}, target, true, {source});
        const fb::ParameterBlock request =
            backup ? BackupRequest(source, staged.writtenPath(), {}, true)
                   : RestoreRequest({source}, staged.writtenPath(), RestoreOptions{.replaceExisting = true}.intoNewFile(), true);
        ServiceRunner runner;
        Run run;
        QObject::connect(&runner, &ServiceRunner::lineRead, [&](const QString&) {
            if (const struct stat folder = statOf(staged.stagingFolder()); folder.st_ino != 0)
                run.folders << folder;
        });
        QSignalSpy finished(&runner, &ServiceRunner::finished);
        if (!runner.start(m_login, request, nullptr, staged) || !finished.wait(120000)) {
            run.message = QStringLiteral("the run did not start or end");
            return run;
        }
        run.outcome = finished.first().at(0).value<ServiceRunner::Outcome>();
        run.message = finished.first().at(1).toString();
        return run;
    }

private slots:
    void initTestCase()
    {
        qputenv("ORVANDALE_HOME", QFile::encodeName(m_home.path()));
        if (::geteuid() != 0)
            QSKIP("only a privileged process can start a server as another user");
        const passwd* user = ::getpwnam(ServerUser);
        if (!user)
            QSKIP("there is no user \"firebird\" to run the server as");
        m_serverUid = user->pw_uid;
        m_serverGid = user->pw_gid;
        const int port = freePort();
        QVERIFY(port > 0);
        // The server's state folder is its own.
        QVERIFY(giveTo(m_state.path(), m_serverUid, m_serverGid, 0700));
        QProcess start;
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("ORV_TEST_PORT"), QString::number(port));
        environment.insert(QStringLiteral("ORV_TEST_SERVER_USER"), QString::fromLatin1(ServerUser));
        start.setProcessEnvironment(environment);
        start.start(QStringLiteral(ORV_TEST_SERVER_SCRIPT), {QStringLiteral("start"), m_state.filePath(QStringLiteral("server"))});
        QVERIFY(start.waitForFinished(120000));
        const QString output = QString::fromLocal8Bit(start.readAllStandardOutput());
        QVERIFY2(start.exitCode() == 0, qPrintable(output + QString::fromLocal8Bit(start.readAllStandardError())));
        for (const QString& line : output.split(QLatin1Char('\n'))) {
            if (line.startsWith(QLatin1String("export ORV_TEST_SERVER=")))
                m_login.host = line.section(QLatin1Char('='), 1);
            else if (line.startsWith(QLatin1String("export ORV_TEST_PASSWORD=")))
                m_login.password = line.section(QLatin1Char('='), 1);
        }
        m_login.user = QStringLiteral("SYSDBA");
        QVERIFY2(!m_login.host.isEmpty() && !m_login.password.isEmpty(), qPrintable(output));

        // The folder of the databases and backups is the server's, as a service's data folder is.
        QVERIFY(giveTo(m_folder.path(), m_serverUid, m_serverGid, 0770));
        m_source = std::make_unique<TempDatabase>(QStringLiteral(
            "CREATE TABLE T (ID INTEGER, S VARCHAR(100));\n"
            "SET TERM ^;\nEXECUTE BLOCK AS DECLARE I INTEGER = 0; BEGIN WHILE (I < %1) DO BEGIN "
            "INSERT INTO T VALUES (:I, 'row'); I = I + 1; END END^\nSET TERM ;^\nCOMMIT;\n").arg(Rows));
        QVERIFY2(m_source->isValid(), qPrintable(m_source->errorText()));
        m_database = m_folder.filePath(QStringLiteral("db.fdb"));
        QVERIFY(QFile::copy(m_source->path(), m_database));
        QVERIFY(giveTo(m_database, m_serverUid, m_serverGid, 0660));
        QCOMPARE(rowsThroughServer(m_database), Rows);
    }

    void cleanupTestCase()
    {
        if (m_login.host.isEmpty())
            return;
        QProcess stop;
        stop.start(QStringLiteral(ORV_TEST_SERVER_SCRIPT), {QStringLiteral("stop"), m_state.filePath(QStringLiteral("server"))});
        stop.waitForFinished(60000);
    }

    // The staged file goes into a folder that the server's user owns and nobody else may enter.
    void theStagingFolderIsTheServers()
    {
        const QString target = m_folder.filePath(QStringLiteral("prepared.fbk"));
        StagedTarget staged(StagedTarget::Kind::BackupFile, ServiceEndpoint{m_login.host, {}, {}, {}}, target, true);
        QCOMPARE(staged.prepare(), QString());
        const struct stat folder = statOf(staged.stagingFolder());
        QCOMPARE(folder.st_uid, m_serverUid);
        QCOMPARE(folder.st_mode & 07777, mode_t(0700));
        QCOMPARE(QFileInfo(staged.writtenPath()).absolutePath(), staged.stagingFolder());
        QVERIFY(!staged.settle(false, m_login).failed);
        QVERIFY(!QFileInfo::exists(staged.stagingFolder()));
    }

    // The server writes the backup in a folder beside the target that only it (and a privileged
    // process) may enter; the whole backup then takes the target's name, with the old file's
    // mode and owner, or this user's with a new file's mode.
    void backupsThroughTheServer_data()
    {
        QTest::addColumn<bool>("existing");
        QTest::newRow("over another user's backup") << true;
        QTest::newRow("a new backup file") << false;
    }
    void backupsThroughTheServer()
    {
        QFETCH(bool, existing);
        const QString target = m_folder.filePath(existing ? QStringLiteral("old \"it's\".fbk") : QStringLiteral("new.fbk"));
        if (existing) {
            QFile old(target);
            QVERIFY(old.open(QIODevice::WriteOnly) && old.write("an older backup") > 0);
            old.close();
            QVERIFY(giveTo(target, OtherOwner, OtherOwner, 0640));
        }
        const Run run = runStaged(StagedTarget::Kind::BackupFile, m_database, target);
        QVERIFY2(run.outcome == ServiceRunner::Outcome::Completed, qPrintable(run.message));
        for (const struct stat& folder : run.folders) {
            QCOMPARE(folder.st_uid, m_serverUid);
            QCOMPARE(folder.st_mode & 07777, mode_t(0700));
        }
        const struct stat written = statOf(target);
        QCOMPARE(written.st_uid, existing ? OtherOwner : ::geteuid());
        QCOMPARE(written.st_mode & 07777, existing ? mode_t(0640) : kito::NewFileMode());
        QCOMPARE(QDir(m_folder.path()).entryList({QFileInfo(target).fileName() + QStringLiteral(".*")},
                                                 QDir::Files | QDir::Dirs | QDir::Hidden),
                 QStringList());

        // A whole backup: restored through the embedded engine, it has every row.
        QTemporaryDir check;
        const QString restored = check.filePath(QStringLiteral("check.fdb"));
        QString output;
        QString error;
        QProcess gbak;
        gbak.start(QStringLiteral("gbak"), {QStringLiteral("-c"), QStringLiteral("-user"), QStringLiteral("SYSDBA"), target, restored});
        QVERIFY(gbak.waitForFinished(120000));
        QVERIFY2(gbak.exitCode() == 0, gbak.readAllStandardError().constData());
        TempDatabase::runIsql({QStringLiteral("-q"), QStringLiteral("-user"), QStringLiteral("SYSDBA"), restored},
                              QStringLiteral("SET LIST ON; SELECT COUNT(*) AS C FROM T;"), &output, &error);
        QVERIFY2(output.simplified() == QStringLiteral("C %1").arg(Rows), qPrintable(output + error));
    }

    // A program that runs unprivileged cannot give the server's file another's owner or mode: as
    // gbak, it replaces only a target that the server's user may write. Another user's backup
    // that neither may write is refused before anything runs and stays as it was, with its mode.
    void anUnprivilegedBackupLeavesAFileTheServerMayNotWrite_data()
    {
        QTest::addColumn<bool>("serversFile");
        QTest::newRow("another user's backup") << false;
        QTest::newRow("the server's own backup") << true;
    }
    void anUnprivilegedBackupLeavesAFileTheServerMayNotWrite()
    {
        QFETCH(bool, serversFile);
        const QString setpriv = QStandardPaths::findExecutable(QStringLiteral("setpriv"));
        if (setpriv.isEmpty())
            QSKIP("setpriv (util-linux) is missing: the program cannot run as another user");
        // The program's user shares the server's group, and so its folder.
        const QString home = m_folder.filePath(serversFile ? QStringLiteral("home 2") : QStringLiteral("home 1"));
        QVERIFY(QDir().mkpath(home));
        QVERIFY(giveTo(home, ProgramUser, m_serverGid, 0700));
        const QString target = m_folder.filePath(serversFile ? QStringLiteral("server's.fbk") : QStringLiteral("daemon's.fbk"));
        {
            QFile old(target);
            QVERIFY(old.open(QIODevice::WriteOnly) && old.write("an older backup") > 0);
        }
        QVERIFY(giveTo(target, serversFile ? m_serverUid : uid_t(1), m_serverGid, 0640));

        QProcess child;
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("ORVANDALE_HOME"), home);
        environment.insert(QStringLiteral("ISC_PASSWORD"), m_login.password);
        child.setProcessEnvironment(environment);
        child.start(setpriv, {QStringLiteral("--reuid=%1").arg(ProgramUser), QStringLiteral("--regid=%1").arg(ProgramUser),
                              QStringLiteral("--groups=%1").arg(m_serverGid), QStringLiteral("--"),
                              QStringLiteral(ORV_SERVICE_CHILD), QStringLiteral("backup"), QStringLiteral("wait"),
                              m_login.host + QLatin1Char(':') + m_database, target});
        QVERIFY(child.waitForFinished(120000));
        const QString said = QString::fromLocal8Bit(child.readAllStandardError());
        const struct stat after = statOf(target);
        if (serversFile) {
            QVERIFY2(child.exitCode() == 0, qPrintable(said));
            QCOMPARE(after.st_uid, m_serverUid);
        } else {
            QVERIFY2(child.exitCode() == 3 && said.contains(QLatin1String("may not write it")), qPrintable(said));
            QFile kept(target);
            QVERIFY(kept.open(QIODevice::ReadOnly));
            QCOMPARE(kept.readAll(), QByteArray("an older backup"));
            QCOMPARE(after.st_uid, uid_t(1));
            QCOMPARE(after.st_mode & 07777, mode_t(0640));
        }
        QCOMPARE(QDir(m_folder.path()).entryList({QFileInfo(target).fileName() + QStringLiteral(".*")},
                                                 QDir::Files | QDir::Dirs | QDir::Hidden),
                 QStringList());
    }

    // A restore through that server replaces the server's database with one that keeps its owner
    // and mode, so that the server can still open it.
    void restoreThroughTheServerKeepsItsDatabase()
    {
        const QString backup = m_folder.filePath(QStringLiteral("for restore.fbk"));
        Run run = runStaged(StagedTarget::Kind::BackupFile, m_database, backup);
        QVERIFY2(run.outcome == ServiceRunner::Outcome::Completed, qPrintable(run.message));
        const QString target = m_folder.filePath(QStringLiteral("restored.fdb"));
        QVERIFY(QFile::copy(m_database, target));
        QVERIFY(giveTo(target, m_serverUid, m_serverGid, 0640));
        run = runStaged(StagedTarget::Kind::Database, backup, target);
        QVERIFY2(run.outcome == ServiceRunner::Outcome::Completed, qPrintable(run.message));
        for (const struct stat& folder : run.folders)
            QCOMPARE(folder.st_uid, m_serverUid);
        QCOMPARE(statOf(target).st_uid, m_serverUid);
        QCOMPARE(statOf(target).st_mode & 07777, mode_t(0640));
        QCOMPARE(rowsThroughServer(target), Rows);
    }
};

QTEST_GUILESS_MAIN(ServerUserTest)
#include "tst_serveruser.moc"

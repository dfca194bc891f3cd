/*
 * Runs SingleInstance against real local sockets and folders to check who becomes the first
 * instance, where its socket is made and how a later start passes on its command line.
 * CheckSingleInstance answers true after a handover, but false both for the first instance and
 * when no guard could be set up, so the tests also read isFirstInstance and warning to tell those
 * two apart. Tests that need a particular folder redirect XDG_RUNTIME_DIR and TMPDIR, which belong
 * to the whole process and so must be restored before the next test.
 */
#include "kito/ui/SingleInstance.h"

#include <QDir>
#include <QEventLoop>
#include <QFile>
#include <QLocalSocket>
#include <QPointer>
#include <QTemporaryDir>
#include <QThread>
#include <QTimer>
#include <QUuid>
#include <QtTest>

#include <optional>
#include <sys/stat.h>
#include <unistd.h>

using kito::SingleInstance;

class SingleInstanceTest : public QObject {
    Q_OBJECT
private slots:
    void namesDependOnDataFolder();
    void firstInstanceListens();
    void staleSocketFileIsRemoved();
    void differentNamesDoNotInterfere();
    void socketLivesInAFolderClosedToOthers_data();
    void socketLivesInAFolderClosedToOthers();
    void untrustedFolderStartsWithoutTheGuard_data();
    void untrustedFolderStartsWithoutTheGuard();
    void handedOverCommandLineArrivesAfterTheSocketIsDone();
};

namespace {

QString uniqueName()
{
    // Id128 gives 32 hex digits without braces or dashes. The first 12 make a 20-character name
    // that parallel or repeated runs will not share.
    return QStringLiteral("orvtest-") + QUuid::createUuid().toString(QUuid::Id128).left(12);
}

// Sets an environment variable (or removes it, for nothing) and puts it back when it goes.
class EnvironmentGuard {
public:
    // Only the pointer is kept, so the name must outlive the guard; a string literal does.
    EnvironmentGuard(const char* name, const std::optional<QString>& value) : m_name(name)
    {
        // A variable set to an empty text is remembered as such, apart from one that was not set,
        // so each comes back as it was.
        if (qEnvironmentVariableIsSet(name))
            m_old = qEnvironmentVariable(name);
        if (value)
            qputenv(name, QFile::encodeName(*value));
        else
            qunsetenv(name);
    }
    ~EnvironmentGuard()
    {
        if (m_old)
            qputenv(m_name, QFile::encodeName(*m_old));
        else
            qunsetenv(m_name);
    }

private:
    const char* m_name;
    std::optional<QString> m_old;
};

int modeOf(const QString& path)
{
    struct stat info {};
    // lstat looks at a link itself, not at its target. The mask drops the file type, so a folder's
    // 040700 becomes 0700; -1 means the call failed and matches no mode.
    return ::lstat(QFile::encodeName(path).constData(), &info) == 0 ? int(info.st_mode & 07777) : -1;
}

// A later start, handing its command line over from its own thread (as another process would,
// blocking until the first instance answers).
class LaterStart : public QThread {
public:
    LaterStart(const QString& name, const QStringList& arguments) : m_name(name), m_arguments(arguments) {}
    // Written by the thread without a lock, so read it only after wait() has returned.
    bool handedOver = false;

protected:
    void run() override
    {
        // Made inside run() so that the object belongs to this thread, and it is gone before the
        // thread ends.
        SingleInstance later;
        handedOver = later.CheckSingleInstance(m_name, m_arguments);
    }

private:
    QString m_name;
    QStringList m_arguments;
};

} // namespace

void SingleInstanceTest::namesDependOnDataFolder()
{
    const QString a = SingleInstance::socketName(QStringLiteral("Orvandale"), QStringLiteral("/tmp/a"));
    // A trailing slash must not matter, or one data folder could get two first instances.
    QCOMPARE(a, SingleInstance::socketName(QStringLiteral("Orvandale"), QStringLiteral("/tmp/a/")));
    QVERIFY(a != SingleInstance::socketName(QStringLiteral("Orvandale"), QStringLiteral("/tmp/b")));
    QVERIFY(a.startsWith(QStringLiteral("Orvandale-")));
}

void SingleInstanceTest::firstInstanceListens()
{
    const QString name = uniqueName();
    SingleInstance guard;
    QVERIFY(!guard.CheckSingleInstance(name));
    QVERIFY(guard.isFirstInstance());
    QLocalSocket socket;
    socket.connectToServer(guard.serverPath());
    // The system completes the connection from the listening queue, so the guard's side needs no
    // running event loop here. The time is an upper limit, not a pause.
    QVERIFY(socket.waitForConnected(30000));
}

void SingleInstanceTest::staleSocketFileIsRemoved()
{
    const QString name = uniqueName();
    // The file must lie exactly where the guard will listen, or nothing stale would be in its way;
    // the serverPath comparison below confirms that it did.
    const QString path = QDir(SingleInstance::privateFolder().value()).filePath(name);
    {
        QFile stale(path);
        QVERIFY(stale.open(QIODevice::WriteOnly));
    }
    SingleInstance guard;
    QVERIFY(!guard.CheckSingleInstance(name));
    QVERIFY(guard.isFirstInstance());
    QCOMPARE(guard.serverPath(), path);
    QVERIFY(guard.warning().isEmpty());
}

void SingleInstanceTest::differentNamesDoNotInterfere()
{
    SingleInstance first;
    SingleInstance second;
    QVERIFY(!first.CheckSingleInstance(uniqueName()));
    // Both guards live at once in the same folder, so only the names keep them apart.
    QVERIFY(!second.CheckSingleInstance(uniqueName()));
    QVERIFY(first.isFirstInstance() && second.isFirstInstance());
}

void SingleInstanceTest::socketLivesInAFolderClosedToOthers_data()
{
    // The column names and types must match the QFETCH lines of the test. A runtime folder with
    // mode 0777 is passed over for the one under TMPDIR, just like a missing one.
    QTest::addColumn<int>("runtimeMode"); // -1: no runtime folder set
    QTest::addColumn<bool>("inRuntimeFolder");
    QTest::newRow("runtime folder") << 0700 << true;
    QTest::newRow("no runtime folder") << -1 << false;
    QTest::newRow("runtime folder open to others") << 0777 << false;
}

void SingleInstanceTest::socketLivesInAFolderClosedToOthers()
{
    QFETCH(int, runtimeMode);
    QFETCH(bool, inRuntimeFolder);
    QTemporaryDir runtime;
    QTemporaryDir temporary;
    if (runtimeMode >= 0)
        QVERIFY(::chmod(QFile::encodeName(runtime.path()).constData(), mode_t(runtimeMode)) == 0);
    // Declared after the temporary folders, which are thus still made under the original TMPDIR,
    // and destroyed before them, so the variables never name a removed folder.
    EnvironmentGuard runtimeVariable("XDG_RUNTIME_DIR",
                                     runtimeMode >= 0 ? std::optional(runtime.path()) : std::nullopt);
    EnvironmentGuard temporaryVariable("TMPDIR", temporary.path());

    SingleInstance guard;
    QVERIFY(!guard.CheckSingleInstance(uniqueName()));
    QVERIFY(guard.isFirstInstance());
    const QString folder = QFileInfo(guard.serverPath()).path();
    if (inRuntimeFolder) {
        QCOMPARE(folder, runtime.path());
    } else {
        // For user id 1000 the folder is orvandale-1000 under TMPDIR. It did not exist before, so
        // its mode shows how SingleInstance creates it.
        QCOMPARE(folder, QDir(temporary.path()).filePath(QStringLiteral("orvandale-%1").arg(::getuid())));
        QCOMPARE(modeOf(folder), 0700);
    }
}

void SingleInstanceTest::untrustedFolderStartsWithoutTheGuard_data()
{
    QTest::addColumn<int>("mode");
    QTest::addColumn<int>("owner");
    QTest::newRow("folder open to others") << 0777 << int(::getuid());
    // Mode and owner are not used for this row: the test picks the link by the row's name, so
    // renaming the row changes what is tested.
    QTest::newRow("link to a folder") << 0700 << int(::getuid());
    // Only root may give a folder to another user, so other users do not get this row.
    if (::getuid() == 0)
        QTest::newRow("folder of another user") << 0700 << 65534;
}

void SingleInstanceTest::untrustedFolderStartsWithoutTheGuard()
{
    QFETCH(int, mode);
    QFETCH(int, owner);
    QTemporaryDir temporary;
    EnvironmentGuard runtimeVariable("XDG_RUNTIME_DIR", std::nullopt);
    EnvironmentGuard temporaryVariable("TMPDIR", temporary.path());
    // Someone made the predictable folder before us.
    const QString folder = QDir(temporary.path()).filePath(QStringLiteral("orvandale-%1").arg(::getuid()));
    if (QByteArray(QTest::currentDataTag()) == "link to a folder") {
        QVERIFY(QDir(temporary.path()).mkdir(QStringLiteral("elsewhere")));
        QVERIFY(QFile::link(temporary.filePath(QStringLiteral("elsewhere")), folder));
    } else {
        QVERIFY(QDir(temporary.path()).mkdir(QFileInfo(folder).fileName()));
        // mkdir is subject to the umask; chmod sets the exact mode. In the chown below, a group of
        // -1 leaves the group alone.
        QVERIFY(::chmod(QFile::encodeName(folder).constData(), mode_t(mode)) == 0);
        QVERIFY(::chown(QFile::encodeName(folder).constData(), uid_t(owner), gid_t(-1)) == 0);
    }

    const kito::Result<QString> found = SingleInstance::privateFolder();
    const QString problem = found.errorMessage();
    QVERIFY(found.valueOr(QString()).isEmpty());
    QVERIFY(problem.contains(folder));
    SingleInstance guard;
    QVERIFY(!guard.CheckSingleInstance(uniqueName(), {QStringLiteral("/data/secret.fdb")}));
    // Neither handed over nor first: the program goes on without listening, and the warning names
    // the folder.
    QVERIFY(!guard.isFirstInstance());
    QVERIFY(guard.warning().contains(folder));
    // QDir::System makes the listing include sockets; without it one left in the folder would go
    // unnoticed. For the link row this looks into the target.
    QCOMPARE(QDir(folder).entryList(QDir::NoDotAndDotDot | QDir::AllEntries | QDir::System), QStringList());
}

void SingleInstanceTest::handedOverCommandLineArrivesAfterTheSocketIsDone()
{
    const QString name = uniqueName();
    SingleInstance first;
    QVERIFY(!first.CheckSingleInstance(name));

    QStringList received;
    // Starts as true so that the last check fails if the handler never ran.
    bool socketOpen = true;
    connect(&first, &SingleInstance::argumentsReceived, this, [&](const QStringList& arguments) {
        received = arguments;
        socketOpen = false;
        // Looks at the sockets before the nested loop runs, so it sees their state at the moment
        // of the signal.
        for (QLocalSocket* socket : first.findChildren<QLocalSocket*>())
            socketOpen = socketOpen || socket->state() != QLocalSocket::UnconnectedState;
        // Acting on a command line may wait for things (connecting, a dialog), running events
        // meanwhile; the later start ends during it.
        QEventLoop loop;
        QTimer::singleShot(300, &loop, &QEventLoop::quit);
        loop.exec();
    });

    LaterStart later(name, {QStringLiteral("/data/employee.fdb")});
    later.start();
    // The later start blocks until this thread answers, so the wait has to run events; a plain
    // comparison would leave both sides stuck.
    QTRY_COMPARE(received, QStringList{QStringLiteral("/data/employee.fdb")});
    QVERIFY(later.wait(30000));
    QVERIFY(later.handedOver);
    QVERIFY(!socketOpen);
    // Lets events still queued run while first and the captured variables exist.
    QTest::qWait(100);
}

QTEST_GUILESS_MAIN(SingleInstanceTest)
#include "tst_singleinstance.moc"

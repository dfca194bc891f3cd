// Starts the real program offscreen on a temporary data folder.
#include "model/TjxDatabase.h"
#include "model/TjxRegisteredDatabases.h"
#include "kito/VersionInfo.h"
#include "shell/DataFile.h"
#include "shell/TjxPluginManager.h"
#include "support/TempDatabase.h"
#include "support/TimeBounds.h"

#include <QDir>
#include <QElapsedTimer>
#include <QProcess>
#include <QScopeGuard>
#include <QSettings>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QtTest>
#include <csignal>

namespace {

// Runs one copy of the program as a child process and gathers what it prints. The constructor
// builds the child's environment and starts it, waitForOutput() and finish() move its output into
// m_output, and the destructor kills a copy that still runs. A typical test waits for RunningText,
// sends a signal, calls finish(), then checks the exit status and the files left in the data
// folder. Declare the temporary folder before the Program that uses it: destruction runs in
// reverse, so the process ends before its folder is removed.
class Program {
public:
    explicit Program(const QString& home, const QStringList& arguments = {},
                     const QStringList& extraEnvironment = {}, const QString& workingFolder = {})
    {
        // With no folder given, the child inherits the test's own current folder. The hand-over
        // test with after.sql relies on that.
        if (!workingFolder.isEmpty())
            m_process.setWorkingDirectory(workingFolder);
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("ORVANDALE_HOME"), home);
        // The MIME packages that the program registers for the user land under the temporary
        // folder too, where the first test looks for them.
        environment.insert(QStringLiteral("XDG_DATA_HOME"), home + QStringLiteral("/xdg"));
        environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        // The extra pairs go in last, so they replace the defaults above: "QT_QPA_PLATFORM=xcb"
        // wins over offscreen. Each pair is split at its first '=', so a value may hold further
        // ones, and "DISPLAY=" sets an empty value.
        for (const QString& pair : extraEnvironment)
            environment.insert(pair.section(QLatin1Char('='), 0, 0), pair.section(QLatin1Char('='), 1));
        m_process.setProcessEnvironment(environment);
        m_process.setProgram(QStringLiteral(ORV_PROGRAM_PATH));
        m_process.setArguments(arguments);
        // Returns without waiting for the program to be up. A start that fails shows later, when
        // waitForOutput() or finish() returns false.
        m_process.start();
    }
    ~Program()
    {
        // A failed QVERIFY or QCOMPARE returns from the test at once, so this is what ends the
        // process then. The wait after kill() lets QProcess collect the ended child before it is
        // destroyed.
        if (m_process.state() != QProcess::NotRunning) {
            m_process.kill();
            m_process.waitForFinished(5000);
        }
    }
    // Waits until the program's output holds the text.
    // The bounds are for a program that never says it: an ASan build starting on a loaded
    // machine takes its time.
    bool waitForOutput(const QString& text, int timeoutMs = testsupport::scaledBound(120000))
    {
        QElapsedTimer timer;
        timer.start();
        while (timer.elapsed() < timeoutMs) {
            // Reading comes before the state check below, so text printed just before the program
            // ended is still found. Output piles up in m_output and is not cleared, so a text that
            // came during an earlier wait matches at once, and the order of two awaited texts does
            // not matter.
            m_output += QString::fromUtf8(m_process.readAllStandardError() + m_process.readAllStandardOutput());
            if (m_output.contains(text))
                return true;
            if (m_process.state() == QProcess::NotRunning)
                return false;
            // QProcess watches its current read channel here, standard output by default. The
            // short slice therefore also limits how long text on standard error goes unnoticed.
            m_process.waitForReadyRead(200);
        }
        return false;
    }
    // Waits for the program to end by itself and then collects the rest of its output, so check
    // output() after this call. It returns false on a timeout, and also when the end was already
    // noticed earlier, because waitForFinished() does so for a process that is not running.
    bool finish(int timeoutMs = testsupport::scaledBound(120000))
    {
        const bool finished = m_process.waitForFinished(timeoutMs);
        m_output += QString::fromUtf8(m_process.readAllStandardError() + m_process.readAllStandardOutput());
        return finished;
    }
    // The process id exists only while the program runs. The tests call this after a
    // waitForOutput() that succeeded.
    void signal(int number) { ::kill(pid_t(m_process.processId()), number); }
    QProcess& process() { return m_process; }
    // Holds only what waitForOutput() and finish() have read so far, with both streams mixed in
    // the order of reading.
    QString output() const { return m_output; }

private:
    QProcess m_process;
    QString m_output;
};

// The sign that a start went all the way through. Its absence matters as much: a start that hands
// over or stops at an error must not print it.
const QString RunningText = QStringLiteral("Orvandale is running");

// Writes a data file that registers one database, as a user's earlier session would have.
bool registerDatabase(const QString& home, const QString& databasePath)
{
    // The file is made with the model and DataFile classes inside the test process, so it must be
    // written before the program starts on that folder.
    model::TjxRegisteredDatabases databases;
    auto database = std::make_unique<model::TjxDatabase>();
    database->settings().connectionString = databasePath;
    database->settings().alias = QStringLiteral("handed over");
    database->settings().userName = QStringLiteral("SYSDBA");
    database->settings().characterSet = QStringLiteral("UTF8");
    // The settings are filled in first, because the move leaves the local pointer null.
    databases.Add(std::move(database));
    shell::DataFile file;
    file.section(shell::DataFile::Registrations) = databases.SaveToBytes();
    return file.write(QDir(home).filePath(QStringLiteral("Orvandale.dat")));
}

} // namespace

// Each test makes its own temporary data folder, so no test depends on another or on their order.
// Qt Test runs the private slots, and a slot whose name ends in _data supplies the rows for the
// slot of the same name without that ending.
class StartupTest : public QObject {
    Q_OBJECT
private slots:
    void startsOnEmptyFolderAndLeavesValidDataFileOnQuit();
    void helpAndVersionArePrintedWithoutStarting_data();
    void helpAndVersionArePrintedWithoutStarting();
    void unknownOptionPrintsTheUsageAndEndsWithStatusTwo_data();
    void unknownOptionPrintsTheUsageAndEndsWithStatusTwo();
    void pluginCheckSaysWhatItChecked_data();
    void pluginCheckSaysWhatItChecked();
    void secondStartHandsOverItsCommandLineAndEnds();
    void registeredDatabaseHandedOverKeepsTheFirstInstanceRunning();
    void startWorksAfterTheFirstInstanceWasKilled();
    void terminationSignalsInterruptNoThread();
    void missingClientLibraryShowsMessageAndWritesNothing();
    void damagedLayoutSectionStillStarts();
    void pluginWhoseLoadingEndsAProcessIsLeftOut();
    void lostDisplayEndsWithoutCrashAndSavesSettings();
};

void StartupTest::startsOnEmptyFolderAndLeavesValidDataFileOnQuit()
{
    QTemporaryDir home;
    Program program(home.path());
    QVERIFY2(program.waitForOutput(RunningText), qPrintable(program.output()));
    program.signal(SIGTERM);
    QVERIFY(program.finish());
    // A program ended by the default action of SIGTERM would report CrashExit. NormalExit with
    // code 0 shows that it took the signal and closed itself.
    QCOMPARE(program.process().exitStatus(), QProcess::NormalExit);
    QCOMPARE(program.process().exitCode(), 0);

    shell::DataFile file;
    QVERIFY(file.read(home.filePath(QStringLiteral("Orvandale.dat"))));
    QVERIFY(file.warning().isEmpty());
    QVERIFY(!file.section(shell::DataFile::Layout).isEmpty());
    QVERIFY(!file.section(shell::DataFile::Options).isEmpty());
    // The shell file types were registered for this user.
    QVERIFY(QFileInfo::exists(home.filePath(QStringLiteral("xdg/mime/packages/orvandale-gdb.xml"))));
    QVERIFY(QFileInfo::exists(home.filePath(QStringLiteral("xdg/mime/packages/orvandale-sql.xml"))));
    // Writing out what was read gives the same length as the file, so reading dropped no bytes and
    // found none left over. Only the sizes are compared, not the contents.
    QCOMPARE(file.serialize().size(), QFileInfo(home.filePath(QStringLiteral("Orvandale.dat"))).size());
    // The first start registered the plug-ins installed beside the program.
    QFile plugins(home.filePath(QStringLiteral("Plugins.dat")));
    QVERIFY(plugins.open(QIODevice::ReadOnly));
    // The paths are searched for in the raw bytes, so this check does not depend on how the list
    // is laid out.
    const QByteArray registered = plugins.readAll();
    QVERIFY(registered.contains("/plugins/Converter.vxl"));
    QVERIFY(registered.contains("/plugins/jxDataGenerator.vxl"));
}

void StartupTest::helpAndVersionArePrintedWithoutStarting_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<QString>("printed");
    const QString usage = QStringLiteral("Usage: orvandale [FILE]\n");
    // The version comes from the same function at run time, so a new version number needs no
    // change here.
    const QString version = QStringLiteral("orvandale %1\n").arg(kito::GetAppFileVersion());
    QTest::newRow("--help") << QStringList{"--help"} << usage;
    QTest::newRow("-h") << QStringList{"-h"} << usage;
    QTest::newRow("--version") << QStringList{"--version"} << version;
    // A file name in front does not hide the option, and the version is expected although --help
    // follows it.
    QTest::newRow("--version after a file") << QStringList{"x.fdb", "--version", "--help"} << version;
}

// As a Linux program does: no display is needed, nothing starts and nothing is written.
void StartupTest::helpAndVersionArePrintedWithoutStarting()
{
    QFETCH(QStringList, arguments);
    QFETCH(QString, printed);
    QTemporaryDir home;
    // With xcb chosen and DISPLAY empty there is no X server to connect to, so a run that tried to
    // open a window could not end with status 0.
    Program program(home.path(), arguments, {QStringLiteral("QT_QPA_PLATFORM=xcb"), QStringLiteral("DISPLAY=")});
    QVERIFY2(program.finish(), qPrintable(program.output()));
    QCOMPARE(program.process().exitStatus(), QProcess::NormalExit);
    QCOMPARE(program.process().exitCode(), 0);
    QVERIFY2(program.output().contains(printed), qPrintable(program.output()));
    // An empty listing means that neither a data file nor the xdg folder was created.
    QCOMPARE(QDir(home.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot), QStringList());
}

void StartupTest::unknownOptionPrintsTheUsageAndEndsWithStatusTwo_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<QString>("named");
    QTest::newRow("--foo") << QStringList{"--foo"} << QStringLiteral("--foo");
    // The short form -h is known, but -v is not a short form of --version.
    QTest::newRow("-v") << QStringList{"-v"} << QStringLiteral("-v");
    QTest::newRow("after a file") << QStringList{"x.fdb", "--verbose"} << QStringLiteral("--verbose");
    // The toolkit's own option and its value are passed over, and the message must name -x, not
    // -style or fusion.
    QTest::newRow("beside a toolkit option") << QStringList{"-style", "fusion", "-x"} << QStringLiteral("-x");
}

// As command-line programs do: no display is needed, nothing starts, nothing is written.
void StartupTest::unknownOptionPrintsTheUsageAndEndsWithStatusTwo()
{
    QFETCH(QStringList, arguments);
    QFETCH(QString, named);
    QTemporaryDir home;
    Program program(home.path(), arguments, {QStringLiteral("QT_QPA_PLATFORM=xcb"), QStringLiteral("DISPLAY=")});
    QVERIFY2(program.finish(), qPrintable(program.output()));
    QCOMPARE(program.process().exitStatus(), QProcess::NormalExit);
    QCOMPARE(program.process().exitCode(), 2);
    // The message and the usage must follow each other directly, as in "orvandale: unknown option
    // '-x'" and then the usage line. Other output around them is allowed.
    QVERIFY2(program.output().contains(QStringLiteral("orvandale: unknown option '%1'\nUsage: orvandale [FILE]\n").arg(named)),
             qPrintable(program.output()));
    QCOMPARE(QDir(home.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot), QStringList());
}

void StartupTest::pluginCheckSaysWhatItChecked_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<int>("status");
    QTest::addColumn<QString>("printed");
    // Status 2 stands for a wrong command line, as with an unknown option. Status 1, in the next
    // row, stands for a check that was made and failed.
    QTest::newRow("no library") << QStringList{"--check-plugin"} << 2
                                << QStringLiteral("orvandale: option '--check-plugin' needs a LIBRARY\nUsage: orvandale [FILE]\n");
    // The space in the path shows that the name is taken and printed whole.
    QTest::newRow("a missing file") << QStringList{"--check-plugin", "/nonexistent dir/none.so"} << 1
                                    << QStringLiteral("File not found: /nonexistent dir/none.so\n");
}

// The check of a plug-in library starts no program and names the file it was given.
void StartupTest::pluginCheckSaysWhatItChecked()
{
    QFETCH(QStringList, arguments);
    QFETCH(int, status);
    QFETCH(QString, printed);
    QTemporaryDir home;
    Program program(home.path(), arguments, {QStringLiteral("QT_QPA_PLATFORM=xcb"), QStringLiteral("DISPLAY=")});
    QVERIFY2(program.finish(), qPrintable(program.output()));
    QCOMPARE(program.process().exitStatus(), QProcess::NormalExit);
    QCOMPARE(program.process().exitCode(), status);
    QVERIFY2(program.output().contains(printed), qPrintable(program.output()));
    QCOMPARE(QDir(home.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot), QStringList());
}

void StartupTest::secondStartHandsOverItsCommandLineAndEnds()
{
    QTemporaryDir home;
    Program first(home.path());
    QVERIFY2(first.waitForOutput(RunningText), qPrintable(first.output()));

    // Started in another folder with a relative name: the first copy gets the full name.
    QTemporaryDir elsewhere;
    // Only the folder is made, not the script. This test waits for the message that the command
    // line arrived, not for the later one that it was handled.
    QVERIFY(QDir(elsewhere.path()).mkpath(QStringLiteral("scripts")));
    Program second(home.path(), {QStringLiteral("scripts/script.sql")}, {}, elsewhere.path());
    QVERIFY(second.finish());
    QCOMPARE(second.process().exitCode(), 0);
    // The second copy ended with status 0 without ever reporting that it runs, so it handed over
    // instead of starting.
    QVERIFY(!second.output().contains(RunningText));
    // The name must be resolved against the folder of the second copy. The first copy runs
    // elsewhere and could not complete "scripts/script.sql" correctly.
    const QString full = QDir(elsewhere.path()).filePath(QStringLiteral("scripts/script.sql"));
    QVERIFY2(first.waitForOutput(QStringLiteral("Command line from another start: ") + full),
             qPrintable(first.output()));

    // Another data folder is another instance.
    QTemporaryDir otherHome;
    // The first copy is still running here, so this start would hand over and end if the instance
    // were not tied to the data folder.
    Program other(otherHome.path());
    QVERIFY2(other.waitForOutput(RunningText), qPrintable(other.output()));
}

void StartupTest::registeredDatabaseHandedOverKeepsTheFirstInstanceRunning()
{
    testsupport::TempDatabase database(QStringLiteral("CREATE TABLE HANDED_OVER (ID INTEGER);"));
    QVERIFY2(database.isValid(), qPrintable(database.errorText()));
    QTemporaryDir home;
    QVERIFY(registerDatabase(home.path(), database.path()));
    // Without the Tip of the Day at start-up: a command line waits until the tip is closed.
    QSettings(QDir(home.path()).filePath(QStringLiteral("Orvandale.ini")), QSettings::IniFormat)
        .setValue(QStringLiteral("Tips/OnStartup"), false);

    // The temporary QSettings above is destroyed at the end of its statement, which writes the ini
    // file. The setting is therefore on disk before this start.
    Program first(home.path());
    QVERIFY2(first.waitForOutput(RunningText), qPrintable(first.output()));
    Program second(home.path(), {database.path()});
    QVERIFY(second.finish());
    QCOMPARE(second.process().exitCode(), 0);
    // This text is a different one from the arrival message in the test above: it says the command
    // line was handled, so the check covers the opening of a registered database too.
    QVERIFY2(first.waitForOutput(QStringLiteral("Handled the command line from another start: ") + database.path()),
             qPrintable(first.output()));

    // The first copy goes on: it takes a further hand-over.
    // A script named relative to the folder the later start runs in (a missing one is refused).
    QTemporaryDir work;
    const QString previous = QDir::currentPath();
    // The current folder belongs to the whole test process, so it must be put back even when a
    // check returns early. The guard is declared after the temporary folder and so runs before
    // that folder is removed.
    const auto restore = qScopeGuard([&previous] { QDir::setCurrent(previous); });
    QVERIFY(QDir::setCurrent(work.path()));
    QFile script(work.filePath(QStringLiteral("after.sql")));
    QVERIFY(script.open(QIODevice::WriteOnly));
    script.write("SELECT 1 FROM RDB$DATABASE;\n");
    // Closing writes the buffered text out before the next start is given the file.
    script.close();
    Program third(home.path(), {QStringLiteral("after.sql")});
    QVERIFY(third.finish());
    QCOMPARE(third.process().exitCode(), 0);
    // The expected path is built from the current folder as the system reports it, not from
    // work.path(). The two differ when the temporary folder is reached through a symbolic link.
    QVERIFY2(first.waitForOutput(QStringLiteral("Handled the command line from another start: ")
                                 + QDir::cleanPath(QDir::current().absoluteFilePath(QStringLiteral("after.sql")))),
             qPrintable(first.output()));
    QVERIFY(first.process().state() == QProcess::Running);
}

void StartupTest::startWorksAfterTheFirstInstanceWasKilled()
{
    QTemporaryDir home;
    {
        Program first(home.path());
        QVERIFY2(first.waitForOutput(RunningText), qPrintable(first.output()));
        // SIGKILL cannot be caught, so the first copy has no chance to clean up whatever marks it
        // as running.
        first.signal(SIGKILL);
        QVERIFY(first.finish());
    }
    // Uses the same data folder. Reaching RunningText shows that this copy became the running
    // instance and did not try to hand over to the dead one.
    Program next(home.path());
    QVERIFY2(next.waitForOutput(RunningText), qPrintable(next.output()));
}

// A signal handler run on a thread that waits inside the embedded engine breaks the engine's
// waits (detaching then never ends): every thread keeps SIGTERM and SIGINT blocked, and the
// program still closes on them.
void StartupTest::terminationSignalsInterruptNoThread()
{
    QTemporaryDir home;
    Program program(home.path());
    QVERIFY2(program.waitForOutput(RunningText), qPrintable(program.output()));
    // Linux lists each thread of a process as a folder of its own here.
    const QString tasks = QStringLiteral("/proc/%1/task").arg(program.process().processId());
    const QStringList threads = QDir(tasks).entryList(QDir::Dirs | QDir::NoDotAndDotDot);
    // The checks below need at least one waiting thread and one other. With a single thread they
    // would prove nothing.
    QVERIFY(threads.size() > 1);
    // In the kernel's mask, signal n is bit n - 1. SIGINT is 2 and gives 0x2, SIGTERM is 15 and
    // gives 0x4000, so both together are 0x4002.
    constexpr quint64 Blocked = (quint64(1) << (SIGTERM - 1)) | (quint64(1) << (SIGINT - 1));
    int waiting = 0;
    for (const QString& thread : threads) {
        // The one thread that takes the signals has them open only while it waits for them
        // (rt_sigtimedwait, system call 128 on x86-64).
        QFile call(tasks + u'/' + thread + QStringLiteral("/syscall"));
        // The file starts with the number of the system call the thread is in. The space after 128
        // keeps a longer number from matching. If the file cannot be opened, the thread is checked
        // by its mask like the others.
        if (call.open(QIODevice::ReadOnly) && call.readAll().startsWith("128 ")) {
            ++waiting;
            continue;
        }
        QFile status(tasks + u'/' + thread + QStringLiteral("/status"));
        QVERIFY(status.open(QIODevice::ReadOnly));
        const QString text = QString::fromLatin1(status.readAll());
        const qsizetype at = text.indexOf(QLatin1String("SigBlk:"));
        QVERIFY(at >= 0);
        // The line reads "SigBlk:", a tab and hexadecimal digits. Skipping the 7 characters of the
        // label, trimming and cutting at the line end leaves the digits: "0000000000004002"
        // becomes 0x4002.
        const quint64 mask = text.mid(at + 7).trimmed().section(u'\n', 0, 0).toULongLong(nullptr, 16);
        // Further blocked signals are fine, as only the two bits are compared. On failure the
        // message shows the first line of the status file, which holds the thread's name, and the
        // mask.
        QVERIFY2((mask & Blocked) == Blocked, qPrintable(text.section(u'\n', 0, 0) + QStringLiteral(": ") + text.mid(at, 30)));
    }
    // With none waiting, the blocked signals would reach nobody. The test allows exactly one such
    // thread.
    QCOMPARE(waiting, 1);
    program.signal(SIGTERM);
    QVERIFY(program.finish());
    QCOMPARE(program.process().exitStatus(), QProcess::NormalExit);
    QCOMPARE(program.process().exitCode(), 0);
}

void StartupTest::missingClientLibraryShowsMessageAndWritesNothing()
{
    QTemporaryDir home;
    Program program(home.path(), {}, {QStringLiteral("ORV_FBCLIENT=/nonexistent/libfbclient.so.2")});
    // The error box waits for a person; its text is also on standard error.
    QVERIFY2(program.waitForOutput(QStringLiteral("The Firebird client library /nonexistent/libfbclient.so.2 was not "
                                                  "found. Please install the Firebird client library")),
             qPrintable(program.output()));
    QVERIFY(!program.output().contains(RunningText));
    // The box would otherwise keep the program open. A kill also leaves no time for saving on the
    // way out, so the checks below show what had been written up to the message.
    program.signal(SIGKILL);
    QVERIFY(program.finish());
    QVERIFY(!QFile::exists(home.filePath(QStringLiteral("Orvandale.dat"))));
    QVERIFY(!QFile::exists(home.filePath(QStringLiteral("Orvandale.fms"))));
}

void StartupTest::damagedLayoutSectionStillStarts()
{
    QTemporaryDir home;
    {
        // The layout section holds a lone tag whose value is missing.
        shell::DataFile file;
        // These are two bytes, a size that the last check of this test relies on.
        file.section(shell::DataFile::Layout) = QByteArray::fromHex("6400");
        QVERIFY(file.write(home.filePath(QStringLiteral("Orvandale.dat"))));
    }
    Program program(home.path());
    QVERIFY2(program.waitForOutput(RunningText), qPrintable(program.output()));
    // The start must be reported and the damage named, in either order, since the search covers
    // all output so far.
    QVERIFY2(program.waitForOutput(QStringLiteral("main window layout is damaged")), qPrintable(program.output()));
    QCOMPARE(program.process().state(), QProcess::Running);
    // The warning's box is up now; a termination signal still closes the program the ordinary
    // way, and the layout is saved whole.
    QTest::qWait(1000);
    program.signal(SIGTERM);
    QVERIFY2(program.finish(), qPrintable(program.output()));
    QCOMPARE(program.process().exitStatus(), QProcess::NormalExit);
    QCOMPARE(program.process().exitCode(), 0);
    shell::DataFile file;
    QVERIFY(file.read(home.filePath(QStringLiteral("Orvandale.dat"))));
    QVERIFY2(file.warning().isEmpty(), qPrintable(file.warning()));
    // The damaged section was 2 bytes long, so a longer one shows that a new layout replaced it.
    QVERIFY(file.section(shell::DataFile::Layout).size() > 2);
}

// A plug-in list entry whose library ends the process that loads it is named and left out: the
// program and the other plug-ins go on, and the list keeps it.
void StartupTest::pluginWhoseLoadingEndsAProcessIsLeftOut()
{
    QTemporaryDir home;
    const QString good = QDir(home.path()).filePath(QStringLiteral("good.vxl"));
    const QString bad = QDir(home.path()).filePath(QStringLiteral("bad.vxl"));
    QVERIFY(QFile::copy(QStringLiteral(ORVTEST_COMMAND_PLUGIN), good));
    // Both files start as the working plug-in, because registering happens inside the test
    // process, which a library that aborts on loading would end.
    QVERIFY(QFile::copy(QStringLiteral(ORVTEST_COMMAND_PLUGIN), bad));
    const QString list = QDir(home.path()).filePath(QStringLiteral("Plugins.dat"));
    {
        shell::TjxPluginManager manager;
        QCOMPARE(manager.RegisterPlugin(good), shell::PluginRegisterResult::Registered);
        QCOMPARE(manager.RegisterPlugin(bad), shell::PluginRegisterResult::Registered);
        // Index 1 is the second registration, the one for bad. The name of its own tells it apart
        // from the other copy in the program's message.
        manager.GetRegistration(1).Name = QStringLiteral("Ends its loader");
        for (int i = 0; i < manager.Count(); ++i)
            manager.AddTreeItem(nullptr, {false, manager.GetName(i), &manager.GetRegistration(i)});
        QVERIFY(manager.SavePlugins(list));
    }
    // QFile::copy() does not overwrite an existing file, so the old one has to go first. The saved
    // list still names this path, which now leads to the library that aborts.
    QVERIFY(QFile::remove(bad));
    QVERIFY(QFile::copy(QStringLiteral(ORVTEST_LOAD_ABORTS), bad));
    QSettings(QDir(home.path()).filePath(QStringLiteral("Orvandale.ini")), QSettings::IniFormat)
        .setValue(QStringLiteral("Tips/OnStartup"), false);

    Program program(home.path());
    QVERIFY2(program.waitForOutput(RunningText), qPrintable(program.output()));
    QVERIFY2(program.waitForOutput(QStringLiteral("The plug-in \"Ends its loader\" (%1) cannot be loaded: ").arg(bad)),
             qPrintable(program.output()));
    // The failure message puts the plug-in's name in quotes, so this quoted name would show up if
    // the working plug-in were refused as well.
    QVERIFY2(!program.output().contains(QStringLiteral("\"Test Command\"")), qPrintable(program.output()));
    program.signal(SIGTERM);
    QVERIFY(program.finish());
    QCOMPARE(program.process().exitStatus(), QProcess::NormalExit);
    QFile saved(list);
    QVERIFY(saved.open(QIODevice::ReadOnly));
    const QByteArray bytes = saved.readAll();
    // Looked at after the program has closed, so whatever it did to the list on the way out is
    // included.
    QVERIFY(bytes.contains(good.toUtf8()));
    QVERIFY(bytes.contains(bad.toUtf8()));
}

void StartupTest::lostDisplayEndsWithoutCrashAndSavesSettings()
{
    const QString server = QStandardPaths::findExecutable(QStringLiteral("Xvfb"));
    if (server.isEmpty())
        QSKIP("Xvfb is not installed");
    // The server picks a free display and writes its number to standard output.
    QProcess display;
    display.start(server, {QStringLiteral("-displayfd"), QStringLiteral("1"), QStringLiteral("-nolisten"),
                           QStringLiteral("tcp")});
    QVERIFY(display.waitForStarted());
    QByteArray number;
    QElapsedTimer waited;
    waited.start();
    // The line end marks the number as complete. Stopping at the first bytes could take "1" from
    // "12" and lead to the wrong display. The loop also ends when the server stops or the time
    // runs out, and the check below then fails with the server's error text.
    while (!number.contains('\n') && display.state() == QProcess::Running
           && waited.elapsed() < testsupport::scaledBound(60000)) {
        display.waitForReadyRead(1000);
        number += display.readAllStandardOutput();
    }
    QVERIFY2(number.contains('\n'), display.readAllStandardError().constData());

    QTemporaryDir home;
    // These pairs replace the offscreen default. A server that wrote "99" and a line end gives
    // DISPLAY=:99.
    Program program(home.path(), {},
                    {QStringLiteral("QT_QPA_PLATFORM=xcb"),
                     QStringLiteral("DISPLAY=:") + QString::fromLatin1(number.trimmed())});
    QVERIFY2(program.waitForOutput(RunningText), qPrintable(program.output()));
    // Taking the server away while the program is connected is the event under test. No signal
    // goes to the program, so it has to end by itself.
    display.terminate();
    QVERIFY(display.waitForFinished(testsupport::scaledBound(60000)));

    QVERIFY(program.finish());
    QVERIFY2(program.output().contains(QStringLiteral("The display is gone")), qPrintable(program.output()));
    // AddressSanitizer normally ends a process through an ordinary exit, which QProcess reports as
    // NormalExit. The report therefore has to be looked for in the output.
    QVERIFY2(!program.output().contains(QStringLiteral("ERROR: AddressSanitizer")), qPrintable(program.output()));
    // Only the kind of ending is checked here, not the exit code.
    QCOMPARE(program.process().exitStatus(), QProcess::NormalExit);
    shell::DataFile file;
    QVERIFY(file.read(home.filePath(QStringLiteral("Orvandale.dat"))));
    QVERIFY(!file.section(shell::DataFile::Layout).isEmpty());
    QVERIFY(!file.section(shell::DataFile::Options).isEmpty());
}

// The test itself has no windows and needs no display. The programs it starts get their platform
// from the environment that Program builds.
QTEST_GUILESS_MAIN(StartupTest)
#include "tst_startup.moc"

/*
 * Checks the helpers for paths, settings, child processes, file types, sounds and command lines
 * against real files and real programs. Tests that depend on the data folder or on the desktop's
 * data folder first point ORVANDALE_HOME or XDG_DATA_HOME at a temporary directory. The guard is
 * declared after that directory, so it puts the variable back before the directory is removed. The
 * process tests start small Unix programs such as true, false and sh, and learn the outcome from
 * an exit code, from an answer brought by the event loop or from a file the program leaves behind.
 */
#include "kito/AppUtils.h"
#include "kito/CommandLineSwitches.h"
#include "kito/ExecuteAndWait.h"
#include "kito/FileTypeRegistration.h"
#include "kito/Result.h"
#include "kito/SoundPlayer.h"
#include "support/EventWaits.h"

#include <QFile>
#include <QSettings>
#include <QTemporaryDir>
#include <QTest>

using namespace kito;

namespace {

// Sets an environment variable for one test and puts the old value back.
class EnvironmentGuard {
public:
    // Members are initialised before the body runs, so the old value is read before qputenv
    // replaces it. Whether the variable was set is kept apart, because qgetenv gives an empty
    // array both for an unset variable and for an empty one.
    EnvironmentGuard(const char* name, const QByteArray& value)
        : m_name(name), m_had(qEnvironmentVariableIsSet(name)), m_old(qgetenv(name))
    {
        qputenv(name, value);
    }
    ~EnvironmentGuard()
    {
        // A variable that was not set before is removed again; writing back the empty old value
        // would leave it set.
        if (m_had)
            qputenv(m_name, m_old);
        else
            qunsetenv(m_name);
    }

private:
    // Only the pointer is kept, so the name must outlive the guard; string literals do.
    const char* m_name;
    bool m_had;
    QByteArray m_old;
};

// Replaces the content of a file that is already there, since WriteOnly truncates. A failed
// QVERIFY leaves only this function: the failure is recorded, but the calling test goes on.
void touch(const QString& path, const QByteArray& content = "x")
{
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(content);
}

// A file that cannot be opened reads as empty, so a missing file shows up in the caller's
// comparison with the text it expects.
QByteArray readAll(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

} // namespace

class TestAppUtils : public QObject {
    Q_OBJECT
private slots:
    void appDirIsDataFolder();
    void oneSettingsFileTakesTheOlderOnesKeys();
    void extractFileBaseName_data();
    void extractFileBaseName();
    void existenceTests();
    void listFilesKeepsListWhenNothingMatches();
    void saveTextFile();
    void executeWaitsForExitCode();
    void executeReportsMissingProgram_data();
    void executeReportsMissingProgram();
    void resultCarriesValueOrError();
    void executeThenReportsTheEnd_data();
    void executeThenReportsTheEnd();
    void executeThenDropsTheAnswerWhenTheContextIsGone();
    void execErrorTexts();
    void fileTypesRegisteredOnce();
    void soundFilePaths();
    void commandLineSwitches_data();
    void commandLineSwitches();
};

void TestAppUtils::appDirIsDataFolder()
{
    QTemporaryDir home;
    EnvironmentGuard guard("ORVANDALE_HOME", home.path().toUtf8());
    QCOMPARE(GetAppDir(), home.path() + "/");
    QCOMPARE(GetAppIniName(), home.path() + "/Orvandale.ini");
    // The running program is the test itself, so its own name is expected here, while the settings
    // file is called Orvandale.ini whatever the program file is called.
    QCOMPARE(GetAppBaseName(), QStringLiteral("tst_AppUtils"));
    QVERIFY(GetTempDir().endsWith('/'));
}

// The settings live in one file: the keys of the file named after the program file join it,
// where it has none of its own, and that file goes.
void TestAppUtils::oneSettingsFileTakesTheOlderOnesKeys()
{
    QTemporaryDir home;
    EnvironmentGuard guard("ORVANDALE_HOME", home.path().toUtf8());
    const QString older = home.filePath(GetAppBaseName() + QStringLiteral(".ini"));
    const QString ini = home.filePath(QStringLiteral("Orvandale.ini"));
    {
        // Both QSettings objects live in this block so that their destructors write the files out
        // before GetAppIniName looks for them on disk.
        QSettings written(older, QSettings::IniFormat);
        // This key stands in both files with different values, so it shows which file wins; the
        // ScriptFiles key is only in the older file and has to move over.
        written.setValue(QStringLiteral("Options/SQLScriptDir"), QStringLiteral("/older"));
        written.setValue(QStringLiteral("ScriptFiles/a.sql"), QStringLiteral("Saved"));
        QSettings main(ini, QSettings::IniFormat);
        main.setValue(QStringLiteral("Options/SQLScriptDir"), QStringLiteral("/kept"));
        main.setValue(QStringLiteral("Main toolbars/State"), QStringLiteral("state"));
    }
    // Asking for the name is what sets off the merge: once the call returns, the older file is
    // gone and its keys are in the main one.
    QCOMPARE(GetAppIniName(), ini);
    QVERIFY(!QFile::exists(older));
    const QSettings merged(ini, QSettings::IniFormat);
    QCOMPARE(merged.value(QStringLiteral("Options/SQLScriptDir")).toString(), QStringLiteral("/kept"));
    QCOMPARE(merged.value(QStringLiteral("ScriptFiles/a.sql")).toString(), QStringLiteral("Saved"));
    QCOMPARE(merged.value(QStringLiteral("Main toolbars/State")).toString(), QStringLiteral("state"));
    // Also catches any other .ini file that the merge might leave in the folder.
    QCOMPARE(QDir(home.path()).entryList({QStringLiteral("*.ini")}, QDir::Files, QDir::Name), QStringList{"Orvandale.ini"});
}

void TestAppUtils::extractFileBaseName_data()
{
    QTest::addColumn<QString>("path");
    QTest::addColumn<QString>("base");
    // Only the last extension is cut, so "a.b.exe" gives "a.b".
    QTest::newRow("two dots") << "/opt/x/a.b.exe" << "a.b";
    QTest::newRow("no extension") << "/opt/x/orvandale" << "orvandale";
    // The dot belongs to the folder; a search for the last dot in the whole path would cut the
    // name in the wrong place.
    QTest::newRow("dotted folder") << "/opt/x.y/prog" << "prog";
    QTest::newRow("bare name") << "notes.txt" << "notes";
}

void TestAppUtils::extractFileBaseName()
{
    QFETCH(QString, path);
    QFETCH(QString, base);
    QCOMPARE(ExtractFileBaseName(path), base);
}

void TestAppUtils::existenceTests()
{
    QTemporaryDir dir;
    touch(dir.filePath("a.sql"));
    touch(dir.filePath(".hidden.sql"));
    QVERIFY(QDir(dir.path()).mkdir("folder.sql"));
    QVERIFY(PathExists(dir.filePath("a.sql")));
    // The last part of the path may hold wildcards, and the next check shows that such a pattern
    // finds hidden files too.
    QVERIFY(PathExists(dir.filePath("*.sql")));
    QVERIFY(PathExists(dir.filePath(".hid?en.*")));
    // Only files count for PathExists. The folder is found neither by its exact name nor by a
    // pattern, although both would match it.
    QVERIFY(!PathExists(dir.filePath("folder.sql")));
    QVERIFY(!PathExists(dir.filePath("folder.*")));
    QVERIFY(!PathExists(dir.filePath("b.sql")));
    QVERIFY(!PathExists(QString()));
    QVERIFY(DirExists(dir.path()));
    QVERIFY(DirExists(dir.path() + "/"));
    QVERIFY(DirExists("/"));
    QVERIFY(!DirExists(dir.filePath("a.sql")));
    QVERIFY(!DirExists(QString()));
    QCOMPARE(AddBackslash("x"), "x/");
    QCOMPARE(AddBackslash("x/"), "x/");
    // An empty path stays empty: with a slash added it would turn into the root folder.
    QCOMPARE(AddBackslash(""), "");
}

void TestAppUtils::listFilesKeepsListWhenNothingMatches()
{
    QTemporaryDir dir;
    // Made in reverse order, so that the sorted result below cannot come from the order of
    // creation.
    touch(dir.filePath("b.lst"));
    touch(dir.filePath("a.lst"));
    QStringList list{"old"};
    // Without a match the call returns false and leaves the caller's list as it was.
    QVERIFY(!ListFiles(list, dir.filePath("*.none")));
    QCOMPARE(list, QStringList{"old"});
    QVERIFY(ListFiles(list, dir.filePath("*.lst")));
    // A match replaces the old entries instead of adding to them, and the names come sorted and
    // without their folder.
    QCOMPARE(list, (QStringList{"a.lst", "b.lst"}));
}

void TestAppUtils::saveTextFile()
{
    QTemporaryDir dir;
    const QString path = dir.filePath("Servers.lst");
    QVERIFY(SaveTextFile(path, "one\r\ntwo"));
    // Line ends become plain \n, and the last line gets one if it has none.
    QCOMPARE(readAll(path), QByteArray("one\ntwo\n"));
    QVERIFY(SaveTextFile(path, "three\n"));
    // Text that already ends in \n gets no second one, and the shorter text leaves nothing of the
    // earlier content behind.
    QCOMPARE(readAll(path), QByteArray("three\n"));
    // A missing folder makes the save fail; it is not created on the way.
    QVERIFY(!SaveTextFile(dir.filePath("missing/x.lst"), "x"));
    QVERIFY(!QFile::exists(dir.filePath("missing")));
}

void TestAppUtils::executeWaitsForExitCode()
{
    int exitCode = -1;
    // The returned text is the start error, empty when the program started. How the program ended
    // is told by the exit code alone, so false with its code 1 is no error here.
    QCOMPARE(ExecuteAndWait("true", {}, true, &exitCode), QString());
    QCOMPARE(exitCode, 0);
    QCOMPARE(ExecuteAndWait("false", {}, true, &exitCode), QString());
    QCOMPARE(exitCode, 1);
    // Arguments reach the program as they are, with no shell between.
    QCOMPARE(ExecuteAndWait("sh", {"-c", "exit $0", "7"}, true, &exitCode), QString());
    // After the script of -c, sh takes the next argument as $0, so "exit $0" ends with 7 only if
    // each argument arrived separately and unexpanded.
    QCOMPARE(exitCode, 7);
    QCOMPARE(ExecuteAndWait("true", {}, false), QString());
}

void TestAppUtils::executeReportsMissingProgram_data()
{
    QTest::addColumn<QString>("file");
    QTest::addColumn<QString>("error");
    QTest::newRow("not on the path") << "no-such-program-orv" << "File is not found";
    // The folder /tmp exists and only the file is missing, so the text speaks of the file; the
    // next row lacks the folder itself and gets the other text.
    QTest::newRow("missing file") << "/tmp/no-such-program-orv" << "File is not found";
    QTest::newRow("missing folder") << "/no-such-folder-orv/x" << "Directory is not found";
    QTest::newRow("empty") << "" << "File is not found";
}

void TestAppUtils::executeReportsMissingProgram()
{
    QFETCH(QString, file);
    QFETCH(QString, error);
    // A marker value: when the program cannot be started, the caller's variable must stay
    // untouched.
    int exitCode = 12345;
    QCOMPARE(ExecuteAndWait(file, {}, true, &exitCode), error);
    QCOMPARE(exitCode, 12345);
}

void TestAppUtils::resultCarriesValueOrError()
{
    const Result<QString> found(QStringLiteral("/run/user/1"));
    QVERIFY(found);
    QCOMPARE(found.value(), QStringLiteral("/run/user/1"));
    QCOMPARE(found.errorMessage(), QString());
    const Result<QString> missing(Error(QStringLiteral("no folder")));
    QVERIFY(!missing.ok());
    QCOMPARE(missing.errorMessage(), QStringLiteral("no folder"));
    QCOMPARE(missing.valueOr(QStringLiteral("fallback")), QStringLiteral("fallback"));
    // value() on a failed result throws the stored Error, so a caller has to test the result first
    // or use valueOr.
    QVERIFY_THROWS_EXCEPTION(Error, missing.value());
    // Without a value type the result carries only success or an error, and a default-made one
    // means success.
    const Result<> done;
    QVERIFY(done.ok());
    const Result<> failed(Error(QStringLiteral("disk full")));
    QVERIFY(!failed);
    QCOMPARE(failed.error().message(), QStringLiteral("disk full"));
}

void TestAppUtils::executeThenReportsTheEnd_data()
{
    QTest::addColumn<QString>("file");
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<QString>("error");
    QTest::addColumn<int>("exitCode");
    QTest::newRow("success") << "true" << QStringList() << "" << 0;
    // The sleep keeps the program alive long enough for the test to see the event loop at work
    // meanwhile.
    QTest::newRow("exit code") << "sh" << QStringList{"-c", "sleep 0.2; exit $0", "7"} << "" << 7;
    // The shell kills itself with signal 9. The start went well, so the error text is empty, and
    // the code -1 alone tells of the crash.
    QTest::newRow("crash") << "sh" << QStringList{"-c", "kill -9 $$"} << "" << -1;
    // A failed start gives -1 as well, so only the error text sets it apart from a crash.
    QTest::newRow("missing program") << "no-such-program-orv" << QStringList() << "File is not found" << -1;
    QTest::newRow("missing folder") << "/no-such-folder-orv/x" << QStringList() << "Directory is not found" << -1;
}

// The program's end arrives through the event loop, which keeps running meanwhile; even a
// start error is answered from it, never inside the call.
void TestAppUtils::executeThenReportsTheEnd()
{
    QFETCH(QString, file);
    QFETCH(QStringList, arguments);
    QFETCH(QString, error);
    QFETCH(int, exitCode);
    QObject context;
    QList<QPair<QString, int>> answers;
    ExecuteThen(file, arguments, &context,
                [&answers](const QString& text, int code) { answers << qMakePair(text, code); });
    QVERIFY(answers.isEmpty());
    // The event loop handles its events while the program (which sleeps first) runs.
    if (file == QLatin1String("sh") && exitCode == 7)
        QVERIFY2(testsupport::handledWhile([&answers] { return answers.isEmpty(); }),
                 "the event loop ran while the program did");
    QTRY_COMPARE_WITH_TIMEOUT(answers.size(), 1, 60000);
    QCOMPARE(answers[0].first, error);
    QCOMPARE(answers[0].second, exitCode);
    // Runs the event loop a little longer so that a second answer, if one were sent, would arrive
    // before the count is checked again.
    QTest::qWait(50);
    QCOMPARE(answers.size(), 1);
}

void TestAppUtils::executeThenDropsTheAnswerWhenTheContextIsGone()
{
    QTemporaryDir dir;
    const QString mark = dir.filePath(QStringLiteral("ended"));
    bool told = false;
    {
        QObject context;
        // The context dies at the end of the block, while the shell still sleeps. The path arrives
        // as $0, and the file made there is the only sign that the program went on to its end.
        ExecuteThen(QStringLiteral("sh"), {QStringLiteral("-c"), QStringLiteral("sleep 0.2; touch \"$0\""), mark},
                    &context, [&told](const QString&, int) { told = true; });
    }
    // The program runs on without a listener.
    QTRY_VERIFY_WITH_TIMEOUT(QFile::exists(mark), 30000);
    // The file appears just before the shell exits, so the loop has to run on: otherwise told
    // could be false only because the end had not been handled yet.
    QTest::qWait(50);
    QVERIFY(!told);
}

void TestAppUtils::execErrorTexts()
{
    QCOMPARE(ExecErrorText(0), "No memory");
    QCOMPARE(ExecErrorText(15), "Obsolete file type (WINDOWS 3.0)");
    QCOMPARE(ExecErrorText(21), "Need 32-bits support");
    // Codes without a text of their own, negative ones included, share a single fallback text.
    QCOMPARE(ExecErrorText(7), "Uknown error!");
    QCOMPARE(ExecErrorText(-1), "Uknown error!");
}

void TestAppUtils::fileTypesRegisteredOnce()
{
    QTemporaryDir data;
    EnvironmentGuard guard("XDG_DATA_HOME", data.path().toUtf8());
    // The space and the dollar sign are there to put the quoting of the Exec line to the test.
    const QString program = "/opt/my tools/orvandale$1";
    QVERIFY(RegisterFileType(program, "IB_Database", "Interbase Database", false, "gdb"));
    QVERIFY(RegisterFileType(program, "JX_Script", "Orvandale SQL Script", false, "sql"));

    const QString package = data.filePath("mime/packages/orvandale-gdb.xml");
    // The type name gives the file name in lower case with a hyphen for the underscore:
    // IB_Database becomes ib-database. The MIME package is named after the extension instead.
    const QString entry = data.filePath("applications/orvandale-ib-database.desktop");
    const QByteArray xml = readAll(package);
    QVERIFY(xml.contains("type=\"application/x-orvandale-ib-database\""));
    QVERIFY(xml.contains("<comment>Interbase Database</comment>"));
    QVERIFY(xml.contains("pattern=\"*.gdb\""));
    const QByteArray desktop = readAll(entry);
    // The literal stands for two backslashes in the file: quoting in Exec puts one before the
    // dollar sign, and the escaping of strings in desktop entries doubles it.
    QVERIFY(desktop.contains("Exec=\"/opt/my tools/orvandale\\\\$1\" %f\n"));
    QVERIFY(desktop.contains("MimeType=application/x-orvandale-ib-database;\n"));
    QVERIFY(readAll(data.filePath("applications/orvandale-jx-script.desktop"))
                .contains("Name=Orvandale SQL Script\n"));

    // A second start keeps what is there, the user's own edits included.
    touch(package, "edited");
    touch(entry, "edited");
    // With false as the fourth argument an existing registration stays, even for another program
    // path, and the result false says that nothing was registered.
    QVERIFY(!RegisterFileType("/elsewhere/orvandale", "IB_Database", "Interbase Database", false, "gdb"));
    QCOMPARE(readAll(package), QByteArray("edited"));
    QCOMPARE(readAll(entry), QByteArray("edited"));
    // With true the registration is written anew, so the entry now starts the program at the new
    // path.
    QVERIFY(RegisterFileType("/elsewhere/orvandale", "IB_Database", "Interbase Database", true, "gdb"));
    QVERIFY(readAll(entry).contains("Exec=\"/elsewhere/orvandale\" %f"));
}

void TestAppUtils::soundFilePaths()
{
    QTemporaryDir home;
    EnvironmentGuard guard("ORVANDALE_HOME", home.path().toUtf8());
    // A relative sound folder is taken below the data folder, and a name without an extension gets
    // .wav.
    QCOMPARE(SoundFilePath("OK", DefaultSoundsFolder()), home.path() + "/Sounds/OK.wav");
    QCOMPARE(SoundFilePath("OK", "Noises"), home.path() + "/Noises/OK.wav");
    // The name keeps its own extension, and the slash at the end of the folder is not doubled.
    QCOMPARE(SoundFilePath("drop.ogg", "/usr/share/sounds/"), "/usr/share/sounds/drop.ogg");
    // A name with a full path leaves the given folder out of account.
    QCOMPARE(SoundFilePath("/x/y/beep", "Sounds"), "/x/y/beep.wav");
    QCOMPARE(SoundFilePath("", "Sounds"), QString());
}

void TestAppUtils::commandLineSwitches_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<QString>("switchChars");
    QTest::addColumn<bool>("matchCase");
    QTest::addColumn<QStringList>("switches");
    QTest::addColumn<QStringList>("values");
    QTest::addColumn<QStringList>("params");
    const QStringList mixed{"-a:1", "/b=2", "-a:3", "file.gdb"};
    // A switch is parted from its value by a colon or an equals sign. The repeated -a:3 is dropped
    // altogether: it neither replaces the 1 nor turns up among the parameters.
    QTest::newRow("first occurrence wins") << mixed << "-/" << false << QStringList{"a", "b"}
                                           << QStringList{"1", "2"} << QStringList{"file.gdb"};
    // The slash is no switch character here, so "/b=2" stays whole as a parameter.
    QTest::newRow("only the given characters") << mixed << "-" << false << QStringList{"a"} << QStringList{"1"}
                                               << QStringList{"/b=2", "file.gdb"};
    QTest::newRow("letters without regard to case")
        << QStringList{"-x=one", "-X=two"} << "-" << false << QStringList{"x"} << QStringList{"one"} << QStringList{};
    // The letter s serves as the switch character: "sq:5" is read as switch q with the value 5.
    QTest::newRow("upper-case switch characters") << QStringList{"sq:5", "x"} << "s" << true << QStringList{"q"}
                                                  << QStringList{"5"} << QStringList{"x"};
    // A switch without a value gets an empty one, which keeps both lists the same length; a lone
    // "-" and an empty argument are parameters.
    QTest::newRow("short switches and a lone switch character")
        << QStringList{"-v", "-", ""} << "-/" << false << QStringList{"v"} << QStringList{""} << QStringList{"-", ""};
}

void TestAppUtils::commandLineSwitches()
{
    QFETCH(QStringList, arguments);
    QFETCH(QString, switchChars);
    QFETCH(bool, matchCase);
    QFETCH(QStringList, switches);
    QFETCH(QStringList, values);
    QFETCH(QStringList, params);
    const TCommandLineSwitches parsed = ParseCommandLine(arguments, switchChars, matchCase);
    // The lists run in parallel: the value at an index belongs to the switch at that index.
    QCOMPARE(parsed.switches, switches);
    QCOMPARE(parsed.switchValues, values);
    QCOMPARE(parsed.params, params);
}

QTEST_GUILESS_MAIN(TestAppUtils)
#include "tst_AppUtils.moc"

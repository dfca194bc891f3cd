// The command line a start hands to the running copy: what the first argument asks for, and
// file names made absolute where the start was made.
#include "shell/CommandLine.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

using namespace shell;

// Most cases work on strings alone. The two that depend on what the disk holds, the link and the
// existing file, build their own temporary folder.
class CommandLineTest : public QObject {
    Q_OBJECT
private slots:
    void firstArgumentChoosesTheAction_data();
    void firstArgumentChoosesTheAction();
    void fileArgumentsBecomeAbsolute_data();
    void fileArgumentsBecomeAbsolute();
    void fileArgumentsThroughALinkAreTheFilesTheSystemNames();
    void anExistingFileIsAFileWhateverItLooksLike();
    void unknownOptionsAreNamed_data();
    void unknownOptionsAreNamed();
};

void CommandLineTest::firstArgumentChoosesTheAction_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<int>("action");
    QTest::newRow("none") << QStringList{} << int(CommandLineAction::None);
    // The ending decides, without regard to case, and the file itself need not exist.
    QTest::newRow("database any case") << QStringList{"/d/A.Gdb"} << int(CommandLineAction::DatabaseFile);
    QTest::newRow("fdb") << QStringList{"/d/a.fdb"} << int(CommandLineAction::DatabaseFile);
    // The first file wins: the database behind the script does not change the action.
    QTest::newRow("script") << QStringList{"/d/x.SQL", "/d/a.fdb"} << int(CommandLineAction::ScriptFile);
    QTest::newRow("other") << QStringList{"/d/notes.txt"} << int(CommandLineAction::None);
    // After "--" the next argument is the file, whatever it looks like.
    QTest::newRow("after --") << QStringList{"--", "x.fdb"} << int(CommandLineAction::DatabaseFile);
    // Without the mark a leading dash would make this an option; behind it the name is judged by
    // its ending like any other.
    QTest::newRow("dash file after --") << QStringList{"--", "-x.sql"} << int(CommandLineAction::ScriptFile);
    QTest::newRow("only --") << QStringList{"--"} << int(CommandLineAction::None);
    // A toolkit option ahead of the file is passed over, so the action still comes from the file
    // name.
    QTest::newRow("option before the file") << QStringList{"-reverse", "/d/a.fdb"} << int(CommandLineAction::DatabaseFile);
}

void CommandLineTest::firstArgumentChoosesTheAction()
{
    QFETCH(QStringList, arguments);
    QFETCH(int, action);
    QCOMPARE(int(parseCommandLine(arguments).action), action);
}

void CommandLineTest::fileArgumentsBecomeAbsolute_data()
{
    QTest::addColumn<QString>("argument");
    QTest::addColumn<QString>("expected");
    // These rows count on /home/ann/here not being there, so the expected names are plain joins of
    // folder and argument.
    QTest::newRow("plain name") << "script.sql" << "/home/ann/here/script.sql";
    // The folder is not there: nothing resolves "here/..", and the name still leads nowhere.
    QTest::newRow("folder and dots, folder missing") << "../db/./x.fdb" << "/home/ann/here/../db/./x.fdb";
    QTest::newRow("blanks and Cyrillic") << "мои файлы/a b.sql" << "/home/ann/here/мои файлы/a b.sql";
    QTest::newRow("absolute stays") << "/srv/db/a.fdb" << "/srv/db/a.fdb";
    // A host before the colon means the path belongs to another machine. Putting the local folder
    // in front would make it a different database, so this and the two forms below stay as they
    // are.
    QTest::newRow("server and path") << "dbhost:/srv/a.fdb" << "dbhost:/srv/a.fdb";
    QTest::newRow("server with port") << "dbhost/3051:/srv/a.fdb" << "dbhost/3051:/srv/a.fdb";
    QTest::newRow("url form") << "inet://dbhost/srv/a.fdb" << "inet://dbhost/srv/a.fdb";
    QTest::newRow("switch") << "-v" << "-v";
    // The mark stays in the list and only the name behind it becomes absolute. The same name
    // without the mark would be left alone, like the switch above.
    QTest::newRow("dash name after --") << "--|-x.sql" << "--|/home/ann/here/-x.sql";
    QTest::newRow("empty") << "" << "";
}

void CommandLineTest::fileArgumentsBecomeAbsolute()
{
    QFETCH(QString, argument);
    QFETCH(QString, expected);
    // A "|" separates arguments of one command line.
    const QStringList arguments = argument.isEmpty() ? QStringList{argument} : argument.split(QLatin1Char('|'));
    // An empty argument must stay empty and not turn into the folder itself.
    QCOMPARE(absoluteFileArguments(arguments, QStringLiteral("/home/ann/here")),
             expected.isEmpty() ? QStringList{expected} : expected.split(QLatin1Char('|')));
}

// A name through "linkdir/.." is the file the system finds: beside the link's target, not beside
// the link.
void CommandLineTest::fileArgumentsThroughALinkAreTheFilesTheSystemNames()
{
    QTemporaryDir folder;
    QVERIFY(QDir(folder.path()).mkpath(QStringLiteral("sub/deep")));
    // The link's target is relative, so it is looked up from the folder the link stands in and
    // leads to sub/deep.
    QVERIFY(QFile::link(QStringLiteral("sub/deep"), folder.filePath(QStringLiteral("linkdir"))));
    // The temporary folder may itself lie behind a link, so the expected names start from its
    // resolved path.
    const QString real = QFileInfo(folder.path()).canonicalFilePath();
    // linkdir leads to sub/deep, whose parent is sub, so the result is sub/x.fdb. Cancelling
    // "linkdir/.." as text would give x.fdb in the top folder instead. The file is never created;
    // existing folders are enough to resolve the name.
    QCOMPARE(absoluteFileArguments({QStringLiteral("linkdir/../x.fdb")}, folder.path()),
             QStringList{real + QStringLiteral("/sub/x.fdb")});
    QCOMPARE(absoluteFileArguments({QStringLiteral("sub/./deep/../y.sql")}, folder.path()),
             QStringList{real + QStringLiteral("/sub/y.sql")});
}

void CommandLineTest::anExistingFileIsAFileWhateverItLooksLike()
{
    QTemporaryDir folder;
    QVERIFY(folder.isValid());
    // Reads like a server and a path, but it is a file in the folder.
    QFile file(folder.filePath(QStringLiteral("host:a.sql")));
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.close();
    // Both names have the same shape. The first exists in the folder and becomes absolute; the
    // second does not exist and is left as a server and a path.
    const QStringList result = absoluteFileArguments({QStringLiteral("host:a.sql"), QStringLiteral("other:b.sql")},
                                                     folder.path());
    QCOMPARE(result, (QStringList{QDir(folder.path()).filePath(QStringLiteral("host:a.sql")), QStringLiteral("other:b.sql")}));
}

void CommandLineTest::unknownOptionsAreNamed_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<QString>("unknown");
    QTest::newRow("none") << QStringList{} << QString();
    QTest::newRow("a file") << QStringList{"/d/a.fdb"} << QString();
    QTest::newRow("--foo") << QStringList{"--foo"} << "--foo";
    QTest::newRow("-v") << QStringList{"-v", "/d/a.fdb"} << "-v";
    // Behind the mark "-v" is a file name, so nothing is reported, unlike in the row above.
    QTest::newRow("after --") << QStringList{"--", "-v"} << QString();
    QTest::newRow("help, version") << QStringList{"-h", "--help", "--version"} << QString();
    // -platform and -display take the next argument as their value, --style=fusion carries its
    // value with it, and -reverse takes none. A wrong count here would report a value or hide an
    // option.
    QTest::newRow("toolkit options") << QStringList{"-platform", "offscreen", "--style=fusion", "-display", ":1",
                                                    "-reverse", "/d/a.fdb"}
                                     << QString();
    // A toolkit option's value is no option of its own, whatever it looks like.
    QTest::newRow("toolkit value") << QStringList{"-qwindowtitle", "-x"} << QString();
    // The counterpart to the row above: -reverse takes no value, so -x is looked at as an option
    // and reported.
    QTest::newRow("after a toolkit flag") << QStringList{"-reverse", "-x"} << "-x";
    // The option takes the next argument as its value, so the leading dash of the library name
    // does not matter.
    QTest::newRow("check-plugin") << QStringList{"--check-plugin", "-lib.vxl"} << QString();
}

void CommandLineTest::unknownOptionsAreNamed()
{
    QFETCH(QStringList, arguments);
    QFETCH(QString, unknown);
    // No unknown option is nullopt, which value_or turns into the empty string the table uses.
    QCOMPARE(unknownOption(arguments).value_or(QString()), unknown);
}

QTEST_GUILESS_MAIN(CommandLineTest)
#include "tst_commandline.moc"

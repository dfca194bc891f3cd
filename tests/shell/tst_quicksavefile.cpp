/*
 * Checks how saved text lines get from an object name to a file and back, on real files in
 * temporary folders. A name is first made fit for a file name, then joined with a folder and an
 * extension. Save writes to that path, and Load finds the file again from the same three parts.
 * The failure test depends on the order of its calls, because one QuickSaveFiles object remembers
 * that it has already reported a failure.
 */
#include "shell/QuickSaveFile.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

using namespace shell;

class QuickSaveFileTest : public QObject {
    Q_OBJECT
private slots:
    void sanitisedNames_data();
    void sanitisedNames();
    void objectWithParentStepsSavesInsideItsFolder();
    void missingFolderGivesNoPath();
    void savedLinesLoadBack();
    void failureIsReportedOnce();
};

void QuickSaveFileTest::sanitisedNames_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("stem");
    QTest::newRow("plain") << "EMPLOYEE" << "EMPLOYEE";
    // Each slash turns into one underscore while inner dots stay, so the steps no longer act as a
    // path.
    QTest::newRow("parent steps") << "a/../b" << "a_.._b";
    QTest::newRow("leading dots") << "..hidden" << "hidden";
    // Dropping the leading dots leaves nothing here, so an underscore stands in for the empty
    // stem.
    QTest::newRow("only dots") << ".." << "_";
    QTest::newRow("backslash and colon") << "c:\\x" << "c__x";
    QTest::newRow("quoted name with blank") << "My Table" << "My Table";
}

void QuickSaveFileTest::sanitisedNames()
{
    QFETCH(QString, name);
    QFETCH(QString, stem);
    QCOMPARE(SanitizeObjectFileName(name), stem);
}

void QuickSaveFileTest::objectWithParentStepsSavesInsideItsFolder()
{
    QTemporaryDir root;
    QVERIFY(QDir(root.path()).mkdir(QStringLiteral("quick")));
    const QString folder = root.filePath(QStringLiteral("quick"));
    QuickSaveFiles files;
    QVERIFY(files.Save(folder, QStringLiteral("a/../b"), QStringLiteral(".sql"), {"select 1"}));
    QCOMPARE(QDir(folder).entryList(QDir::Files), QStringList({"a_.._b.sql"}));
    // QDir::Files skips the quick folder itself, so an empty list means no file was written beside
    // it.
    QCOMPARE(QDir(root.path()).entryList(QDir::Files), QStringList());
    QVERIFY(!QFile::exists(root.filePath(QStringLiteral("b.sql"))));
}

void QuickSaveFileTest::missingFolderGivesNoPath()
{
    QTemporaryDir root;
    QCOMPARE(QuickSaveFilePath(root.filePath(QStringLiteral("none")), QStringLiteral("X"), QStringLiteral(".sql")),
             std::nullopt);
    // An empty folder name is refused too; QDir would take an empty path as the working directory.
    QCOMPARE(QuickSaveFilePath(QString(), QStringLiteral("X"), QStringLiteral(".sql")), std::nullopt);
}

void QuickSaveFileTest::savedLinesLoadBack()
{
    QTemporaryDir root;
    QuickSaveFiles files;
    const QStringList lines = {"line one", "", "line three"};
    QVERIFY(files.Save(root.path(), QStringLiteral("P"), QStringLiteral(".description"), lines));
    QCOMPARE(QuickSaveFiles::Load(root.path(), QStringLiteral("P"), QStringLiteral(".description")), lines);
    // A file that was never saved gives nullopt, which differs from an empty list of lines.
    QCOMPARE(QuickSaveFiles::Load(root.path(), QStringLiteral("Q"), QStringLiteral(".sql")), std::nullopt);
}

void QuickSaveFileTest::failureIsReportedOnce()
{
    QTemporaryDir root;
    QStringList reports;
    QuickSaveFiles files([&reports](const QString& message) { reports << message; });
    // A folder standing where the file should go makes every write fail.
    QVERIFY(QDir(root.path()).mkdir(QStringLiteral("T.sql")));
    QVERIFY(!files.Save(root.path(), QStringLiteral("T"), QStringLiteral(".sql"), {"x"}));
    QVERIFY(!files.Save(root.path(), QStringLiteral("T"), QStringLiteral(".sql"), {"x"}));
    QCOMPARE(reports.size(), 1);
    QVERIFY(QDir(root.path()).rmdir(QStringLiteral("T.sql")));
    QVERIFY(files.Save(root.path(), QStringLiteral("T"), QStringLiteral(".sql"), {"x"}));
    // The file has to go first, because a folder cannot be made under a name already taken.
    QVERIFY(QFile::remove(root.filePath(QStringLiteral("T.sql"))));
    QVERIFY(QDir(root.path()).mkdir(QStringLiteral("T.sql")));
    QVERIFY(!files.Save(root.path(), QStringLiteral("T"), QStringLiteral(".sql"), {"x"}));
    // The two failures in a row gave one report. The successful save between them and this failure
    // arms the report again, which makes 2.
    QCOMPARE(reports.size(), 2);
}

QTEST_GUILESS_MAIN(QuickSaveFileTest)
#include "tst_quicksavefile.moc"

// The DDL log's text shapes and file handling, and the model changes of a committed sequence.
#include "model/CompileLog.h"
#include "model/CompileModelChange.h"
#include "model/TCompileSequence.h"

#include "support/ProtectedFile.h"
#include <QTemporaryDir>
#include <QtTest>

using namespace model;

namespace {
// Returns names unchanged, so the expected texts below can be written without quotes.
QString plainQuote(const QString& name)
{
    return name;
}

// A fixed moment, so that an expected header can be built again and compared character for
// character.
const QDateTime When(QDate(2024, 3, 5), QTime(14, 7, 9));

// Marks every step as having run, the state the log and the model update expect after a commit.
void markRan(TCompileSequence& sequence)
{
    for (auto& step : sequence.steps())
        step.State = StepState::Succeeded;
}
} // namespace

// The slot ending in _data is not a test. Qt Test calls it first to fill the rows, then runs the
// test of the same name once for each row.
class TestCompileLog : public QObject {
    Q_OBJECT
private slots:
    void headerShape();
    void entryShapes();
    void onlyStepsThatRanAreLogged();
    void passwordsAreMasked();
    void appendsToTheFileAndReportsFailure();
    void neverAppendsToADatabaseOrAReadOnlyFile_data();
    void neverAppendsToADatabaseOrAReadOnlyFile();
    void switchedOffWritesNothing();
    void modelChanges();
};

void TestCompileLog::headerShape()
{
    const QString header = CompileLogHeader(When);
    QVERIFY(header.startsWith(QStringLiteral("\r\n\r\n\r\n/*------ ")));
    QVERIFY(header.endsWith(QStringLiteral(" --------*/\r\n\r\n")));
    // The header follows the locale of the machine, so the expected text is built with the same
    // locale instead of being written out. The date is in the short form and the time in the long
    // one.
    const QLocale locale = QLocale::system();
    QVERIFY(header.contains(locale.toString(When.date(), QLocale::ShortFormat) + QLatin1Char(' ')
                            + locale.toString(When.time(), QLocale::LongFormat)));
}

void TestCompileLog::entryShapes()
{
    TCompileSequence sequence(plainQuote);
    sequence.AddCreateTrigger("TR", "CREATE TRIGGER TR FOR T AS BEGIN END");
    sequence.AddAlterProcedure("P", "ALTER PROCEDURE P AS BEGIN END");
    sequence.AddCreateTable("T", "CREATE TABLE T (A INT)");
    sequence.AddDescription("T", ObjectKind::Table, {"a", "b"});
    // Triggers and procedures contain semicolons of their own. The script therefore switches the
    // terminator to ^ around them and back again afterwards.
    QCOMPARE(FormatCompileLogEntry(sequence[0]),
             QStringLiteral("SET TERM ^ ;\r\n\r\nCREATE TRIGGER TR FOR T AS BEGIN END^\r\n\r\nSET TERM ; ^\r\n\r\n"));
    QCOMPARE(FormatCompileLogEntry(sequence[1]),
             QStringLiteral("SET TERM ^ ;\r\n\r\nALTER PROCEDURE P AS BEGIN END^\r\n\r\nSET TERM ; ^\r\n\r\n"));
    // A plain statement needs no switch and just gets a semicolon.
    QCOMPARE(FormatCompileLogEntry(sequence[2]), QStringLiteral("CREATE TABLE T (A INT);"));
    // The two description lines become one literal joined by a line break.
    QCOMPARE(FormatCompileLogEntry(sequence[3]), QStringLiteral("COMMENT ON TABLE T IS 'a\r\nb';"));

    // A statement whose last line holds "--" gets its terminator on a line of its own.
    TCompileSequence commented(plainQuote);
    // A terminator placed right behind the comment would become part of it, and a script reader
    // would not see where the statement ends. The trigger has the same problem with its ^.
    commented.AddCreateTable("T", "CREATE TABLE T (A INT) -- the key comes later");
    commented.AddCreateTrigger("TR", "CREATE TRIGGER TR FOR T AS BEGIN END -- done");
    QCOMPARE(FormatCompileLogEntry(commented[0]), QStringLiteral("CREATE TABLE T (A INT) -- the key comes later\r\n;"));
    QCOMPARE(FormatCompileLogEntry(commented[1]),
             QStringLiteral("SET TERM ^ ;\r\n\r\nCREATE TRIGGER TR FOR T AS BEGIN END -- done\r\n^\r\n\r\nSET TERM ; ^\r\n\r\n"));

    // Formatting a single entry worked above without any state set. The log of a whole sequence
    // leaves out steps that did not run, so they are marked first.
    markRan(sequence);
    const QString header = CompileLogHeader(When);
    // Each step gets its own header, even though all carry the same time.
    QCOMPARE(FormatCompileLog(sequence.steps(), When),
             header + FormatCompileLogEntry(sequence[0]) + header + FormatCompileLogEntry(sequence[1]) + header
                 + FormatCompileLogEntry(sequence[2]) + header + FormatCompileLogEntry(sequence[3]));
    QCOMPARE(FormatDDLStatementsLog({"GRANT SELECT ON T TO U", "GRANT SELECT ON T TO V"}, When),
             header + QStringLiteral("GRANT SELECT ON T TO U\r\nGRANT SELECT ON T TO V\r\n;"));
}

void TestCompileLog::onlyStepsThatRanAreLogged()
{
    TCompileSequence sequence(plainQuote);
    sequence.AddCreateRole("A");
    sequence.AddCreateRole("B");
    sequence.AddCreateRole("C");
    // States are set by hand here, because markRan would also mark the step that has to stay out.
    sequence[0].State = StepState::Succeeded;
    sequence[1].State = StepState::NotRun; // unticked in the dialog
    sequence[2].State = StepState::Succeeded;
    const QString log = FormatCompileLog(sequence.steps(), When);
    QVERIFY(log.contains(QStringLiteral("CREATE ROLE A;")));
    // Searched without the semicolon, so the statement would be found whatever terminator followed
    // it.
    QVERIFY(!log.contains(QStringLiteral("CREATE ROLE B")));
    QVERIFY(log.contains(QStringLiteral("CREATE ROLE C;")));
    // The skipped step leaves no header behind either: two steps ran, two headers are written.
    QCOMPARE(log.count(QStringLiteral("/*------ ")), 2);
}

void TestCompileLog::passwordsAreMasked()
{
    // The doubled apostrophe belongs to the password, so masking has to go on to the real closing
    // quote. Stopping at the first one would leave cret' in the log. The clauses behind the
    // password stay as they are.
    QCOMPARE(MaskPasswords(QStringLiteral("CREATE USER JOE PASSWORD 'se''cret' FIRSTNAME 'J'")),
             QStringLiteral("CREATE USER JOE PASSWORD '*****' FIRSTNAME 'J'"));
    TCompileSequence sequence(plainQuote);
    sequence.AddQuery("u", "alter user x password 'abc'");
    // The keyword is found in lower case too, and three characters give the same five stars, so
    // the mask does not tell the length.
    QCOMPARE(FormatCompileLogEntry(sequence[0]), QStringLiteral("alter user x password '*****';"));
    // Statements logged without a sequence take another path and must be masked as well. The
    // search is case-sensitive, so the keyword PASSWORD itself does not match pw.
    QVERIFY(!FormatDDLStatementsLog({"CREATE USER A PASSWORD 'pw'"}, When).contains(QStringLiteral("pw")));
}

// A log named like the database (which its engine holds open) or a read-only file is left as it
// was, even by a privileged process, and the failure is reported as for any log file.
void TestCompileLog::neverAppendsToADatabaseOrAReadOnlyFile_data()
{
    // The flag picks the kind of protection: true for a file held by an engine, false for one in
    // read-only mode.
    QTest::addColumn<bool>("locked");
    QTest::newRow("a database an engine holds open") << true;
    QTest::newRow("a read-only file") << false;
}

void TestCompileLog::neverAppendsToADatabaseOrAReadOnlyFile()
{
    QFETCH(bool, locked);
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("db.fdb"));
    {
        QFile file(path);
        // Eight bytes is the whole text. The block closes the file, so the content is on disk
        // before the protection is set.
        QVERIFY(file.open(QIODevice::WriteOnly) && file.write("database") == 8);
    }
    testsupport::ProtectedFile kept;
    QVERIFY(kept.protect(path, locked ? testsupport::ProtectedFile::By::Engine : testsupport::ProtectedFile::By::ReadOnlyMode));
    const kito::Result<> appended = AppendToDDLLog(path, QStringLiteral("CREATE TABLE X (A INT);"));
    QVERIFY(!appended);
    QCOMPARE(appended.errorMessage(), QStringLiteral("Unable to create/open log file: ") + path + QLatin1Char('!'));
    QFile file(path);
    QVERIFY(file.open(QIODevice::ReadOnly));
    // The refused append must neither add to the file nor cut it short.
    QCOMPARE(file.readAll(), QByteArray("database"));
}

void TestCompileLog::appendsToTheFileAndReportsFailure()
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("ddl.log"));
    // The first call creates the file and the second adds to its end. No separator is put between
    // them, so line breaks have to come with the text.
    QVERIFY(AppendToDDLLog(path, QStringLiteral("one;")));
    // Cyrillic text shows that the file is written as UTF-8, whatever the code page of the
    // machine.
    QVERIFY(AppendToDDLLog(path, QStringLiteral("два;")));
    QFile file(path);
    QVERIFY(file.open(QIODevice::ReadOnly));
    QCOMPARE(QString::fromUtf8(file.readAll()), QStringLiteral("one;два;"));

    // The folder named missing does not exist and is not created, so opening the file fails.
    const QString bad = dir.filePath(QStringLiteral("missing/ddl.log"));
    const kito::Result<> appended = AppendToDDLLog(bad, QStringLiteral("x"));
    QString error = appended.errorMessage();
    QVERIFY(!appended);
    QCOMPARE(error, QStringLiteral("Unable to create/open log file: ") + bad + QLatin1Char('!'));
    TCompileSequence sequence(plainQuote);
    sequence.AddCreateRole("A");
    markRan(sequence);
    // The failure to write travels up through the function that formats and logs a sequence. The
    // steps are marked as run so that there is something to write.
    const kito::Result<> logged = LogCompileSequence(sequence.steps(), {true, bad});
    error = logged.errorMessage();
    QVERIFY(!logged);
    QVERIFY(!error.isEmpty());
}

void TestCompileLog::switchedOffWritesNothing()
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("ddl.log"));
    TCompileSequence sequence(plainQuote);
    sequence.AddCreateRole("A");
    markRan(sequence);
    // A log that is switched off counts as success, so callers need no check of their own.
    QVERIFY(LogCompileSequence(sequence.steps(), {false, path}));
    QVERIFY(LogDDLStatements({"x"}, {false, path}));
    // Switched on but without a path is treated like switched off, not as a file that cannot be
    // opened.
    QVERIFY(LogCompileSequence(sequence.steps(), {true, QString()}));
    QVERIFY(!QFile::exists(path));
    // The counter-check: the same steps with both the switch and the path set do create the file.
    QVERIFY(LogCompileSequence(sequence.steps(), {true, path}));
    QVERIFY(QFile::exists(path));
}

void TestCompileLog::modelChanges()
{
    using A = ModelChange::Action;
    TCompileSequence sequence(plainQuote);
    sequence.AddCreateDomain("D", "x");
    sequence.AddCreateTable("T", "x");
    sequence.AddDropObject(ObjectKind::Trigger, "TR");
    sequence.AddDropObject(ObjectKind::Generator, "G");
    // Dropping an exception this way is reported as Renamed, unlike AddDropObject, whose steps are
    // reported as Dropped.
    sequence.AddDropException("OLD_E"); // the exception editor's rename
    sequence.AddCreateException("NEW_E", "m");
    // One rename gives two changes, Renamed for D1 and Created for D2.
    sequence.AddRenameDomain("D1", "D2");
    // An index gives no model change, so it does not appear in the expected list.
    sequence.AddCreateIndex("T", "I", false, true, {"A"});
    sequence.AddDropRole("R");
    sequence.AddCreateView("V", "x");
    markRan(sequence);
    // Takes the view, the last of the ten steps, out again after markRan. Ten steps less the index
    // and the view, plus one more for the domain rename, make the nine changes expected.
    sequence[9].State = StepState::NotRun;
    using K = ObjectKind;
    const QList<ModelChange> expected{{A::Created, "D", K::Domain},      {A::Created, "T", K::Table},
                                      {A::Dropped, "TR", K::Trigger},    {A::Dropped, "G", K::Generator},
                                      {A::Renamed, "OLD_E", K::Exception}, {A::Created, "NEW_E", K::Exception},
                                      {A::Renamed, "D1", K::Domain},     {A::Created, "D2", K::Domain},
                                      {A::Dropped, "R", K::Role}};
    QCOMPARE(SequenceModelChanges(sequence.steps()), expected);

    // A trigger renamed by drop and create: the drop names what it became.
    TCompileSequence rename(plainQuote);
    // The drop is followed by the creation of another trigger, so its change carries the new name
    // as a fourth value. TR above has no such successor and carries none.
    rename.AddDropObject(ObjectKind::Trigger, "TR_OLD");
    rename.AddCreateTrigger("TR_NEW", "x");
    markRan(rename);
    const QList<ModelChange> renamed{{A::Dropped, "TR_OLD", K::Trigger, "TR_NEW"}, {A::Created, "TR_NEW", K::Trigger}};
    QCOMPARE(SequenceModelChanges(rename.steps()), renamed);
}

QTEST_GUILESS_MAIN(TestCompileLog)
#include "tst_compilelog.moc"

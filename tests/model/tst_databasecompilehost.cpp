// A committed compile sequence as the registered database sees it: the name caches hold what
// was created and no longer what was dropped or renamed away, the explorer hears of both,
// the windows of a dropped object close, and the DDL log of the registration holds the dated
// header and the SET TERM lines around trigger texts.
#include "model/CompileNotifier.h"
#include "model/DatabaseCompileHost.h"
#include "model/DatabaseWindow.h"
#include "model/MetadataCache.h"
#include "model/TjxDatabase.h"
#include "model/ui/CompileDialog.h"
#include "model/ui/RunCompileSequence.h"
#include "support/TempDatabase.h"

#include "fb/Attachment.h"

#include <QtTest>

using namespace model;

namespace {
// Stands in for an editor and records in "closed" whether it was told to close. It enters itself
// in the database's window list when built and leaves it when closed. A window that is still open
// at the end of a test must be taken out with RemoveWindow, because it is destroyed before the
// database declared ahead of it.
class FakeWindow : public DatabaseWindow {
public:
    FakeWindow(TjxDatabase& database, int kind, QString name) : m_database(database), m_kind(kind), m_name(std::move(name))
    {
        database.AddWindow(this);
    }
    int windowKind() const override { return m_kind; }
    bool requestClose() override { return false; } // would ask to save: must not be used
    bool isActiveWindow() const override { return false; }
    bool isMinimized() const override { return false; }
    void bringToFront() override {}
    QString windowObjectName() const override { return m_name; }
    void closeWithoutQuestions() override
    {
        closed = true;
        // Leaving the list here is what makes WindowCount fall when the host closes a window.
        m_database.RemoveWindow(this);
    }
    bool closed = false;

private:
    TjxDatabase& m_database;
    int m_kind;
    QString m_name;
};

// A registered database whose DDL log is on, over a fresh database file with one table.
struct Fixture {
    // Sets up what a compile run needs without connecting the registered database: the run works
    // on the separate attachment, and the cache is filled by hand. With an unusable file it stops
    // early and the target has no attachment, so each test checks file.isValid() before it goes
    // on.
    explicit Fixture(const QString& script) : file(script)
    {
        if (!file.isValid())
            return;
        attachment = fb::Attachment::attach(file.path(), {QStringLiteral("user_name=SYSDBA")});
        database.settings().metadataLogOn = true;
        database.settings().metadataLogFile = file.folder() + QStringLiteral("/ddl.sql");
        // Entered by hand because nothing loads the list here. Without it, a check that OLD_T has
        // left the cache would pass even if nothing had been removed.
        database.metadataCache().AddCachedObject(QStringLiteral("OLD_T"), ObjectKind::Table);
        // The target points at members of this same object, so a Fixture must stay where it was
        // built and not be copied.
        target.attachment = &attachment;
        target.host = &host;
    }
    // The order of the members matters. They are destroyed from the last to the first, so the
    // attachment closes before its file goes, and the host goes before the database it refers to.
    testsupport::TempDatabase file;
    fb::Attachment attachment;
    TjxDatabase database;
    DatabaseCompileHost host{database};
    CompileTarget target;
};

// Opened without text mode, so the \r\n pairs that the log checks look for arrive unchanged on
// every platform. A file that cannot be opened reads as an empty string.
QString readFile(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
}
} // namespace

class TestDatabaseCompileHost : public QObject {
    Q_OBJECT
private slots:
    void commitUpdatesCachesWindowsAndLog();
    void redeclaredFunctionKeepsItsWindow();
    void renamingWindowStaysOpenOthersClose();
    void failedRunChangesNothing();
};

// Runs a drop, two creations and a rename in one sequence, then follows the commit to each place
// that has to learn of it: the cache, the open windows, the notifier's signals and the log.
void TestDatabaseCompileHost::commitUpdatesCachesWindowsAndLog()
{
    Fixture f(QStringLiteral("CREATE TABLE OLD_T (A INTEGER); CREATE DOMAIN D_OLD AS INTEGER;"));
    QVERIFY2(f.file.isValid(), qPrintable(f.file.errorText()));
    TjxDatabase& database = f.database;
    MetadataCache& cache = database.metadataCache();
    cache.AddCachedObject(QStringLiteral("D_OLD"), ObjectKind::Domain);
    FakeWindow oldTableEditor(database, 1, QStringLiteral("OLD_T"));
    FakeWindow otherEditor(database, 1, QStringLiteral("KEEP"));
    FakeWindow domainEditor(database, 0, QStringLiteral("D_OLD")); // renamed: stays open
    // The notifier is reached through a function and does not belong to the fixture, so the spies
    // have to be connected before the run to catch its signals.
    QSignalSpy created(&compileNotifier(), &CompileNotifier::objectCreated);
    QSignalSpy removed(&compileNotifier(), &CompileNotifier::objectRemoved);

    TCompileSequence sequence;
    sequence.AddDropObject(ObjectKind::Table, QStringLiteral("OLD_T"));
    sequence.AddCreateTable(QStringLiteral("NEW_T"), QStringLiteral("CREATE TABLE NEW_T (A INTEGER)"));
    // The body has its own semicolon and line breaks, so the log has to show the text unaltered
    // between the SET TERM lines.
    const QString trigger = QStringLiteral("CREATE TRIGGER TR_NEW FOR NEW_T BEFORE INSERT AS\r\nBEGIN\r\n  NEW.A = 1;\r\nEND");
    sequence.AddCreateTrigger(QStringLiteral("TR_NEW"), trigger);
    sequence.AddRenameDomain(QStringLiteral("D_OLD"), QStringLiteral("D_NEW"));
    CompileTarget& target = f.target;
    QStringList reports;
    target.report = [&reports](const QString& text) { reports << text; };
    QVERIFY(RunCompileSequence(sequence, QStringLiteral("Compiling"), false, {}, target));
    // Joined into the failure message, so a run that went wrong shows what it reported.
    QVERIFY2(reports.isEmpty(), qPrintable(reports.join('\n')));

    const TjxObjectsList& tables = cache.objects(TjxObjectType::Table);
    QVERIFY(tables.contains(QStringLiteral("NEW_T")));
    QVERIFY(!tables.contains(QStringLiteral("OLD_T")));
    QVERIFY(cache.objects(TjxObjectType::Trigger).contains(QStringLiteral("TR_NEW")));
    // Comparing the whole list proves both halves of the rename at once: D_NEW was added and D_OLD
    // is gone.
    QCOMPARE(cache.objects(TjxObjectType::Domain).names(), QStringList{QStringLiteral("D_NEW")});

    QVERIFY(oldTableEditor.closed);
    QVERIFY(!otherEditor.closed);
    QVERIFY(!domainEditor.closed);
    // Three windows were registered, and the one on the dropped table has left the list.
    QCOMPARE(database.WindowCount(), 2);

    // NEW_T, TR_NEW and D_NEW, in the order of the sequence. The rename counts as a creation here
    // and as a removal below, so four steps give 3 created and 2 removed.
    QCOMPARE(created.count(), 3);
    QCOMPARE(created.at(0).at(0).value<TjxDatabase*>(), &database);
    QCOMPARE(created.at(0).at(1).toString(), QStringLiteral("NEW_T"));
    QCOMPARE(created.at(2).at(1).toString(), QStringLiteral("D_NEW"));
    QCOMPARE(removed.count(), 2);
    QCOMPARE(removed.at(0).at(1).toString(), QStringLiteral("OLD_T"));
    QCOMPARE(removed.at(0).at(2).value<ObjectKind>(), ObjectKind::Table);
    QCOMPARE(removed.at(1).at(1).toString(), QStringLiteral("D_OLD"));

    const QString log = readFile(database.settings().metadataLogFile);
    static const QRegularExpression header(QStringLiteral("\r\n\r\n\r\n/\\*------ [^\r\n]+ --------\\*/\r\n\r\n"));
    // One dated header for each step: the drop, the table, the trigger and the rename.
    QCOMPARE(log.count(header), 4);
    QVERIFY(log.contains(QStringLiteral("DROP TABLE OLD_T;")));
    QVERIFY(log.contains(QStringLiteral("CREATE TABLE NEW_T (A INTEGER);")));
    QVERIFY(log.contains(QStringLiteral("SET TERM ^ ;\r\n\r\n") + trigger + QStringLiteral("^\r\n\r\nSET TERM ; ^\r\n\r\n")));
    // Inside SET TERM the trigger ends with ^. A semicolon after its END would mean it had been
    // written like a plain statement.
    QVERIFY(!log.contains(trigger + QLatin1Char(';')));
    database.RemoveWindow(&otherEditor);
    database.RemoveWindow(&domainEditor);
}

// A function dropped and declared again in one run keeps its editor open and its place in the
// cache; a compiled PSQL function is cached as one.
void TestDatabaseCompileHost::redeclaredFunctionKeepsItsWindow()
{
    Fixture f(QStringLiteral("DECLARE EXTERNAL FUNCTION F_EXT INTEGER RETURNS INTEGER BY VALUE "
                             "ENTRY_POINT 'e' MODULE_NAME 'm';"));
    QVERIFY2(f.file.isValid(), qPrintable(f.file.errorText()));
    TjxDatabase& database = f.database;
    MetadataCache& cache = database.metadataCache();
    cache.AddCachedObject(QStringLiteral("F_EXT"), ObjectKind::ExternalFunction);
    FakeWindow editor(database, 7, QStringLiteral("F_EXT"));
    TCompileSequence sequence;
    // Dropping and creating the same name in one run is how a declaration is changed. The window
    // must be judged by the outcome of the whole run, not by the drop alone.
    sequence.AddDropUDF(QStringLiteral("F_EXT"));
    sequence.AddCreateUDF(QStringLiteral("F_EXT"), QStringLiteral("DECLARE EXTERNAL FUNCTION F_EXT INTEGER RETURNS "
                                                                  "INTEGER ENTRY_POINT 'e' MODULE_NAME 'm'"));
    sequence.AddCreateUDF(QStringLiteral("F_PSQL"),
                          QStringLiteral("CREATE OR ALTER FUNCTION F_PSQL RETURNS INTEGER AS BEGIN RETURN 1; END"));
    QStringList reports;
    f.target.report = [&reports](const QString& text) { reports << text; };
    QVERIFY(RunCompileSequence(sequence, QStringLiteral("Compiling"), false, {}, f.target));
    QVERIFY2(reports.isEmpty(), qPrintable(reports.join('\n')));
    QVERIFY(!editor.closed);
    const TjxObjectsList& functions = cache.objects(TjxObjectType::Function);
    // F_EXT once, although it was dropped and declared again, and F_PSQL. Both went in through
    // AddCreateUDF, so the two checks below show that the cached record tells the kinds apart.
    QCOMPARE(functions.count(), 2);
    QVERIFY(!IsPsqlFunction(functions.record(functions.indexOf(QStringLiteral("F_EXT")))));
    QVERIFY(IsPsqlFunction(functions.record(functions.indexOf(QStringLiteral("F_PSQL")))));
    database.RemoveWindow(&editor);
}

void TestDatabaseCompileHost::renamingWindowStaysOpenOthersClose()
{
    Fixture f(QStringLiteral("CREATE TABLE OLD_T (A INTEGER); CREATE TABLE GONE (A INTEGER);"));
    QVERIFY2(f.file.isValid(), qPrintable(f.file.errorText()));
    TjxDatabase& database = f.database;
    FakeWindow renaming(database, 1, QStringLiteral("OLD_T"));
    FakeWindow other(database, 1, QStringLiteral("OLD_T"));
    // Both windows have the same kind and the same name. Being the running window is the one thing
    // that sets the first apart, and so the reason it stays open.
    f.host.setRunningWindow(&renaming);
    // Renamed the editors' way: the old name dropped, the new one created, in one run.
    TCompileSequence sequence;
    sequence.AddDropObject(ObjectKind::Table, QStringLiteral("OLD_T"));
    sequence.AddCreateTable(QStringLiteral("NEW_T"), QStringLiteral("CREATE TABLE NEW_T (A INTEGER)"));
    QVERIFY(RunCompileSequence(sequence, QStringLiteral("Renaming"), false, {}, f.target));
    QVERIFY(!renaming.closed);
    QVERIFY(other.closed);
    QVERIFY(!database.metadataCache().objects(TjxObjectType::Table).contains(QStringLiteral("OLD_T")));
    QVERIFY(database.metadataCache().objects(TjxObjectType::Table).contains(QStringLiteral("NEW_T")));

    // A plain drop run from the object's own window closes it.
    FakeWindow dropping(database, 1, QStringLiteral("GONE"));
    // This run creates nothing to take the place of GONE, so even the running window has no object
    // left to show.
    f.host.setRunningWindow(&dropping);
    TCompileSequence drop;
    drop.AddDropObject(ObjectKind::Table, QStringLiteral("GONE"));
    QVERIFY(RunCompileSequence(drop, QStringLiteral("Dropping"), false, {}, f.target));
    QVERIFY(dropping.closed);
    // "other" and "dropping" left the list when they were closed; this one is still in it.
    database.RemoveWindow(&renaming);
}

// The first step is valid and the second fails on the misspelt type INTEGR. The drop has therefore
// already run when the error comes, and neither the cache nor the log may show it.
void TestDatabaseCompileHost::failedRunChangesNothing()
{
    Fixture f(QStringLiteral("CREATE TABLE OLD_T (A INTEGER);"));
    QVERIFY2(f.file.isValid(), qPrintable(f.file.errorText()));
    TCompileSequence sequence;
    sequence.AddDropObject(ObjectKind::Table, QStringLiteral("OLD_T"));
    sequence.AddCreateTable(QStringLiteral("BAD"), QStringLiteral("CREATE TABLE BAD (A INTEGR)"));
    CompileTarget& target = f.target;
    // The failure shows the dialog; the user rolls back.
    target.onDialogShown = [](CompileDialog& dialog) { dialog.rollbackAndClose(); };
    QVERIFY(!RunCompileSequence(sequence, QStringLiteral("Compiling"), false, {}, target));
    // OLD_T is still cached because the caches follow the commit and not the single statements.
    QVERIFY(f.database.metadataCache().objects(TjxObjectType::Table).contains(QStringLiteral("OLD_T")));
    // The log file is not even created, so nothing is written to it before the commit.
    QVERIFY(!QFile::exists(f.database.settings().metadataLogFile));
}

QTEST_MAIN(TestDatabaseCompileHost)
#include "tst_databasecompilehost.moc"

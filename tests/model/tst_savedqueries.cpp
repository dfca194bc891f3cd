// The saved query tabs of a registered database in their record file, and its SQL editor log:
// stores that never lose a record, renumbering on delete, compaction, damaged and read-only
// files, texts longer than a record stored in pieces, and a log that masks passwords and is only
// appended to.
#include "model/DatabaseWindow.h"
#include "model/SavedQueryFile.h"
#include "model/TjxDatabase.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QtEndian>
#include <QtTest>
#include <memory>

using namespace model;

namespace {

// The id is stored in the records and is what ties them to a database. A second object with the
// same id and no tabs stands for the program after a restart, so the tests can check what is in
// the file and not what is still in memory.
std::unique_ptr<TjxDatabase> databaseWithId(quint16 id)
{
    auto database = std::make_unique<TjxDatabase>();
    database->setId(id);
    return database;
}

// What a load has to say: its warning or its error; empty after a clean load.
QString loadProblem(TjxDatabase& database, const QString& file)
{
    // A damaged file still loads, with the warning as the value, and a failed load carries an
    // error message. Both end up as the returned text, so comparing with an empty QString rules
    // out the two at once.
    const kito::Result<QString> loaded = database.LoadSavedQueries(file);
    return loaded ? loaded.value() : loaded.errorMessage();
}

// A tab's saved text, or the error that came instead.
QString savedText(const TjxDatabase& database, int index, const QString& file)
{
    // The "error: " prefix keeps a failed read from passing for the empty text that a never stored
    // tab gives.
    const kito::Result<QString> text = database.LoadSavedQueryText(index, file);
    return text ? text.value() : QStringLiteral("error: ") + text.errorMessage();
}

// An unreadable file gives the same empty array as an empty one, so the tests compare the result
// with a snapshot taken before the step under test.
QByteArray fileBytes(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Retired records are listed too, with live false, so the size of the result counts what lies in
// the file and not the number of tabs.
std::vector<SavedQueryRecord> records(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    // The scan reads from the open file, and the records are returned by value, so they outlive
    // the QFile closed here.
    return ScanSavedQueries(file).records;
}

// The live records of a database as "tab index:name", in file order.
QStringList liveTabs(const QString& path, quint16 databaseId)
{
    // Nothing is merged or sorted: two live records for the same tab show up as two entries, which
    // the crash test relies on.
    QStringList tabs;
    for (const SavedQueryRecord& record : records(path)) {
        if (record.live && record.databaseId == databaseId)
            tabs << QString::number(record.tabIndex) + QLatin1Char(':') + record.name;
    }
    return tabs;
}

// Names in tab order as the object holds them. Compared with liveTabs, this shows whether memory
// and file agree after a delete.
QStringList tabNames(const TjxDatabase& database)
{
    QStringList names;
    for (int i = 0; i < database.SavedQueryCount(); ++i)
        names << database.SavedQueryName(i);
    return names;
}

// Puts raw bytes behind the last record without going through a database, so no older record is
// retired. A failed check here leaves only this helper; the calling test runs on, but is marked as
// failed.
void appendBytes(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    QVERIFY(file.open(QIODevice::Append));
    QCOMPARE(file.write(bytes), bytes.size());
}

// Makes a file unwritable, also for a user whom permissions do not stop; undone at the end.
class ReadOnlyFile {
public:
    explicit ReadOnlyFile(const QString& path) : m_path(path)
    {
        // Taking away the write bits is enough for an ordinary user. Root still gets through,
        // which the writable() check after it finds out by trying.
        QFile::setPermissions(path, QFileDevice::ReadOwner | QFileDevice::ReadGroup | QFileDevice::ReadOther);
        if (!writable())
            return;
        // The flag is set only if chattr ran and returned 0. Where the tool is absent or the user
        // may not use it, execute returns another value and the file stays writable, which the
        // test has to ask about before it goes on.
        m_immutable = QProcess::execute(QStringLiteral("chattr"), {QStringLiteral("+i"), path}) == 0;
    }
    ~ReadOnlyFile()
    {
        // The immutable flag has to go first: while it is set, the permissions cannot be changed
        // and the temporary folder could not delete the file.
        if (m_immutable)
            QProcess::execute(QStringLiteral("chattr"), {QStringLiteral("-i"), m_path});
        QFile::setPermissions(m_path, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    }
    bool writable() const
    {
        QFile file(m_path);
        // ReadWrite opens without truncating. WriteOnly alone would empty the file under test
        // whenever the open succeeded.
        return file.open(QIODevice::ReadWrite);
    }

private:
    QString m_path;
    bool m_immutable = false;
};

// A window that records what the database tells it about the log. The other overrides return fixed
// values, just enough to make the class concrete.
class LogWindow final : public DatabaseWindow {
public:
    QStringList appended;
    int windowKind() const override { return 15; }
    bool requestClose() override { return true; }
    bool isActiveWindow() const override { return false; }
    bool isMinimized() const override { return false; }
    void bringToFront() override {}
    // One entry per call, so a test sees both the text and how the writes were split into
    // notifications.
    void LogChanged(const QString& text) override { appended << text; }
};

} // namespace

// Each test works on a record file of its own and mostly follows one pattern: store through one
// database object, change the file or the tabs, then load into a fresh object with the same id and
// compare.
class TestSavedQueries : public QObject {
    Q_OBJECT
private:
    std::unique_ptr<QTemporaryDir> m_folder;
    QString m_file;

    // A database with the named tabs, each stored with the text "<name> text".
    std::unique_ptr<TjxDatabase> storedTabs(quint16 id, const QStringList& names)
    {
        // A new tab goes to the end, so its index is the count less one. A failed store is only
        // logged, since QVERIFY returns without a value and cannot be used in a function that
        // returns one; the test's later comparisons then fail.
        auto database = databaseWithId(id);
        for (const QString& name : names) {
            database->AddSavedQuery(name);
            if (const kito::Result<> stored =
                    database->StoreSavedQuery(database->SavedQueryCount() - 1, name + QStringLiteral(" text"), m_file);
                !stored)
                qWarning("%s", qPrintable(stored.errorMessage()));
        }
        return database;
    }

private slots:
    // Qt Test runs this before each test function and each data row. Assigning the new folder
    // destroys the previous one with its files, so no record carries over. The record file is only
    // named here, not created.
    void init()
    {
        m_folder = std::make_unique<QTemporaryDir>();
        QVERIFY(m_folder->isValid());
        m_file = QDir(m_folder->path()).filePath(QStringLiteral("Orvandale.sqe"));
    }

    void missingFileGivesNoTabs()
    {
        auto database = databaseWithId(1);
        QCOMPARE(loadProblem(*database, m_file), QString());
        QCOMPARE(database->SavedQueryCount(), 0);
        database->AddSavedQuery(QStringLiteral("Unsaved"));
        // A position of -1 marks a tab that has no record in the file yet.
        QCOMPARE(database->SavedQueryPosition(0), qint64(-1));
        QCOMPARE(savedText(*database, 0, m_file), QString());
        // Deleting a tab without a record succeeds although there is no file. The second delete
        // fails because index 0 no longer exists.
        QVERIFY(database->DeleteSavedQuery(0, m_file));
        QCOMPARE(database->SavedQueryCount(), 0);
        QVERIFY(!database->DeleteSavedQuery(0, m_file));
        // Neither loading, reading nor deleting may create the file; only a store does.
        QVERIFY(!QFile::exists(m_file));
    }

    void storingATabTwiceLeavesOneLiveRecord()
    {
        auto database = storedTabs(3, {QStringLiteral("One"), QStringLiteral("Two"), QStringLiteral("Счёт €")});
        const kito::Result<> stored = database->StoreSavedQuery(2, QStringLiteral("select 'ünïcode' from rdb$database"), m_file);
        QVERIFY2(stored, qPrintable(stored.errorMessage()));
        QCOMPARE(liveTabs(m_file, 3), (QStringList{"0:One", "1:Two", "2:Счёт €"}));
        // Three first stores and one repeat make four records. The older record of tab 2 is marked
        // as retired and keeps its place until a compaction.
        QCOMPARE(records(m_file).size(), size_t(4));

        auto reloaded = databaseWithId(3);
        QCOMPARE(loadProblem(*reloaded, m_file), QString());
        QCOMPARE(tabNames(*reloaded), (QStringList{"One", "Two", "Счёт €"}));
        QCOMPARE(savedText(*reloaded, 2, m_file), QStringLiteral("select 'ünïcode' from rdb$database"));
        QCOMPARE(savedText(*reloaded, 0, m_file), QStringLiteral("One text"));
    }

    // The file never holds a password: the tab comes back with '*****' in its place, and the
    // rest of its text as it was.
    void passwordsAreStoredMasked()
    {
        auto database = storedTabs(3, {QStringLiteral("Users")});
        // The password is written as a q'{...}' literal, so the masking has to recognise that form
        // and replace it together with its q, quotes and braces.
        QVERIFY(database->StoreSavedQuery(
            0, QStringLiteral("ALTER USER Y PASSWORD q'{secret1}';\nselect 'secret1' from rdb$database"), m_file));
        QFile file(m_file);
        QVERIFY(file.open(QIODevice::ReadOnly));
        // The one hit left is the literal in the select, which is not a password and must stay as
        // typed. Two hits would mean an unmasked password, none a masking that goes too far.
        QCOMPARE(file.readAll().count("secret1"), 1);
        auto reloaded = databaseWithId(3);
        QCOMPARE(loadProblem(*reloaded, m_file), QString());
        QCOMPARE(savedText(*reloaded, 0, m_file),
                 QStringLiteral("ALTER USER Y PASSWORD '*****';\nselect 'secret1' from rdb$database"));
    }

    void deletingTheFirstOfThreeRenumbers()
    {
        auto database = storedTabs(3, {QStringLiteral("A"), QStringLiteral("B"), QStringLiteral("C")});
        QVERIFY(database->DeleteSavedQuery(0, m_file));
        QCOMPARE(tabNames(*database), (QStringList{"B", "C"}));
        // The delete also changes the indexes in the file: B goes from 1 to 0 and C from 2 to 1.
        // Without that, the next load would disagree with the tabs in memory.
        QCOMPARE(liveTabs(m_file, 3), (QStringList{"0:B", "1:C"}));
        auto reloaded = databaseWithId(3);
        QCOMPARE(loadProblem(*reloaded, m_file), QString());
        QCOMPARE(tabNames(*reloaded), (QStringList{"B", "C"}));
        QCOMPARE(savedText(*reloaded, 1, m_file), QStringLiteral("C text"));
    }

    // A tab never stored leaves no record; the later tabs' records still follow their places.
    void deletingAnUnsavedTabRenumbersTheLaterOnes()
    {
        auto database = databaseWithId(3);
        database->AddSavedQuery(QStringLiteral("Unsaved"));
        database->AddSavedQuery(QStringLiteral("Saved"));
        // The record is written with tab index 1, as the unsaved tab holds 0. The delete after it
        // must turn that into 0 although it has no record of its own to retire.
        QVERIFY(database->StoreSavedQuery(1, QStringLiteral("x"), m_file));
        QVERIFY(database->DeleteSavedQuery(0, m_file));
        QCOMPARE(liveTabs(m_file, 3), QStringList{"0:Saved"});
        // So a tab added now cannot take over the record of the one before it.
        database->AddSavedQuery(QStringLiteral("New"));
        // New now has index 1, the number Saved's record carried at first. Had that stayed, this
        // store would take Saved's record for its own older one and retire it.
        QVERIFY(database->StoreSavedQuery(1, QStringLiteral("y"), m_file));
        auto reloaded = databaseWithId(3);
        QCOMPARE(loadProblem(*reloaded, m_file), QString());
        QCOMPARE(tabNames(*reloaded), (QStringList{"Saved", "New"}));
    }

    void otherDatabasesAreIgnoredAndPurgedAlone()
    {
        auto mine = storedTabs(3, {QStringLiteral("Mine")});
        // Both databases write to the same file and both have a tab 0, so index alone does not
        // identify a record; id and index together do.
        auto theirs = storedTabs(4, {QStringLiteral("Theirs 1"), QStringLiteral("Theirs 2")});
        auto reloaded = databaseWithId(3);
        QCOMPARE(loadProblem(*reloaded, m_file), QString());
        QCOMPARE(tabNames(*reloaded), QStringList{"Mine"});

        QVERIFY(DeleteSavedQueriesOfDatabase(m_file, 4));
        // Loading again into an object that already has its tab replaces the list. If it added to
        // it, "Mine" would appear twice below.
        QCOMPARE(loadProblem(*reloaded, m_file), QString());
        QCOMPARE(tabNames(*reloaded), QStringList{"Mine"});
        auto purged = databaseWithId(4);
        QCOMPARE(loadProblem(*purged, m_file), QString());
        QCOMPARE(purged->SavedQueryCount(), 0);
    }

    void compactionKeepsOnlyLiveRecords()
    {
        auto database = storedTabs(3, {QStringLiteral("A"), QStringLiteral("B"), QStringLiteral("C")});
        auto other = storedTabs(5, {QStringLiteral("Other")});
        QVERIFY(database->StoreSavedQuery(1, QStringLiteral("B again"), m_file));
        QVERIFY(database->DeleteSavedQuery(0, m_file));
        // Taken after the repeated store and the delete, so it includes two retired records: the
        // first B and the deleted A.
        const qint64 before = QFileInfo(m_file).size();
        const kito::Result<> compacted = CompactSavedQueries(m_file);
        QVERIFY2(compacted, qPrintable(compacted.errorMessage()));
        QVERIFY(QFileInfo(m_file).size() < before);
        const std::vector<SavedQueryRecord> kept = records(m_file);
        // Five records were written: A, B, C, Other and the second B. Less the two retired ones,
        // three remain, and the one of database 5 has to be among them, as compaction works on the
        // file and not on one database.
        QCOMPARE(kept.size(), size_t(3));
        for (const SavedQueryRecord& record : kept)
            QVERIFY(record.live);
        auto reloaded = databaseWithId(3);
        QCOMPARE(loadProblem(*reloaded, m_file), QString());
        // The current record of B was appended after that of C, yet B comes first: tabs are
        // ordered by their index, not by their place in the file.
        QCOMPARE(tabNames(*reloaded), (QStringList{"B", "C"}));
        QCOMPARE(savedText(*reloaded, 0, m_file), QStringLiteral("B again"));
        // A file that does not exist counts as compacted, so callers need not check for it first.
        QVERIFY(CompactSavedQueries(QDir(m_folder->path()).filePath(QStringLiteral("none.sqe"))));
    }

    // A crash between the append and the retiring of the old record leaves both live: the
    // later one is the tab's, the earlier is retired, and compaction keeps only the later.
    void aCrashBetweenAppendAndRetireKeepsTheNewerRecord()
    {
        auto database = storedTabs(3, {QStringLiteral("A")});
        // Encoding only builds the bytes. Appending them by hand gives the state in which the new
        // record is complete and the old one not yet retired.
        const kito::Result<QByteArray> newer = EncodeSavedQuery(3, 0, QStringLiteral("A"), QStringLiteral("newer"));
        QVERIFY2(newer, qPrintable(newer.errorMessage()));
        appendBytes(m_file, newer.value());
        QCOMPARE(liveTabs(m_file, 3).size(), 2);
        auto reloaded = databaseWithId(3);
        QCOMPARE(loadProblem(*reloaded, m_file), QString());
        QCOMPARE(tabNames(*reloaded), QStringList{"A"});
        QCOMPARE(savedText(*reloaded, 0, m_file), QStringLiteral("newer"));
        // Only a load took place since the two live records were counted, so the load itself
        // writes to the file to retire the older one.
        QCOMPARE(liveTabs(m_file, 3), QStringList{"0:A"});
    }

    void failedAppendKeepsTheOldRecordLive()
    {
        auto database = storedTabs(3, {QStringLiteral("A")});
        const qint64 position = database->SavedQueryPosition(0);
        const QByteArray bytes = fileBytes(m_file);
        {
            // The inner block ends the protection before the final checks. The destructor also
            // runs when a check returns early, so the folder can still be removed.
            ReadOnlyFile readOnly(m_file);
            if (readOnly.writable())
                QSKIP("this user can write a read-only file here and cannot make it immutable");
            const kito::Result<> stored = database->StoreSavedQuery(0, QStringLiteral("lost?"), m_file);
            QVERIFY(!stored);
            const QString error = stored.errorMessage();
            QVERIFY2(error.contains(QLatin1String("could not be saved")), qPrintable(error));
        }
        QCOMPARE(database->SavedQueryPosition(0), position);
        // Equal bytes show two things: nothing was partly appended, and the old record was not
        // marked as retired. A store must append first and retire afterwards, or a failure here
        // would lose the tab.
        QCOMPARE(fileBytes(m_file), bytes);
        QCOMPARE(savedText(*database, 0, m_file), QStringLiteral("A text"));
    }

    void truncatedFileLoadsItsWholeRecords()
    {
        auto database = storedTabs(3, {QStringLiteral("A"), QStringLiteral("B")});
        // The file ends with B's text, "B text", 6 bytes long. With 3 bytes cut off, its count
        // still says 6 and only 3 follow, so the record is incomplete while A's before it is
        // untouched.
        QVERIFY(QFile::resize(m_file, QFileInfo(m_file).size() - 3));
        auto reloaded = databaseWithId(3);
        const kito::Result<QString> loaded = reloaded->LoadSavedQueries(m_file);
        // Damage at the end is not an error: the load succeeds and reports it in its value, so the
        // tabs that can be read stay usable.
        QVERIFY2(loaded, qPrintable(loaded.errorMessage()));
        const QString warning = loaded.value();
        QVERIFY2(warning.contains(QLatin1String("damaged")), qPrintable(warning));
        QCOMPARE(tabNames(*reloaded), QStringList{"A"});
        QCOMPARE(savedText(*reloaded, 0, m_file), QStringLiteral("A text"));

        // The next store copies the damaged file aside and appends after the whole records.
        reloaded->AddSavedQuery(QStringLiteral("B"));
        const kito::Result<> stored = reloaded->StoreSavedQuery(1, QStringLiteral("B again"), m_file);
        QVERIFY2(stored, qPrintable(stored.errorMessage()));
        const QStringList copies = QDir(m_folder->path()).entryList({QStringLiteral("Orvandale.sqe.damaged-*")});
        QCOMPARE(copies.size(), 1);
        auto again = databaseWithId(3);
        // No warning any more: the remains of the cut record are gone from the file. Had the store
        // appended behind them, the new record would be read as part of the broken one.
        QCOMPARE(loadProblem(*again, m_file), QString());
        QCOMPARE(tabNames(*again), (QStringList{"A", "B"}));
        QCOMPARE(savedText(*again, 1, m_file), QStringLiteral("B again"));
    }

    void longTextIsStoredInPieces_data()
    {
        QTest::addColumn<QString>("text");
        // A record counts its text in 16 bits, so 65535 bytes is the most it holds and 65536 is
        // the shortest text that needs a second piece.
        QTest::newRow("one byte over a record") << QString(65536, QLatin1Char('x'));
        // In UTF-8 this is 75,000 bytes, too long for one record although 25,000 characters would
        // fit. The limit applies to bytes, not characters.
        QTest::newRow("25,000 characters of 3 bytes, cut inside one") << QString(25000, QChar(0x20AC));
        QString lines;
        // The running number makes each line different, so a piece lost, repeated or out of order
        // changes the result. One, two and three byte characters are mixed, and the CR LF ends
        // must come back unchanged.
        for (int i = 0; lines.size() < 140000; ++i)
            lines += QStringLiteral("select 'Строка %1 €' from rdb$database;\r\n").arg(i);
        QTest::newRow("140,000 characters in lines, Cyrillic, CR LF") << lines;
    }

    // A text longer than one record's count goes into the tab's record and pieces after it: it
    // comes back whole, a store replaces all of it, and compaction keeps the pieces.
    void longTextIsStoredInPieces()
    {
        QFETCH(QString, text);
        auto database = storedTabs(3, {QStringLiteral("Kept"), QStringLiteral("Long")});
        QVERIFY2(database->StoreSavedQuery(1, text, m_file), "the long text was not stored");
        QCOMPARE(savedText(*database, 1, m_file), text);
        auto reloaded = databaseWithId(3);
        QCOMPARE(loadProblem(*reloaded, m_file), QString());
        QCOMPARE(tabNames(*reloaded), (QStringList{"Kept", "Long"}));
        // Tab 1 was stored twice, first as "Long text", so this also shows that the load picks the
        // later record and joins only its own pieces.
        QCOMPARE(savedText(*reloaded, 1, m_file), text);
        // A reader that knows no pieces finds one live record per tab: the pieces read as deleted.
        {
            QFile file(m_file);
            QVERIFY(file.open(QIODevice::ReadOnly));
            const QByteArray bytes = file.readAll();
            qsizetype at = 0;
            int live = 0;
            while (at < bytes.size()) {
                // Lengths are little-endian words at offsets that need not be even;
                // qFromLittleEndian reads them byte by byte from any address.
                const auto word = [&bytes](qsizetype offset) {
                    return qFromLittleEndian<quint16>(reinterpret_cast<const uchar*>(bytes.constData()) + offset);
                };
                // The layout as walked here: the live flag in byte 0, the length of the name at 6,
                // the name from 8, then the length of the text and the text itself.
                live += static_cast<uchar>(bytes.at(at)) != 0 ? 1 : 0;
                const qsizetype nameLength = word(at + 6);
                at += 8 + nameLength;
                // For the name "Kept" and the text "Kept text" at offset 0, the step before gives
                // 8 + 4 = 12. The word there is 9, so the next record starts at 12 + 2 + 9 = 23.
                at += 2 + word(at);
            }
            // Landing exactly on the end shows that the pieces have the same layout as ordinary
            // records. A wrong length anywhere would make the walk miss it.
            QCOMPARE(at, bytes.size());
            QCOMPARE(live, 2); // Kept and Long: Long's earlier record is retired, its pieces read as deleted
        }
        QVERIFY(reloaded->StoreSavedQuery(1, QStringLiteral("short again"), m_file));
        QVERIFY(CompactSavedQueries(m_file));
        auto compacted = databaseWithId(3);
        QCOMPARE(loadProblem(*compacted, m_file), QString());
        QCOMPARE(savedText(*compacted, 1, m_file), QStringLiteral("short again"));
        // Now the first tab gets the long text while the other one stays short, so the compaction
        // has to keep the pieces with their tab and out of the other's text.
        QVERIFY(compacted->StoreSavedQuery(0, text, m_file));
        QVERIFY(CompactSavedQueries(m_file));
        auto again = databaseWithId(3);
        QCOMPARE(loadProblem(*again, m_file), QString());
        QCOMPARE(savedText(*again, 0, m_file), text);
        QCOMPARE(savedText(*again, 1, m_file), QStringLiteral("short again"));
    }

    // A crash in the middle of a long text's pieces leaves no record of it: the tab keeps the
    // text it had, and the damaged tail is reported and cut off by the next store.
    void crashInsideThePiecesKeepsTheOlderText()
    {
        auto database = storedTabs(3, {QStringLiteral("A")});
        const kito::Result<QByteArray> newer =
            EncodeSavedQuery(3, 0, QStringLiteral("A"), QString(200000, QLatin1Char('n')));
        QVERIFY2(newer, qPrintable(newer.errorMessage()));
        // More than 130,000 bytes are left, beyond what one record holds. The new record itself is
        // therefore in the file in full, and only its missing later pieces tell the load not to
        // use it.
        appendBytes(m_file, newer.value().left(newer.value().size() - 70000));
        auto reloaded = databaseWithId(3);
        const kito::Result<QString> loaded = reloaded->LoadSavedQueries(m_file);
        QVERIFY2(loaded && loaded.value().contains(QLatin1String("damaged")), qPrintable(loaded.valueOr({})));
        QCOMPARE(savedText(*reloaded, 0, m_file), QStringLiteral("A text"));
        QVERIFY(reloaded->StoreSavedQuery(0, QStringLiteral("A again"), m_file));
        auto again = databaseWithId(3);
        // A clean load shows that the store removed the incomplete record and its pieces before
        // appending.
        QCOMPARE(loadProblem(*again, m_file), QString());
        QCOMPARE(savedText(*again, 0, m_file), QStringLiteral("A again"));
    }

    void tooLongANameIsRefused()
    {
        auto database = storedTabs(3, {QStringLiteral("Kept")});
        const QByteArray bytes = fileBytes(m_file);
        // The length of a name is a 16-bit count as well, but unlike a text a name is not split
        // into pieces. The tab itself is accepted; only storing it is refused.
        database->AddSavedQuery(QString(70000, QLatin1Char('n')));
        const kito::Result<> stored = database->StoreSavedQuery(1, QStringLiteral("select 1"), m_file);
        QVERIFY(!stored);
        QVERIFY2(stored.errorMessage().contains(QLatin1String("65535")), qPrintable(stored.errorMessage()));
        // The refusal comes before anything is written, so the file stays byte for byte the same
        // and the tab keeps the position of an unsaved one.
        QCOMPARE(fileBytes(m_file), bytes);
        QCOMPARE(database->SavedQueryPosition(1), qint64(-1));
    }

    void sqlLogOnlyForTheEditorLogWhenSwitchedOn()
    {
        TjxDatabase database;
        const QString log = QDir(m_folder->path()).filePath(QStringLiteral("editor.log"));
        database.settings().sqlEditorLogFile = log;
        database.settings().sqlEditorLogOn = false;
        // Three outcomes are kept apart: true for a written text, false when there was nothing to
        // write, and an error when writing failed. A log that is switched off is the second.
        const kito::Result<bool> switchedOff = database.WriteSQLLog(SqlLogKind::SqlEditor, QStringLiteral("select 1"));
        QVERIFY2(switchedOff, qPrintable(switchedOff.errorMessage()));
        QVERIFY(!switchedOff.value());
        database.settings().sqlEditorLogOn = true;
        // The editor log's switch and file name do not apply to another kind of log, even with the
        // switch on.
        const kito::Result<bool> otherLog = database.WriteSQLLog(SqlLogKind::Metadata, QStringLiteral("select 1"));
        QVERIFY2(otherLog, qPrintable(otherLog.errorMessage()));
        QVERIFY(!otherLog.value());
        QVERIFY(!QFile::exists(log));
    }

    void sqlLogAppendsMaskedTextAndTellsTheWindows()
    {
        TjxDatabase database;
        const QString log = QDir(m_folder->path()).filePath(QStringLiteral("editor.log"));
        database.settings().sqlEditorLogFile = log;
        database.settings().sqlEditorLogOn = true;
        LogWindow window;
        database.AddWindow(&window);
        // valueOr(false) turns an error into false, so the check passes only if the text was
        // really written.
        QVERIFY(database.WriteSQLLog(SqlLogKind::SqlEditor, QStringLiteral("select 1 from rdb$database;\r\n")).valueOr(false));
        QVERIFY(database.WriteSQLLog(SqlLogKind::SqlEditor, QStringLiteral("ALTER USER JOE PASSWORD 'x' FIRSTNAME 'J';"))
                    .valueOr(false));
        const QString written = QString::fromUtf8(fileBytes(log));
        // The two texts follow each other with nothing added: the line break between them is the
        // one the first text brought along, and the second ends without one.
        QCOMPARE(written, QStringLiteral("select 1 from rdb$database;\r\nALTER USER JOE PASSWORD '*****' FIRSTNAME 'J';"));
        // Windows are given the masked text too, and only what the latest write added, not the log
        // from its start.
        QCOMPARE(window.appended,
                 (QStringList{"select 1 from rdb$database;\r\n", "ALTER USER JOE PASSWORD '*****' FIRSTNAME 'J';"}));
        // The database was given a plain pointer, and the window, declared later, is destroyed
        // first. Taking it out here keeps the database from holding a pointer to a window that is
        // gone.
        database.RemoveWindow(&window);
    }

    void unopenableSqlLogSaysWhich()
    {
        TjxDatabase database;
        // Opening a file does not create the folders above it, so this path fails for root as
        // well, without changing permissions.
        const QString log = QDir(m_folder->path()).filePath(QStringLiteral("no such folder/editor.log"));
        database.settings().sqlEditorLogFile = log;
        database.settings().sqlEditorLogOn = true;
        const kito::Result<bool> written = database.WriteSQLLog(SqlLogKind::SqlEditor, QStringLiteral("select 1"));
        QVERIFY(!written);
        QCOMPARE(written.errorMessage(), QStringLiteral("Unable to create/open log file: ") + log + QLatin1Char('!'));
    }
};

// The guiless main creates a QCoreApplication only, so the tests run without a display. The moc
// file is included after it because the class with Q_OBJECT is defined in this source file and not
// in a header.
QTEST_GUILESS_MAIN(TestSavedQueries)
#include "tst_savedqueries.moc"

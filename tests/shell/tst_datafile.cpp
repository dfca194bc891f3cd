/*
 * Checks the data file, a row of sections closed by an end mark, from bytes to sections and back,
 * and what happens to it when it is damaged, missing, too large for one length word or refused by
 * the disk. The helpers build the expected bytes by hand, so the format is checked against
 * something other than the class's own writer. Later tests store a window layout and 300 database
 * registrations in it. The last one runs the same refused save against the other files of the data
 * folder.
 */
#include "shell/DataFile.h"
#include "shell/MainLayout.h"
#include "shell/QuickSaveFile.h"
#include "shell/ServerList.h"
#include "shell/ToDoCategories.h"
#include "support/FileSizeLimit.h"
#include "model/MemoryPasswordStore.h"
#include "model/TjxRegisteredDatabases.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QtEndian>
#include <QtTest>

#include <functional>

using shell::DataFile;

namespace {
// Builds one section: id, length and content, both numbers as 16-bit words with the low byte
// first. section(5, "opt") gives 05 00 03 00 and the three letters. The length has room for at
// most 65,535 bytes of content, so longer content has to be split into several sections.
QByteArray section(quint16 id, const QByteArray& content)
{
    QByteArray bytes;
    bytes.append(char(id & 0xFF)).append(char(id >> 8));
    bytes.append(char(content.size() & 0xFF)).append(char(content.size() >> 8));
    return bytes + content;
}
// The end mark is a bare id of zero with no length word after it.
const QByteArray EndMark = QByteArray::fromHex("0000");

// Writes a file of these bytes in the folder; answers its path.
QString writeFile(const QTemporaryDir& dir, const QByteArray& bytes)
{
    const QString path = dir.filePath(QStringLiteral("Orvandale.dat"));
    QFile out(path);
    // A failed open is not reported here; the path comes back either way, and the test notices
    // when it reads the file.
    if (out.open(QIODevice::WriteOnly))
        out.write(bytes);
    return path;
}

// A file that cannot be opened reads as empty, so comparing the result with non-empty bytes also
// proves that the file is there.
QByteArray readAll(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}
} // namespace

class DataFileTest : public QObject {
    Q_OBJECT
private slots:
    void endMarkOnlyIsWrittenAsNineEmptySections();
    void sectionsAreWrittenBackInTableOrder();
    void unknownIdsAreDropped();
    void keptSectionsSurviveByteExact();
    void repeatedSectionIdAppends();
    void largeSectionIsSavedInPiecesAndReadBack_data();
    void largeSectionIsSavedInPiecesAndReadBack();
    void truncatedFileKeepsWholeSectionsAndIsCopiedAside_data();
    void truncatedFileKeepsWholeSectionsAndIsCopiedAside();
    void damagedCopyHoldsNoPasswordAndIsPrivate_data();
    void damagedCopyHoldsNoPasswordAndIsPrivate();
    void missingFileGivesEmptySections();
    void layoutRoundTripsAndSkipsUnknownTags();
    void threeHundredRegistrationsSaveAndLoadBack();
    void aSmallSaveTheDiskRefusesKeepsTheOldFile_data();
    void aSmallSaveTheDiskRefusesKeepsTheOldFile();
};

void DataFileTest::endMarkOnlyIsWrittenAsNineEmptySections()
{
    DataFile file;
    QVERIFY(file.parse(EndMark));
    // The order is a fixed table and not numeric: 8 and 9 follow 46000. Nine empty sections of 4
    // bytes and the end mark make 38 bytes. Hex text is compared so that a failure shows readable
    // bytes.
    const QByteArray expected = section(5, {}) + section(6, {}) + section(7, {}) + section(45000, {})
                                + section(45500, {}) + section(46000, {}) + section(8, {}) + section(9, {})
                                + section(25000, {}) + EndMark;
    QCOMPARE(file.serialize().toHex(), expected.toHex());
}

void DataFileTest::sectionsAreWrittenBackInTableOrder()
{
    DataFile file;
    // Registrations come first in the input but must be written last, after the sections that are
    // missing from the input and are filled in empty.
    QVERIFY(file.parse(section(25000, "reg") + section(5, "opt") + section(9, "tree") + EndMark));
    QCOMPARE(file.section(DataFile::Registrations), QByteArray("reg"));
    QCOMPARE(file.section(DataFile::Options), QByteArray("opt"));
    const QByteArray expected = section(5, "opt") + section(6, {}) + section(7, {}) + section(45000, {})
                                + section(45500, {}) + section(46000, {}) + section(8, {}) + section(9, "tree")
                                + section(25000, "reg") + EndMark;
    QCOMPARE(file.serialize().toHex(), expected.toHex());
}

void DataFileTest::unknownIdsAreDropped()
{
    DataFile file;
    // The unknown section stands first, so the layout behind it is found only if the unknown one
    // is skipped by its length.
    QVERIFY(file.parse(section(77, "unknown") + section(6, "layout") + EndMark));
    QVERIFY(!file.serialize().contains("unknown"));
    QCOMPARE(file.section(DataFile::Layout), QByteArray("layout"));
}

void DataFileTest::keptSectionsSurviveByteExact()
{
    QByteArray binary;
    // Seven has no factor in common with 256, so each run of 256 steps yields every byte value
    // once, zero included.
    for (int i = 0; i < 512; ++i)
        binary.append(char(i * 7));
    DataFile file;
    // The explicit length of 3 is needed because the leading zero byte would otherwise end the C
    // string at once.
    QVERIFY(file.parse(section(46000, binary) + section(45000, QByteArray("\x00\x01\xff", 3)) + section(45500, "z") + EndMark));
    DataFile again;
    QVERIFY(again.parse(file.serialize()));
    QCOMPARE(again.section(DataFile::Keep46000), binary);
    QCOMPARE(again.section(DataFile::Keep45000), QByteArray("\x00\x01\xff", 3));
    QCOMPARE(again.section(DataFile::Keep45500), QByteArray("z"));
}

void DataFileTest::repeatedSectionIdAppends()
{
    DataFile file;
    // Joining sections of the same id in file order is what lets a large section be stored in
    // pieces.
    QVERIFY(file.parse(section(9, "ab") + section(9, "cd") + EndMark));
    QCOMPARE(file.section(DataFile::ProjectTree), QByteArray("abcd"));
}

void DataFileTest::largeSectionIsSavedInPiecesAndReadBack_data()
{
    QTest::addColumn<int>("size");
    QTest::addColumn<QList<int>>("pieces");
    // 65,535 is the largest length a 16-bit word holds, so this size must not be split. One byte
    // more needs a second piece.
    QTest::newRow("largest single piece") << 65535 << QList<int>{65535};
    QTest::newRow("one byte over") << 65536 << QList<int>{65535, 1};
    QTest::newRow("two full pieces and a tail") << 2 * 65535 + 10 << QList<int>{65535, 65535, 10};
}

void DataFileTest::largeSectionIsSavedInPiecesAndReadBack()
{
    QFETCH(int, size);
    QFETCH(QList<int>, pieces);
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("Orvandale.dat"));
    QByteArray content(size, '\0');
    // The pattern repeats every 251 bytes, which does not divide 65,535. The second piece
    // therefore starts with 24 and not with 0, so lost or swapped pieces change the content.
    for (int i = 0; i < size; ++i)
        content[i] = char(i % 251);
    DataFile file;
    file.section(DataFile::Options) = "options";
    file.section(DataFile::Registrations) = content;
    QVERIFY2(file.write(path), qPrintable(file.errorText()));

    // The pieces stand one after the other under the section's own id, then the end mark.
    const QByteArray bytes = readAll(path);
    // Three empty sections of 4 bytes stand directly before the registrations; adding 12 to where
    // they start gives the first piece's header.
    qsizetype at = bytes.indexOf(section(46000, {}) + section(8, {}) + section(9, {})) + 12;
    for (int piece : pieces) {
        QCOMPARE(qFromLittleEndian<quint16>(bytes.constData() + at), quint16(25000));
        QCOMPARE(int(qFromLittleEndian<quint16>(bytes.constData() + at + 2)), piece);
        // Steps over the 4 header bytes and the content to the next piece. After the last one
        // nothing but the end mark may be left.
        at += 4 + piece;
    }
    QCOMPARE(bytes.mid(at), EndMark);

    DataFile reread;
    QVERIFY(reread.read(path));
    QCOMPARE(reread.section(DataFile::Registrations), content);
    QCOMPARE(reread.section(DataFile::Options), QByteArray("options"));
}

void DataFileTest::truncatedFileKeepsWholeSectionsAndIsCopiedAside_data()
{
    QTest::addColumn<QByteArray>("bytes");
    const QByteArray whole = section(5, "options") + section(6, "layout");
    // Nine bytes are the 4-byte header and 5 of the 13 bytes it announces.
    QTest::newRow("cut inside a section") << whole + section(25000, "registrations").left(9);
    // The bytes a8 61 are the id 25000, low byte first, followed by only one of the two length
    // bytes.
    QTest::newRow("cut inside a length") << whole + QByteArray::fromHex("a861" "05");
    QTest::newRow("no end mark") << whole;
}

void DataFileTest::truncatedFileKeepsWholeSectionsAndIsCopiedAside()
{
    QFETCH(QByteArray, bytes);
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("Orvandale.dat"));
    {
        // The inner block closes the file, so all its bytes are on disk before the DataFile reads
        // it.
        QFile out(path);
        QVERIFY(out.open(QIODevice::WriteOnly));
        out.write(bytes);
    }
    DataFile file;
    QVERIFY(!file.read(path));
    QVERIFY(!file.warning().isEmpty());
    QCOMPARE(file.section(DataFile::Options), QByteArray("options"));
    QCOMPARE(file.section(DataFile::Layout), QByteArray("layout"));
    // The half-read section is dropped as a whole; a partial record is not handed on as if it were
    // complete.
    QVERIFY(file.section(DataFile::Registrations).isEmpty());

    // Writing over a damaged file keeps its old bytes in a copy, whose path is known afterwards.
    // The new file then reads without complaint, which the reread proves.
    QVERIFY(file.write(path));
    QVERIFY(!file.damagedCopyPath().isEmpty());
    QCOMPARE(readAll(file.damagedCopyPath()), bytes);
    DataFile reread;
    QVERIFY(reread.read(path));
    QCOMPARE(reread.section(DataFile::Options), QByteArray("options"));
}

void DataFileTest::damagedCopyHoldsNoPasswordAndIsPrivate_data()
{
    // An old registration record kept its password in clear after the user name.
    const auto word = [](quint16 value) { return QByteArray(1, char(value & 0xFF)) + QByteArray(1, char(value >> 8)); };
    const auto counted = [&](const QByteArray& text) { return word(quint16(text.size())) + text; };
    // Each item is a tag, a length and a value, all numbers as 16-bit words. The password stands
    // under tag 26040 with a length of 9, directly behind the user name, and zero words close the
    // record.
    const QByteArray record = word(26000) + word(26005) + word(2) + word(6) + word(26030) + counted("SYSDBA")
                              + word(26040) + counted("masterkey") + word(26050) + counted("UTF8") + word(0) + word(0);
    const QByteArray registrations = section(25000, record);
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QByteArray>("blanked");
    const QByteArray head = section(5, "options");
    // Twelve bytes are the 9 of the password and 3 of the next item's header, so the password is
    // complete and all 9 bytes must be blanked.
    QTest::newRow("cut after the password")
        << head + registrations.left(registrations.indexOf("masterkey") + 12) << QByteArray(9, '\0');
    // Only 4 of the announced 9 bytes are left. Those must be blanked as well, although the item
    // runs past the end of the file.
    QTest::newRow("cut inside the password")
        << head + registrations.left(registrations.indexOf("masterkey") + 4) << QByteArray(4, '\0');
    QTest::newRow("whole record without an end mark") << head + registrations << QByteArray(9, '\0');
}

void DataFileTest::damagedCopyHoldsNoPasswordAndIsPrivate()
{
    QFETCH(QByteArray, bytes);
    QFETCH(QByteArray, blanked);
    QTemporaryDir dir;
    const QString path = writeFile(dir, bytes);
    // The original is readable by everyone, so a copy that merely took over its permissions would
    // not pass the check for 0600 below.
    QVERIFY(QFile::setPermissions(path, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadGroup
                                            | QFileDevice::ReadOther));
    DataFile file;
    QVERIFY(!file.read(path));
    QVERIFY(file.write(path));
    const QByteArray copy = readAll(file.damagedCopyPath());
    // The password is overwritten with zero bytes in place: the copy keeps its size, and what
    // stands before the password stays unchanged.
    QCOMPARE(copy.size(), bytes.size());
    // Four letters are searched for, not the whole word, because the cut file holds no more than
    // those.
    QVERIFY(!copy.contains("mast"));
    QVERIFY(copy.contains("SYSDBA"));
    const qsizetype at = bytes.indexOf("mast");
    QCOMPARE(copy.mid(at, blanked.size()), blanked);
    QCOMPARE(copy.left(at), bytes.left(at));
    // Mode 0600: the owner reads and writes, nobody else does anything.
    const QFileDevice::Permissions mode = QFile::permissions(file.damagedCopyPath());
    QVERIFY(mode.testFlags(QFileDevice::ReadUser | QFileDevice::WriteUser));
    // The Owner flags are left out of the mask because Qt reports them beside the User flags for
    // the file's owner.
    QCOMPARE(mode & (QFileDevice::ExeUser | QFileDevice::ReadGroup | QFileDevice::WriteGroup | QFileDevice::ExeGroup
                     | QFileDevice::ReadOther | QFileDevice::WriteOther | QFileDevice::ExeOther),
             QFileDevice::Permissions());
}

void DataFileTest::missingFileGivesEmptySections()
{
    QTemporaryDir dir;
    DataFile file;
    // A missing file counts as a successful read without a warning, unlike a damaged one, which
    // answers false.
    QVERIFY(file.read(dir.filePath(QStringLiteral("none.dat"))));
    QVERIFY(file.warning().isEmpty());
    for (int i = 0; i < 9; ++i)
        QVERIFY(file.section(DataFile::Section(i)).isEmpty());
}

void DataFileTest::layoutRoundTripsAndSkipsUnknownTags()
{
    shell::MainLayout layout;
    layout.top = -5;
    layout.left = 7;
    layout.height = 90;
    layout.width = 1500;
    layout.toolsToolbar = false;
    layout.alertsWindow = true;
    const QByteArray saved = layout.SaveLayout();
    // Tag 100, length 2, value -5 as fb ff, then the next tag, 101; all words have the low byte
    // first.
    QCOMPARE(saved.left(8).toHex(), QByteArray("64000200fbff6500"));

    shell::MainLayout reread;
    // The foreign item in front has tag 333 and a length of 3. It must be passed over by that
    // length for the saved layout behind it to be read.
    reread.LoadLayout(QByteArray::fromHex("4d010300aabbcc") + saved);
    QCOMPARE(reread, layout);

    shell::MainLayout untouched;
    untouched.width = 33;
    // Empty bytes leave the fields as they were; they do not reset them to defaults.
    untouched.LoadLayout({});
    QCOMPARE(untouched.width, quint16(33));
}

void DataFileTest::threeHundredRegistrationsSaveAndLoadBack()
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("Orvandale.dat"));
    // Both lists get a pointer to this one store. It is declared before them and so outlives them.
    model::MemoryPasswordStore passwords;
    model::TjxRegisteredDatabases written;
    written.setPasswordStore(&passwords);
    for (int i = 0; i < 300; ++i) {
        auto database = std::make_unique<model::TjxDatabase>();
        // The id is asked for again in each round, after the previous database was added, so that
        // the ids taken so far are known.
        database->setId(*written.NextFreeId());
        database->settings().alias = QStringLiteral("Database %1").arg(i);
        database->settings().connectionString = QStringLiteral("server%1:/srv/firebird/data/db%2.fdb").arg(i % 7).arg(i);
        database->settings().userName = QStringLiteral("SYSDBA");
        database->AddRecentScript(QStringLiteral("/home/user/scripts/script%1.sql").arg(i));
        written.Add(std::move(database));
    }
    // One browsed database with a state larger than one length word can count.
    written.Get(7).settings().explorerState = QByteArray(70000, 'e');

    DataFile file;
    file.section(DataFile::Options) = "options";
    file.section(DataFile::Registrations) = written.SaveToBytes();
    // Makes sure that the section really needs more than one piece; the 70,000 bytes of explorer
    // state alone exceed 65,535.
    QVERIFY(file.section(DataFile::Registrations).size() > 0xFFFF);
    QVERIFY2(file.write(path), qPrintable(file.errorText()));

    DataFile reread;
    QVERIFY(reread.read(path));
    model::TjxRegisteredDatabases read;
    read.setPasswordStore(&passwords);
    QVERIFY2(read.LoadFromBytes(reread.section(DataFile::Registrations)), qPrintable(read.warning()));
    QCOMPARE(read.Count(), 300);
    for (int i = 0; i < 300; ++i)
        QVERIFY2(read.Get(i).settings() == written.Get(i).settings(), qPrintable(QString::number(i)));
    // The small section written beside the large one must come through the split unharmed.
    QCOMPARE(reread.section(DataFile::Options), QByteArray("options"));
}

using FolderWriter = std::function<QString(const QString& folder)>;

// The data folder's files are saved whole, and a save smaller than a file's buffer reaches the
// disk only as it is put in place: a disk that refuses that write (here, every write past the
// old file's size) fails the save with the reason, and the old file stays, alone.
void DataFileTest::aSmallSaveTheDiskRefusesKeepsTheOldFile_data()
{
    QTest::addColumn<QString>("file");
    QTest::addColumn<QByteArray>("old");
    // A writer saves one file into the folder and answers an empty string on success, otherwise
    // the reason. The old content beside it must be shorter than what the writer saves, or the
    // size limit would never be reached.
    QTest::addColumn<FolderWriter>("writer");
    // The new file would have 38 bytes of empty format and 11 of options, 49 in all, against the 2
    // bytes of the old one.
    QTest::newRow("data file") << QStringLiteral("Orvandale.dat") << EndMark << FolderWriter([](const QString& folder) {
        DataFile file;
        file.section(DataFile::Options) = "the options";
        return file.write(folder + QStringLiteral("/Orvandale.dat")) ? QString() : file.errorText();
    });
    QTest::newRow("to-do categories") << QFileInfo(shell::ToDoCategoriesPath(QStringLiteral("/x"))).fileName()
                                      << QByteArray("a\n") << FolderWriter([](const QString& folder) {
                                             QString error;
                                             const bool saved = shell::SaveToDoCategories(
                                                 folder, {QStringLiteral("a"), QStringLiteral("a longer name")}, error);
                                             // A failure without a text becomes "?", since an
                                             // empty answer would count as a successful save.
                                             return saved ? QString() : error.isEmpty() ? QStringLiteral("?") : error;
                                         });
    QTest::newRow("server names") << QStringLiteral("servers.lst") << QByteArray("a\n") << FolderWriter([](const QString& folder) {
        shell::ServerList list(folder + QStringLiteral("/servers.lst"));
        // The list is loaded first, so the added name joins the old one and the saved file must
        // grow.
        list.load();
        return list.add(QStringLiteral("a longer server name")) ? QString() : QStringLiteral("not saved");
    });
    QTest::newRow("quick-save file") << QStringLiteral("T.sql") << QByteArray("x") << FolderWriter([](const QString& folder) {
        QString reported;
        // The reason for a failure arrives through this callback, while Save itself only answers
        // yes or no.
        shell::QuickSaveFiles files([&reported](const QString& message) { reported = message; });
        const bool saved = files.Save(folder, QStringLiteral("T"), QStringLiteral(".sql"), {QStringLiteral("select 1 from rdb$database")});
        return saved ? QString() : reported.isEmpty() ? QStringLiteral("not saved") : reported;
    });
}

void DataFileTest::aSmallSaveTheDiskRefusesKeepsTheOldFile()
{
    QFETCH(QString, file);
    QFETCH(QByteArray, old);
    QFETCH(FolderWriter, writer);
    QTemporaryDir dir;
    const QString path = dir.filePath(file);
    {
        QFile out(path);
        QVERIFY(out.open(QIODevice::WriteOnly) && out.write(old) == old.size());
    }
    QString error;
    {
        // The block keeps the limit to the writer's call. It is as large as the old file, so the
        // old size could still be written but not the longer new content.
        const testsupport::FileSizeLimit limit(rlim_t(old.size()));
        QVERIFY(limit.isSet());
        error = writer(dir.path());
    }
    QVERIFY2(!error.isEmpty(), "the save said it was saved");
    QCOMPARE(readAll(path), old);
    // Hidden files are listed too, so a temporary file left behind by the failed save would be
    // noticed.
    QCOMPARE(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList{file});
}

QTEST_GUILESS_MAIN(DataFileTest)
#include "tst_datafile.moc"

// The Project tree's node records, the user-item file and its packing.
#include "shell/ProjectNodeCodec.h"
#include "shell/UserItemFile.h"
#include "shell/UserItemPacker.h"
#include "shell/DataFile.h"
#include "model/TjxDatabase.h"
#include "model/TjxRegisteredDatabases.h"

#include <QDir>

#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTest>
#include <QtEndian>

using namespace shell;

// The tests work bottom up on two formats that meet at one number: a tree node stores the byte
// offset of its text in the user-item file. Node bytes and tree building come first, then item
// records and their appends, and last the pack, which rewrites the item file and so must change
// the offsets inside the node streams too. The slots build their own data, so they share no state
// and can run alone.
class tst_projectitems : public QObject {
    Q_OBJECT

private slots:
    void nodeRecordBytes_data();
    void nodeRecordBytes();
    void readsOffsetFieldPosition();
    void cutRecordEndsReading();
    void loadsLevelsAsTrees();
    void deeperJumpBecomesChild();
    void savesTreesAtRootLevel();
    void prvRecordBytes();
    void hostileOffsetsReadEmpty_data();
    void hostileOffsetsReadEmpty();
    void storeCreatesFileAndAppends();
    void replaceAppendsThenMarksOld();
    void packKeepsReferencedRecordsInOrder();
    void packFailureKeepsEverything_data();
    void packFailureKeepsEverything();
    void packWithoutFileDoesNothing();
    void packsEnvironmentAndSavesDataFile();
};

namespace {

// A file that cannot be opened gives the same empty array as an empty file, so a comparison
// against expected content also catches a missing file.
QByteArray readAll(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// The item offsets of a stream, in record order.
std::vector<qint32> offsetsOf(const QByteArray& stream)
{
    // Nodes whose image carries no offset field are skipped, but an item whose stored offset is -1
    // is kept. Indexes into the result therefore count item nodes, not nodes.
    std::vector<qint32> offsets;
    qsizetype position = 0;
    ProjectNodeRecord record;
    while (ReadProjectNode(stream, position, record))
        if (HasItemOffset(record.image))
            offsets.push_back(record.itemOffset);
    return offsets;
}

QByteArray itemNode(const QString& caption, qint32 offset, int level = 1)
{
    QByteArray out;
    // Image 18 has an offset field, so the offset is written even when it is -1 or leads to no
    // record.
    WriteProjectNode(out, {18, level, false, caption, offset});
    return out;
}

// Items "a" (replaced by "a2"), "b" and "c" with streams that refer to them; "b" twice.
struct PackFixture {
    // Declared before the item file because members are built in this order: the item file takes
    // its path from the folder, which must exist by then. Destruction runs the other way, so the
    // folder is removed last.
    QTemporaryDir folder;
    UserItemFile items{folder.path()};
    ProjectStreams streams;

    PackFixture()
    {
        // A record takes 7 header bytes plus its text, so a lies at 0, b at 8, a2 at 16 and c at
        // 25, 33 bytes in total. The old a stays in the file at 0, marked as replaced, and no
        // stream refers to it.
        const qint32 a = *items.store("a", 1);
        const qint32 b = *items.store("b", UserItemFile::NoDatabase);
        const qint32 a2 = *items.replace(a, "a2", 1);
        const qint32 c = *items.store("c", 2);
        QByteArray folderNode;
        WriteProjectNode(folderNode, {13, 0, false, "F", -1});
        streams.section8 = itemNode("c8", c, 0);
        // Offset 9999 lies far past the 33 bytes of the file and -1 refers to nothing; the pack
        // has to cope with both without failing.
        streams.section9 = folderNode + itemNode("b9", b) + itemNode("lost", 9999) + itemNode("none", -1);
        // The middle registration is empty on purpose: the pack must keep the positions in this
        // list, so that a stream goes back to the database it came from.
        streams.registrations = {itemNode("a2", a2) + itemNode("b again", b), {}, itemNode("c", c, 2)};
    }
};

} // namespace

void tst_projectitems::nodeRecordBytes_data()
{
    QTest::addColumn<int>("image");
    QTest::addColumn<int>("level");
    QTest::addColumn<bool>("expanded");
    QTest::addColumn<QString>("caption");
    QTest::addColumn<int>("itemOffset");
    QTest::addColumn<QByteArray>("bytes");

    // The fields are image (2 bytes), level (2), expanded (1), caption length (2), caption, the
    // item offset (4) for images that have one, and a closing 01. Numbers are little-endian: level
    // 300 is 0x012c and is written 2c01.
    QTest::newRow("folder") << 13 << 0 << true << "Ab" << -1
                            << QByteArray::fromHex("0d00" "0000" "01" "0200" "4162" "01");
    QTest::newRow("user item") << 18 << 2 << false << "Q" << 0x01020304
                               << QByteArray::fromHex("1200" "0200" "00" "0100" "51" "04030201" "01");
    QTest::newRow("database user item") << 23 << 1 << false << "" << 7
                                        << QByteArray::fromHex("1700" "0100" "00" "0000" "07000000" "01");
    // The caption length counts UTF-8 bytes, not characters: this one character is stored with
    // length 2.
    QTest::newRow("utf-8 caption") << 5 << 300 << false << QString::fromUtf8("\xc3\xa9") << -1
                                   << QByteArray::fromHex("0500" "2c01" "00" "0200" "c3a9" "01");
}

void tst_projectitems::nodeRecordBytes()
{
    QFETCH(int, image);
    QFETCH(int, level);
    QFETCH(bool, expanded);
    QFETCH(QString, caption);
    QFETCH(int, itemOffset);
    QFETCH(QByteArray, bytes);

    // An image without an offset field cannot give an offset back, so the record must hold -1 here
    // or the comparison with what was read would fail.
    const ProjectNodeRecord record{image, level, expanded, caption, HasItemOffset(image) ? itemOffset : -1};
    // Three bytes already in the stream show that writing appends, and that the value returned is
    // where the new record starts, not its length.
    QByteArray stream("xyz");
    QCOMPARE(WriteProjectNode(stream, record), qsizetype(3));
    QCOMPARE(stream.mid(3), bytes);

    qsizetype position = 3;
    ProjectNodeRecord read;
    QVERIFY(ReadProjectNode(stream, position, read));
    QCOMPARE(read, record);
    QCOMPARE(position, stream.size());
    // At the end of the stream reading returns false, which is what ends loops such as the one in
    // offsetsOf.
    QVERIFY(!ReadProjectNode(stream, position, read));
}

void tst_projectitems::readsOffsetFieldPosition()
{
    QByteArray stream;
    WriteProjectNode(stream, {13, 0, false, "F", -1});
    const qsizetype second = WriteProjectNode(stream, {18, 1, false, "Item", 42});
    qsizetype position = 0;
    qsizetype field = -1;
    ProjectNodeRecord record;
    QVERIFY(ReadProjectNode(stream, position, record, &field));
    // A folder record has no offset field, and the reader reports that as -1 rather than as a
    // position.
    QCOMPARE(field, qsizetype(-1));
    QVERIFY(ReadProjectNode(stream, position, record, &field));
    // The field follows the 7 fixed bytes and the 4 bytes of "Item". The first record is 9 bytes
    // long, so the field is at 9 + 7 + 4 = 20. It is a position in the whole stream, so a caller
    // can overwrite the offset in place.
    QCOMPARE(field, second + 7 + 4);
    QCOMPARE(qFromLittleEndian<qint32>(stream.constData() + field), 42);
}

void tst_projectitems::cutRecordEndsReading()
{
    QByteArray stream;
    WriteProjectNode(stream, {13, 0, false, "Kept", -1});
    WriteProjectNode(stream, {18, 1, false, "Cut", 9});
    // The second record is 15 bytes long, so cutting 1 to 12 bytes leaves 14 down to 3 of them.
    // The cut falls in the closing byte, the offset, the caption or the header, and the first
    // record must survive each time.
    for (qsizetype cut = 1; cut < 13; ++cut) {
        const auto roots = LoadProjectNodes(stream.chopped(cut));
        QCOMPARE(roots.size(), size_t(1));
        QCOMPARE(roots[0].record.caption, QString("Kept"));
        QVERIFY(roots[0].children.empty());
    }
    // A caption length past the end stops at that record too.
    QByteArray hostile = stream;
    hostile[5 + 13] = char(0xFF);
    hostile[6 + 13] = char(0xFF);
    QCOMPARE(LoadProjectNodes(hostile).size(), size_t(1));
}

void tst_projectitems::loadsLevelsAsTrees()
{
    QByteArray stream;
    // A node hangs under the nearest earlier node with a smaller level: the node "3" at level 2
    // goes under "2", not "1", and the last level 0 starts a second root.
    const int levels[] = {0, 1, 1, 2, 0};
    for (int i = 0; i < 5; ++i)
        WriteProjectNode(stream, {13, levels[i], false, QString::number(i), -1});
    const auto roots = LoadProjectNodes(stream);
    QCOMPARE(roots.size(), size_t(2));
    QCOMPARE(roots[0].record.caption, QString("0"));
    QCOMPARE(roots[0].children.size(), size_t(2));
    QCOMPARE(roots[0].children[0].record.caption, QString("1"));
    QVERIFY(roots[0].children[0].children.empty());
    QCOMPARE(roots[0].children[1].record.caption, QString("2"));
    QCOMPARE(roots[0].children[1].children.size(), size_t(1));
    QCOMPARE(roots[0].children[1].children[0].record.caption, QString("3"));
    QCOMPARE(roots[1].record.caption, QString("4"));
    QVERIFY(roots[1].children.empty());
}

void tst_projectitems::deeperJumpBecomesChild()
{
    QByteArray stream;
    // The first node becomes a root although its level is 1. "b" jumps from 1 to 4 and is still a
    // direct child of "a"; "c" at level 2 is not deeper than "b" but is deeper than "a", so it
    // becomes the sibling of "b".
    WriteProjectNode(stream, {13, 1, false, "a", -1});
    WriteProjectNode(stream, {13, 4, false, "b", -1});
    WriteProjectNode(stream, {13, 2, false, "c", -1});
    const auto roots = LoadProjectNodes(stream);
    QCOMPARE(roots.size(), size_t(1));
    QCOMPARE(roots[0].children.size(), size_t(2));
    QCOMPARE(roots[0].children[0].record.caption, QString("b"));
    QCOMPARE(roots[0].children[1].record.caption, QString("c"));
}

void tst_projectitems::savesTreesAtRootLevel()
{
    QByteArray stream;
    WriteProjectNode(stream, {13, 1, true, "f", -1});
    WriteProjectNode(stream, {18, 2, false, "i", 12});
    WriteProjectNode(stream, {13, 1, false, "g", -1});
    // The second argument is the level given to the roots, and children count up from it. With the
    // level the roots came from, the bytes come back unchanged.
    QCOMPARE(SaveProjectNodes(LoadProjectNodes(stream), 1), stream);
    QByteArray atZero = SaveProjectNodes(LoadProjectNodes(stream), 0);
    QCOMPARE(atZero.size(), stream.size());
    // Byte 2 is the low byte of the first record's level, now 0 instead of 1. Level has a fixed
    // width, so moving a tree to another level never changes the stream's size.
    QCOMPARE(atZero.at(2), char(0));
    const auto roots = LoadProjectNodes(atZero);
    QCOMPARE(roots.size(), size_t(2));
    QCOMPARE(roots[0].record.level, 0);
    QCOMPARE(roots[0].children.size(), size_t(1));
    QCOMPARE(roots[0].children[0].record.level, 1);
    QCOMPARE(roots[0].children[0].record.itemOffset, 12);
}

void tst_projectitems::prvRecordBytes()
{
    const UserItemRecord record{.live = true, .databaseId = 7, .text = "ab"};
    // A live flag (1 byte), the database id (2), the text's length (4) and the text, numbers
    // little-endian. These 7 bytes before the text are the header size that the offsets in the
    // other tests are built on.
    const QByteArray bytes = QByteArray::fromHex("01" "0700" "02000000" "6162");
    QCOMPARE(UserItemFile::encode(record), bytes);
    QCOMPARE(UserItemFile::decode("zz" + bytes, 2), record);
    QCOMPARE(UserItemFile::encode({.live = false, .databaseId = 0xFFFF, .text = {}}),
             QByteArray::fromHex("00" "ffff" "00000000"));
}

void tst_projectitems::hostileOffsetsReadEmpty_data()
{
    QTest::addColumn<QByteArray>("file");
    QTest::addColumn<qint64>("offset");

    // The record is 15 bytes long: 7 of header and 8 of text. The rows below are measured against
    // that, for example size - 3 leaves 3 bytes, too few for a header.
    const QByteArray good = UserItemFile::encode({.live = true, .databaseId = 1, .text = "select 1"});
    QTest::newRow("negative") << good << qint64(-1);
    QTest::newRow("far negative") << good << qint64(-2147483647);
    QTest::newRow("at end") << good << qint64(good.size());
    QTest::newRow("past end") << good << qint64(good.size() + 5);
    QTest::newRow("header past end") << good << qint64(good.size() - 3);
    QTest::newRow("length past end") << good.chopped(1) << qint64(0);
    QTest::newRow("negative length") << QByteArray::fromHex("01" "0100" "ffffffff" "41") << qint64(0);
    // The length is the largest signed 32-bit value, so adding the header size to it in 32 bits
    // would overflow; the bounds check has to hold for it as well.
    QTest::newRow("huge length") << QByteArray::fromHex("01" "0100" "ffffff7f" "41") << qint64(0);
    // Exactly 7 bytes are left from here, enough for a header, but its length field falls on the
    // characters "ct 1", which read as 0x31207463, far more than the file holds.
    QTest::newRow("inside a text") << good << qint64(8);
}

void tst_projectitems::hostileOffsetsReadEmpty()
{
    QFETCH(QByteArray, file);
    QFETCH(qint64, offset);
    QTemporaryDir folder;
    UserItemFile items(folder.path());
    QCOMPARE(items.readText(0), QString()); // no file yet
    QFile out(items.path());
    QVERIFY(out.open(QIODevice::WriteOnly));
    out.write(file);
    out.close();
    QVERIFY(!items.readRecord(offset));
    QCOMPARE(items.readText(offset), QString());
    // The decoder must refuse the same bytes by itself, without the file reading around it.
    QVERIFY(!UserItemFile::decode(file, offset));
}

void tst_projectitems::storeCreatesFileAndAppends()
{
    QTemporaryDir folder;
    UserItemFile items(folder.path());
    QVERIFY(!QFile::exists(items.path()));
    const auto first = items.store(QString::fromUtf8("select '\xc3\xa9' from rdb$database"), 7);
    // 0 is a valid offset, the one of the first record, so failure has to be an empty optional and
    // not a zero.
    QCOMPARE(first, std::optional<qint32>(0));
    const auto second = items.store("second", UserItemFile::NoDatabase);
    QVERIFY(second);
    // Offsets count UTF-8 bytes: the text has 28 characters but 29 bytes, so the second record
    // starts at 7 + 29 = 36.
    QCOMPARE(*second, qint32(7 + QByteArray("select 'é' from rdb$database").size()));
    QCOMPARE(items.readText(*first), QString::fromUtf8("select '\xc3\xa9' from rdb$database"));
    QCOMPARE(items.readRecord(*first)->databaseId, quint16(7));
    QCOMPARE(items.readRecord(*second)->databaseId, quint16(0xFFFF));
    QCOMPARE(items.readText(*second), QString("second"));
}

void tst_projectitems::replaceAppendsThenMarksOld()
{
    QTemporaryDir folder;
    UserItemFile items(folder.path());
    const qint32 old = *items.store("old", 3);
    const qint32 other = *items.store("other", 3);
    const auto fresh = items.replace(old, "new", 3);
    QVERIFY(fresh);
    QVERIFY(*fresh > other);
    // Replacing changes the old record's flag and leaves its text readable, so a node stream that
    // still holds the old offset goes on showing the old text.
    QCOMPARE(items.readRecord(old)->live, false);
    QCOMPARE(items.readText(old), QString("old"));
    QCOMPARE(items.readRecord(other)->live, true);
    QCOMPARE(items.readText(*fresh), QString("new"));
    // An old offset that leads nowhere changes no byte of the file.
    QFile file(items.path());
    QVERIFY(file.open(QIODevice::ReadOnly));
    const QByteArray before = file.readAll();
    file.close();
    // Offset 2 lies inside the first record's header. The length read from there is 0x6c6f0000,
    // past the end, so there is no old record to mark; the new text is stored all the same.
    const auto again = items.replace(2, "x", 3);
    QVERIFY(again);
    QVERIFY(file.open(QIODevice::ReadOnly));
    QCOMPARE(file.read(before.size()), before);
}

void tst_projectitems::packKeepsReferencedRecordsInOrder()
{
    PackFixture fixture;
    ProjectStreams saved;
    UserItemPacker packer(fixture.folder.path());
    // The pack changes the streams passed to it, and the callback must have been given those same
    // new streams; returning true tells the packer that they were saved.
    QVERIFY2(packer.pack(fixture.streams, [&](const ProjectStreams& s) { saved = s; return true; }),
             qPrintable(packer.errorText()));
    QCOMPARE(saved, fixture.streams);
    QVERIFY(!QFile::exists(packer.packPath()));

    const QByteArray packed = readAll(fixture.items.path());
    // c8, b9, a2, b again, c: the replaced "a" is gone, "b" is there twice.
    QByteArray expected;
    // Records follow the order of the references: section 8, section 9, then the registrations.
    // Each reference gets a copy of its own, so the new offsets are 0, 8, 16, 25 and 33, and two
    // nodes never share a record afterwards.
    for (const auto& [text, id] : std::vector<std::pair<QByteArray, quint16>>{
             {"c", 2}, {"b", 0xFFFF}, {"a2", 1}, {"b", 0xFFFF}, {"c", 2}})
        expected += UserItemFile::encode({.live = true, .databaseId = id, .text = text});
    QCOMPARE(packed, expected);

    const auto text = [&](qint32 offset) { return fixture.items.readText(offset); };
    QCOMPARE(offsetsOf(fixture.streams.section8), std::vector<qint32>{0});
    const auto nine = offsetsOf(fixture.streams.section9);
    // Three and not four, because the folder node has no offset field.
    QCOMPARE(nine.size(), size_t(3));
    QCOMPARE(text(nine[0]), QString("b"));
    QCOMPARE(nine[1], -1); // referred to no record
    QCOMPARE(nine[2], -1);
    const auto first = offsetsOf(fixture.streams.registrations[0]);
    QCOMPARE(text(first[0]), QString("a2"));
    QCOMPARE(text(first[1]), QString("b"));
    // The two references to "b" both held 8 before; now they hold 8 and 25.
    QVERIFY(first[1] != nine[0]);
    QVERIFY(fixture.streams.registrations[1].isEmpty());
    QCOMPARE(text(offsetsOf(fixture.streams.registrations[2])[0]), QString("c"));
    QVERIFY(offsetsOf(fixture.streams.registrations[2])[0] > first[1]);
}

void tst_projectitems::packFailureKeepsEverything_data()
{
    QTest::addColumn<QString>("failingStep");
    QTest::newRow("writing the pack") << "pack";
    QTest::newRow("saving the data file") << "save";
    QTest::newRow("replacing the file") << "rename";
}

void tst_projectitems::packFailureKeepsEverything()
{
    QFETCH(QString, failingStep);
    PackFixture fixture;
    const ProjectStreams before = fixture.streams;
    const QByteArray itemsBefore = readAll(fixture.items.path());
    UserItemPacker packer(fixture.folder.path());
    // The folder is given a child so that it is not empty and cannot simply be removed to make
    // room.
    if (failingStep == "pack") // a folder in its way: the pack cannot be written
        QVERIFY(QDir(fixture.folder.path()).mkpath("Orvandale.pck/x"));
    // The packer's replacing step is swapped for one that reports failure and touches nothing,
    // which gives a failure after the data file was already saved.
    if (failingStep == "rename")
        packer.setReplaceFile([](const QString&, const QString&) { return false; });
    // Keeps the streams of every call, because the last one tells what the data file holds in the
    // end. After a failed replace that must be the old offsets; after a refused save no second
    // call with the old ones follows.
    std::vector<ProjectStreams> saves;
    const bool packed = packer.pack(fixture.streams, [&](const ProjectStreams& s) {
        saves.push_back(s);
        return failingStep != "save";
    });
    QVERIFY(!packed);
    QVERIFY(!packer.errorText().isEmpty());
    // Streams and item file have to stay as a pair: new offsets with the old file, or the reverse,
    // would make nodes show other texts.
    QCOMPARE(fixture.streams, before);
    QCOMPARE(readAll(fixture.items.path()), itemsBefore);
    if (failingStep != "pack")
        QVERIFY(!QFileInfo(packer.packPath()).isFile());
    // The data file, when it was written with new offsets, was written back with the old ones.
    if (!saves.empty())
        QCOMPARE(saves.back() == before, failingStep == "rename");
    QCOMPARE(fixture.items.readText(offsetsOf(before.registrations[0])[0]), QString("a2"));
    QCOMPARE(fixture.items.readText(offsetsOf(before.section8)[0]), QString("c"));
    QCOMPARE(fixture.items.readText(offsetsOf(before.section9)[0]), QString("b"));
}

void tst_projectitems::packWithoutFileDoesNothing()
{
    QTemporaryDir folder;
    ProjectStreams streams{.section8 = {}, .section9 = itemNode("x", 0), .registrations = {}};
    bool saved = false;
    UserItemPacker packer(folder.path());
    // No item file counts as success with nothing to do. The offset 0 leads to no record here, yet
    // it is kept and not turned into -1 as the pack does for lost references.
    QVERIFY(packer.pack(streams, [&](const ProjectStreams&) { return saved = true; }));
    QVERIFY(!saved);
    QCOMPARE(offsetsOf(streams.section9), std::vector<qint32>{0});
    QVERIFY(!QFile::exists(packer.packPath()));
}

void tst_projectitems::packsEnvironmentAndSavesDataFile()
{
    PackFixture fixture;
    DataFile dataFile;
    dataFile.section(DataFile::ProjectItems) = fixture.streams.section8;
    dataFile.section(DataFile::ProjectTree) = fixture.streams.section9;
    model::TjxRegisteredDatabases databases;
    // Ids 4 and 9 take the first and the third registration stream; the empty one is left out.
    for (quint16 id : {4, 9}) {
        auto database = std::make_unique<model::TjxDatabase>();
        database->setId(id);
        database->settings().projectState = fixture.streams.registrations[id == 4 ? 0 : 2];
        databases.Add(std::move(database));
    }
    const QString dataPath = fixture.folder.filePath("Orvandale.dat");
    QString error;
    // The streams come from two places, the data file's sections and the databases' settings, and
    // the new offsets must reach both as well as the file written to dataPath.
    QVERIFY2(PackEnvironmentUserItems(fixture.folder.path(), dataFile, databases, dataPath, error), qPrintable(error));

    DataFile saved;
    // Reading the file back from disk checks what was really written, not just what was changed in
    // memory.
    QVERIFY(saved.read(dataPath));
    QCOMPARE(saved.section(DataFile::ProjectTree), dataFile.section(DataFile::ProjectTree));
    QCOMPARE(fixture.items.readText(offsetsOf(saved.section(DataFile::ProjectItems))[0]), QString("c"));
    QCOMPARE(fixture.items.readText(offsetsOf(saved.section(DataFile::ProjectTree))[0]), QString("b"));
    model::TjxRegisteredDatabases reloaded;
    QVERIFY(reloaded.LoadFromBytes(saved.section(DataFile::Registrations)));
    QCOMPARE(reloaded.Count(), 2);
    const auto first = offsetsOf(reloaded.Get(0).settings().projectState);
    QCOMPARE(fixture.items.readText(first[0]), QString("a2"));
    QCOMPARE(fixture.items.readText(first[1]), QString("b"));
    // The databases in memory must match the saved ones, or the next save would write the old
    // offsets over the packed file's.
    QCOMPARE(reloaded.Get(0).settings().projectState, databases.Get(0).settings().projectState);
    QCOMPARE(fixture.items.readText(offsetsOf(reloaded.Get(1).settings().projectState)[0]), QString("c"));
}

QTEST_GUILESS_MAIN(tst_projectitems)
#include "tst_projectitems.moc"

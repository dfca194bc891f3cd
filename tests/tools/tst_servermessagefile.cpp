/*
 * Builds small message files in memory, writes them, reads them back and compares bytes, rows and
 * error texts, then does the same with the message file of the installed client library where
 * there is one. The in-memory cases start from a 16-byte header and a few rows, go through
 * smf::write or smf::save, and are checked through smf::read or by looking at raw offsets. Other
 * cases cover the plain-text export and import, searching, going to a number, history files and
 * saves that the disk refuses. The installed file's path and bytes are loaded once before the
 * cases run, and cases that need them skip when the path is empty.
 */
#include "MessageEditorTestFiles.h"
#include "tools/MessageEditorRules.h"
#include "tools/ServerMessageFile.h"
#include "tools/EventAlerts.h"
#include "support/FileSizeLimit.h"

#include "kito/Error.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <QtEndian>

#include <functional>

using namespace tools;
namespace smf = tools::ServerMessageFile;

using testfiles::readAll;
using testfiles::writeAll;
using testfiles::row;

namespace {

// The message file of the installed client library (Debian's libfbclient2), found at run time.
QString installedMessageFile()
{
    // An empty result stands for each failure: dpkg missing, no answer within ten seconds, package
    // not installed, or its file gone from the disk. Callers test for the empty path and skip, so
    // the suite still runs on systems without dpkg.
    QProcess dpkg;
    dpkg.start(QStringLiteral("dpkg"), {QStringLiteral("-L"), QStringLiteral("libfbclient2")});
    if (!dpkg.waitForFinished(10000))
        return {};
    for (const QString& line : QString::fromLocal8Bit(dpkg.readAllStandardOutput()).split(u'\n'))
        if (line.endsWith(QStringLiteral("/firebird.msg")) && QFile::exists(line))
            return line;
    return {};
}




// The smallest header the writer needs. Bytes 2 to 7 and byte 12 stay zero because the writer
// fills in the bucket size, the top offset and the level count there; the other bytes must come
// through a save unchanged.
QByteArray header()
{
    QByteArray bytes(16, '\0');
    bytes[0] = 1;
    bytes[1] = 1;
    bytes[8] = char(0xda);
    bytes[15] = 7;
    return bytes;
}

// There is no range check here: the caller must make sure that four bytes are left from position
// on.
quint32 u32At(const QByteArray& bytes, qsizetype position)
{
    return qFromLittleEndian<quint32>(bytes.constData() + position);
}

// The record of a code in a leaf: its bytes from the code to the end of the padding.
QByteArray recordOf(const QByteArray& file, quint32 code)
{
    // Walks the records one after another from the end of the header, without using the index, so
    // it relies on the leaves following each other with no gaps. The condition leaves room for
    // both the code and the length, which keeps the two reads inside the buffer.
    for (qsizetype position = 16; position + 8 <= file.size();) {
        const quint32 length = u32At(file, position + 4);
        // The stored length leaves out the padding, so it is rounded up to a multiple of four:
        // length 5 gives (5 + 3) & ~3 = 8, and with the 8 bytes of code and length the record
        // takes 16.
        const qsizetype size = 8 + ((qsizetype(length) + 3) & ~qsizetype(3));
        if (u32At(file, position) == code)
            return file.mid(position, size);
        // A length larger than the whole file cannot belong to a record, for instance once the
        // walk has run into the index, so the search ends with an empty result.
        if (length > quint32(file.size()))
            break;
        position += size;
    }
    return {};
}

QStringList numbersOf(const std::vector<ServerMessageRow>& rows)
{
    QStringList numbers;
    for (const ServerMessageRow& r : rows)
        numbers.append(r.number);
    return numbers;
}

} // namespace

// Qt Test runs the private slots in the order declared, except that initTestCase comes before all
// others wherever it stands. A slot ending in _data supplies the rows for the slot of the same
// name without the ending, which then runs once for each row.
class TestServerMessageFile : public QObject {
    Q_OBJECT
private slots:
    void aSmallSaveTheDiskRefusesKeepsTheOldFile_data();
    void aSmallSaveTheDiskRefusesKeepsTheOldFile();
    void initTestCase();
    void installedFileReads();
    void unchangedSaveReadsBack();
    void changedTextLeavesOtherRecords();
    void escapesWrittenAsBytes();
    void shortTextIsPadded();
    void damagedFileKeepsRowsRead_data();
    void damagedFileKeepsRowsRead();
    void badRowsRefuseTheSave_data();
    void badRowsRefuseTheSave();
    void savingTwiceKeepsThePreviousFile();
    void bucketSizeHoldsRecordAndIndex();
    void exportImportRoundTrip();
    void importLines_data();
    void importLines();
    void findRows_data();
    void findRows();
    void goToNumbers_data();
    void goToNumbers();
    void hexadecimalDisplay();
    void historyFiles();
    void serverClientShowsChangedText();

private:
    // Shared by the cases that save to disk, so each of them uses a file name of its own; the
    // folder is deleted with the object.
    QTemporaryDir m_dir;
    // Empty when the package is not installed. Check it before using m_installedBytes.
    QString m_installed;
    QByteArray m_installedBytes;
};

void TestServerMessageFile::initTestCase()
{
    QVERIFY(m_dir.isValid());
    m_installed = installedMessageFile();
    m_installedBytes = readAll(m_installed);
}

void TestServerMessageFile::installedFileReads()
{
    if (m_installed.isEmpty())
        QSKIP("The client library package's firebird.msg is not installed (dpkg -L libfbclient2).");
    const ServerMessageHeader head = smf::parseHeader(m_installedBytes);
    QCOMPARE(head.bucketSize, qint16(1024));
    QCOMPARE(head.levels, quint8(3));
    const ServerMessageContents contents = smf::read(m_installedBytes);
    QCOMPARE(contents.warning, QString());
    QCOMPARE(contents.header, m_installedBytes.left(16));
    // The bucket size, the level count and the totals below describe one particular installed
    // file. A package that ships other messages fails here without any change to the reader.
    QCOMPARE(int(contents.rows.size()), 3161);
    int tabs = 0;
    int lineFeeds = 0;
    for (const ServerMessageRow& r : contents.rows) {
        // A row's text shows tabs and line feeds as a backslash and a letter, while originalBytes
        // keeps the raw characters. Both are examined, so an escape that was missed and one that
        // was lost would each be noticed.
        QVERIFY(!r.text.contains(u'\t') && !r.text.contains(u'\n'));
        tabs += r.originalBytes.contains('\t') ? 1 : 0;
        lineFeeds += r.originalBytes.contains('\n') ? 1 : 0;
        if (r.originalBytes.contains('\t'))
            QVERIFY(r.text.contains(QStringLiteral("\\t")));
    }
    QCOMPARE(tabs, 82);
    QCOMPARE(lineFeeds, 26);
    const auto unknown = std::find_if(contents.rows.begin(), contents.rows.end(),
                                      [](const ServerMessageRow& r) { return r.number == QStringLiteral("260"); });
    QVERIFY(unknown != contents.rows.end());
    QCOMPARE(unknown->text, QStringLiteral("Table unknown"));
}

void TestServerMessageFile::unchangedSaveReadsBack()
{
    if (m_installed.isEmpty())
        QSKIP("The client library package's firebird.msg is not installed (dpkg -L libfbclient2).");
    const ServerMessageContents before = smf::read(m_installedBytes);
    const QByteArray written = smf::write(before.header, before.rows);
    const ServerMessageContents after = smf::read(written);
    QCOMPARE(after.warning, QString());
    QCOMPARE(after.rows.size(), before.rows.size());
    for (size_t i = 0; i < before.rows.size(); ++i) {
        QCOMPARE(after.rows[i].number, before.rows[i].number);
        QCOMPARE(after.rows[i].originalBytes, before.rows[i].originalBytes);
    }
    // Only the bucket size, the top offset and the level count may differ.
    for (int i : {0, 1, 8, 9, 10, 11, 13, 14, 15})
        QCOMPARE(written.at(i), m_installedBytes.at(i));
    const ServerMessageHeader head = smf::parseHeader(written);
    // The installed file has three levels; the writer makes do with two, a single index over the
    // leaves.
    QCOMPARE(head.levels, quint8(2));
    // An index entry is a 4-byte code and a 4-byte offset, and the index is the last thing in the
    // file. Its final entry therefore starts 8 bytes before the end, and carries the highest
    // possible code so that no number lies beyond it.
    QCOMPARE(u32At(written, written.size() - 8), 0xFFFFFFFFu);
    // The index runs from the top offset to the end of the file and has to fit into one bucket.
    QVERIFY(written.size() - qint64(head.topOffset) < head.bucketSize);
}

void TestServerMessageFile::changedTextLeavesOtherRecords()
{
    if (m_installed.isEmpty())
        QSKIP("The client library package's firebird.msg is not installed (dpkg -L libfbclient2).");
    ServerMessageContents contents = smf::read(m_installedBytes);
    // The comparison is with a fresh write of the same rows, not with the installed file, whose
    // layout differs from what the writer produces.
    const QByteArray unchanged = smf::write(contents.header, contents.rows);
    auto target = std::find_if(contents.rows.begin(), contents.rows.end(),
                               [](const ServerMessageRow& r) { return r.number == QStringLiteral("260"); });
    // The text grows from 13 to 22 bytes, so with padding the record goes from 24 to 32 bytes and
    // the records behind it move. Their own bytes must still be the same, which is checked for
    // both neighbours and for codes further away.
    target->text = QStringLiteral("Table not known\\tat all");
    const QByteArray changed = smf::write(contents.header, contents.rows);
    for (quint32 code : {1u, 259u, 261u, 335544321u})
        if (!recordOf(unchanged, code).isEmpty())
            QCOMPARE(recordOf(changed, code), recordOf(unchanged, code));
    const ServerMessageContents after = smf::read(changed);
    QCOMPARE(numbersOf(after.rows), numbersOf(contents.rows));
    const auto read = std::find_if(after.rows.begin(), after.rows.end(),
                                   [](const ServerMessageRow& r) { return r.number == QStringLiteral("260"); });
    QCOMPARE(read->originalBytes, QByteArray("Table not known\tat all"));
}

void TestServerMessageFile::escapesWrittenAsBytes()
{
    // The doubled backslashes give two-character escapes in the text, whereas \r is a real
    // carriage return. An originalText that differs from the text makes this an edited row.
    ServerMessageRow edited = row(7, QStringLiteral("first\\tsecond\\nthird\rfourth"));
    edited.originalText = QStringLiteral("old");
    const QByteArray file = smf::write(header(), {row(5, QStringLiteral("plain")), edited});
    // Skips the 8 bytes of code and length and takes the 25 bytes of the converted text: each
    // two-character escape has become one byte, and the three padding bytes are left out.
    QCOMPARE(recordOf(file, 7).mid(8, 25), QByteArray("first\tsecond\nthird\rfourth"));
    const ServerMessageContents read = smf::read(file);
    QCOMPARE(read.rows.size(), size_t(2));
    QCOMPARE(read.rows[1].text, QStringLiteral("first\\tsecond\\nthird\rfourth"));
    QCOMPARE(smf::EscapesToText(read.rows[1].text), QStringLiteral("first\tsecond\nthird\rfourth"));
    // A carriage return directly before a line feed is dropped, so the pair becomes one escape;
    // the lone one above is kept.
    QCOMPARE(smf::TextToEscapes(QStringLiteral("a\r\nb\tc")), QStringLiteral("a\\nb\\tc"));
}

void TestServerMessageFile::shortTextIsPadded()
{
    const QByteArray file = smf::write(header(), {row(1, QStringLiteral("abcde"))});
    const QByteArray record = recordOf(file, 1);
    // 4 bytes of code, 4 of length, 5 of text and 3 zeros of padding make 16. The length field
    // still says 5, since a reader could not tell padding from text otherwise.
    QCOMPARE(record.size(), 16);
    QCOMPARE(u32At(record, 4), 5u);
    QCOMPARE(record.mid(8), QByteArray("abcde\0\0\0", 8));
    QCOMPARE(smf::parseHeader(file).topOffset, quint32(16 + 16));
    // Header, one record and one 8-byte index entry: 16 + 16 + 8 = 40, with the index starting at
    // 32.
    QCOMPARE(file.size(), 16 + 16 + 8);
}

void TestServerMessageFile::damagedFileKeepsRowsRead_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<int>("rows"); // -1: the other leaves' rows, not those of the damaged one
    std::vector<ServerMessageRow> rows;
    // Each text of about 50 characters makes a record of about 60 bytes, so 300 of them fill many
    // 1024-byte buckets. The damage to one leaf can then be told apart from the loss of the whole
    // file.
    for (int i = 1; i <= 300; ++i)
        rows.push_back(row(i, QStringLiteral("message number %1 with some words to fill a bucket").arg(i)));
    const QByteArray good = smf::write(header(), rows);
    const quint32 top = smf::parseHeader(good).topOffset;

    QByteArray outside = good;
    // The top offset is the 32-bit value at byte 4 of the header.
    qToLittleEndian(quint32(good.size() + 100), outside.data() + 4);
    QTest::newRow("top offset past the end") << outside << 0;
    QByteArray looping = good;
    qToLittleEndian(top, looping.data() + top + 4); // the first leaf points at the index itself
    qToLittleEndian(2u, looping.data() + 12);
    QTest::newRow("index pointing at itself") << looping << -1;
    // Every leaf is still there, yet no rows are expected: leaves are reached only through the
    // index, which would start exactly where the file now ends.
    QByteArray cut = good.left(top);
    QTest::newRow("index cut off") << cut << 0;
    QByteArray longText = good;
    // This is the length field of the very first record. The value is so close to the signed
    // 32-bit maximum that adding the 24 bytes before the text would overflow in 32-bit arithmetic.
    // Only the first leaf may be lost by it.
    qToLittleEndian(0x7FFFFFF0u, longText.data() + 16 + 4);
    QTest::newRow("text length past the end") << longText << -1;
    QTest::newRow("header only") << good.left(16) << 0;
}

void TestServerMessageFile::damagedFileKeepsRowsRead()
{
    QFETCH(QByteArray, bytes);
    QFETCH(int, rows);
    const ServerMessageContents contents = smf::read(bytes);
    // Damage is reported as a warning beside the rows that could be read, not as an exception.
    QVERIFY(!contents.warning.isEmpty());
    // Finding number 300 at the end shows that reading went on after the damaged leaf instead of
    // stopping there.
    if (rows < 0)
        QVERIFY(contents.rows.size() > 0 && contents.rows.size() < 300 && contents.rows.back().number == "300");
    else
        QCOMPARE(int(contents.rows.size()), rows);
}

void TestServerMessageFile::badRowsRefuseTheSave_data()
{
    QTest::addColumn<QString>("number");
    QTest::addColumn<QString>("message");
    QTest::newRow("empty") << QString() << QStringLiteral("Row 2: the message number \"\" is not a decimal number");
    QTest::newRow("letters") << QStringLiteral("x12") << QStringLiteral("Row 2: the message number \"x12\"");
    QTest::newRow("signed") << QStringLiteral("-3") << QStringLiteral("Row 2: the message number \"-3\"");
    // 4294967296 is 2 to the power of 32, one more than the 32-bit code of a record can hold.
    QTest::newRow("too large") << QStringLiteral("4294967296") << QStringLiteral("Row 2: the message number");
    QTest::newRow("zero") << QStringLiteral("0") << QStringLiteral("Row 2: message number 0");
    QTest::newRow("twice") << QStringLiteral("10") << QStringLiteral("Row 2: message number 10 appears twice");
    QTest::newRow("descending") << QStringLiteral("9") << QStringLiteral("Row 2: message number 9 follows 10");
}

void TestServerMessageFile::badRowsRefuseTheSave()
{
    QFETCH(QString, number);
    QFETCH(QString, message);
    const QString path = m_dir.filePath(QStringLiteral("refused.msg"));
    const QByteArray before = smf::write(header(), {row(1, QStringLiteral("one"))});
    writeAll(path, before);
    // The cases share this path, so a copy left by an earlier one would make the last check fail
    // for the wrong reason.
    QFile::remove(path + QStringLiteral(".ori"));
    std::vector<ServerMessageRow> rows = {row(10, QStringLiteral("ten")), row(11, QStringLiteral("bad"))};
    rows[1].number = number;
    // checkRows counts rows from 0, while the messages count from 1: index 1 here is "Row 2" in
    // the text.
    QCOMPARE(smf::checkRows(rows).row, 1);
    try {
        smf::save(path, header(), rows);
        QFAIL("the save was not refused");
    } catch (const kito::Error& error) {
        QVERIFY2(error.message().startsWith(message), qPrintable(error.message()));
    }
    // The rows are checked before the disk is touched, so a refused save leaves the file as it was
    // and makes no copy of it.
    QCOMPARE(readAll(path), before);
    QVERIFY(!QFile::exists(path + QStringLiteral(".ori")));
}

void TestServerMessageFile::savingTwiceKeepsThePreviousFile()
{
    const QString path = m_dir.filePath(QStringLiteral("twice.msg"));
    const QByteArray original = smf::write(header(), {row(1, QStringLiteral("one"))});
    writeAll(path, original);
    smf::save(path, header(), {row(1, QStringLiteral("first save"))});
    const QByteArray first = readAll(path);
    QCOMPARE(readAll(path + QStringLiteral(".ori")), original);
    smf::save(path, header(), {row(1, QStringLiteral("second save"))});
    // Only one older state is kept: the second save replaces the copy of the original with the
    // result of the first save.
    QCOMPARE(readAll(path + QStringLiteral(".ori")), first);
    QCOMPARE(smf::read(readAll(path)).rows.at(0).text, QStringLiteral("second save"));
}

void TestServerMessageFile::bucketSizeHoldsRecordAndIndex()
{
    QCOMPARE(smf::ComputeBucketSize({}), 1024);
    QCOMPARE(smf::ComputeBucketSize({QByteArray(1016, 'a')}), 1024);
    // A bucket must hold the padded record with its 8 bytes of code and length, and grows in steps
    // of 512 from 1024. 1016 + 8 just fits; 1017 is padded to 1020, and 1028 needs 1536.
    QCOMPARE(smf::ComputeBucketSize({QByteArray(1017, 'a')}), 1536);
    // A text far beyond the old 4096-byte limit, and more than 128 leaves.
    QCOMPARE(smf::ComputeBucketSize({QByteArray(9000, 'a')}), 9216);
    std::vector<ServerMessageRow> rows;
    // Neighbouring rows get different letters, so a row read from the wrong place would show in
    // the comparison.
    for (int i = 1; i <= 400; ++i)
        rows.push_back(row(i, QString(1000, QChar(u'a' + i % 26))));
    rows.push_back(row(401, QString(9000, u'z')));
    const QByteArray file = smf::write(header(), rows);
    const ServerMessageHeader head = smf::parseHeader(file);
    QVERIFY(head.bucketSize >= 9008);
    QVERIFY(file.size() - qint64(head.topOffset) < head.bucketSize);
    const ServerMessageContents read = smf::read(file);
    QCOMPARE(read.warning, QString());
    QCOMPARE(read.rows.size(), rows.size());
    QCOMPARE(read.rows.back().text.size(), 9000);
    QCOMPARE(read.rows[199].text, rows[199].text);
    // Texts beyond what a 16-bit bucket size can hold are refused.
    QVERIFY_THROWS_EXCEPTION(kito::Error, smf::write(header(), {row(1, QString(40000, u'a'))}));
}

void TestServerMessageFile::exportImportRoundTrip()
{
    const std::vector<ServerMessageRow> rows = {row(1, QStringLiteral("one\\ttab\\nline")),
                                                row(2, QString(1500, u'x') + QStringLiteral(" end")),
                                                row(3, QStringLiteral("  blanks kept  ")),
                                                row(4, QStringLiteral("\u00dcbersetzung"))};
    const QByteArray text = ExportMessagesText(rows);
    // One row takes one line: the number, a single blank, the text and CR LF. Tabs and line feeds
    // have to stay escaped, because a raw line feed would split the row in two.
    QVERIFY(text.startsWith("1 one\\ttab\\nline\r\n2 xxx"));
    const std::vector<ServerMessageRow> back = ImportMessagesText(text);
    QCOMPARE(back.size(), rows.size());
    for (size_t i = 0; i < rows.size(); ++i) {
        QCOMPARE(back[i].number, rows[i].number);
        QCOMPARE(back[i].text, rows[i].text);
        // Imported text becomes its own original, so no row counts as changed right after an
        // import.
        QCOMPARE(back[i].originalText, rows[i].text);
        QVERIFY(!back[i].changed());
    }
}

void TestServerMessageFile::importLines_data()
{
    QTest::addColumn<QByteArray>("line");
    QTest::addColumn<QString>("number");
    QTest::addColumn<QString>("text");
    QTest::newRow("number and text") << QByteArray("12 Table unknown") << QStringLiteral("12") << QStringLiteral("Table unknown");
    QTest::newRow("only the first blank") << QByteArray("5  two blanks") << QStringLiteral("5") << QStringLiteral(" two blanks");
    // A line without a blank is all text and gets an empty number, which the check before a save
    // refuses until someone fills it in.
    QTest::newRow("no blank") << QByteArray("lonely") << QString() << QStringLiteral("lonely");
    QTest::newRow("number alone") << QByteArray("77 ") << QStringLiteral("77") << QString();
    QTest::newRow("LF ended") << QByteArray("8 unix\n") << QStringLiteral("8") << QStringLiteral("unix");
}

void TestServerMessageFile::importLines()
{
    QFETCH(QByteArray, line);
    QFETCH(QString, number);
    QFETCH(QString, text);
    // The added line ends produce blank lines, above all after the line that already ends in LF,
    // and blank lines must not become rows.
    const std::vector<ServerMessageRow> rows = ImportMessagesText(line + "\r\n\r\n");
    QCOMPARE(rows.size(), size_t(1));
    QCOMPARE(rows[0].number, number);
    QCOMPARE(rows[0].text, text);
}

void TestServerMessageFile::findRows_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("caseSensitive");
    QTest::addColumn<bool>("inOriginal");
    QTest::addColumn<bool>("backward");
    QTest::addColumn<bool>("entireScope");
    QTest::addColumn<int>("selected");
    QTest::addColumn<int>("found");
    // Row indexes count from 0; -1 stands for no selection in one column and for nothing found in
    // the other.
    QTest::newRow("forward from selected") << "table" << false << false << false << false << 0 << 2;
    QTest::newRow("selected row itself skipped") << "table" << false << false << false << false << 2 << 4;
    QTest::newRow("case sensitive") << "table" << true << false << false << false << -1 << 4;
    QTest::newRow("nothing selected starts at top") << "Table" << false << false << false << false << -1 << 0;
    QTest::newRow("backward from selected") << "table" << false << false << true << false << 4 << 2;
    // The search does not wrap round: going backward from the first row finds nothing, though
    // later rows match.
    QTest::newRow("backward past the top") << "table" << false << false << true << false << 0 << -1;
    QTest::newRow("entire scope forward") << "table" << false << false << false << true << 4 << 0;
    QTest::newRow("entire scope backward") << "table" << false << false << true << true << 0 << 4;
    QTest::newRow("original text") << "view" << false << true << false << true << -1 << 1;
    QTest::newRow("current text only") << "view" << false << false << false << true << -1 << -1;
    QTest::newRow("not found") << "index" << false << false << false << true << -1 << -1;
}

void TestServerMessageFile::findRows()
{
    QFETCH(QString, text);
    QFETCH(bool, caseSensitive);
    QFETCH(bool, inOriginal);
    QFETCH(bool, backward);
    QFETCH(bool, entireScope);
    QFETCH(int, selected);
    QFETCH(int, found);
    std::vector<ServerMessageRow> rows = {row(1, QStringLiteral("Table unknown")), row(2, QStringLiteral("Column")),
                                          row(3, QStringLiteral("TABLE in use")), row(4, QStringLiteral("Domain")),
                                          row(5, QStringLiteral("no table"))};
    rows[1].originalText = QStringLiteral("View column");
    const MessageFindOptions options{text, caseSensitive, inOriginal, backward, entireScope};
    // FindStartRow turns the selection, direction and scope into the row where the search begins,
    // and FindMessageRow goes on from there.
    QCOMPARE(FindMessageRow(rows, options, FindStartRow(options, selected, int(rows.size()))), found);
}

void TestServerMessageFile::goToNumbers_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<int>("row");
    QTest::addColumn<QString>("error");
    QTest::addColumn<QString>("notFound");
    // The upper limit is the number of the last row, 40, and not the count of rows, which is 3.
    const QString range = QStringLiteral("Message number must be between 1 and 40!");
    QTest::newRow("found") << "20" << 1 << QString() << QString();
    QTest::newRow("last") << "40" << 2 << QString() << QString();
    QTest::newRow("zero") << "0" << -1 << range << QString();
    QTest::newRow("beyond the last") << "41" << -1 << range << QString();
    QTest::newRow("not a number") << "abc" << -1 << range << QString();
    // A number inside the range that no row has is reported through notFound and leaves error
    // empty, so the two cases can be shown differently.
    QTest::newRow("missing in range") << "7" << -1 << QString() << QStringLiteral("Message number 7 not found!");
}

void TestServerMessageFile::goToNumbers()
{
    QFETCH(QString, typed);
    QFETCH(int, row);
    QFETCH(QString, error);
    QFETCH(QString, notFound);
    // The name has to be qualified, since the local variable row fetched above hides the function.
    const std::vector<ServerMessageRow> rows = {testfiles::row(3, QStringLiteral("a")), testfiles::row(20, QStringLiteral("b")),
                                                testfiles::row(40, QStringLiteral("c"))};
    const GoToResult result = GoToMessageNumber(rows, typed);
    QCOMPARE(result.row, row);
    QCOMPARE(result.error, error);
    QCOMPARE(result.notFound, notFound);
}

void TestServerMessageFile::hexadecimalDisplay()
{
    QCOMPARE(DisplayedMessageNumber(QStringLiteral("335544321"), true), QStringLiteral("14000001"));
    QCOMPARE(DisplayedMessageNumber(QStringLiteral("255"), true), QStringLiteral("FF"));
    QCOMPARE(DisplayedMessageNumber(QStringLiteral("255"), false), QStringLiteral("255"));
    // An empty number, as an import can leave it, stays empty instead of being shown as 0.
    QCOMPARE(DisplayedMessageNumber(QString(), true), QString());
}

void TestServerMessageFile::historyFiles()
{
    const QString path = m_dir.filePath(QStringLiteral("LocalizeFind.lst"));
    // A history file that does not exist yet is simply an empty list.
    QCOMPARE(LoadHistoryFile(path), QStringList());
    QVERIFY(SaveHistoryFile(path, {QStringLiteral("table"), QStringLiteral("\u00fcber")}));
    QCOMPARE(LoadHistoryFile(path), (QStringList{QStringLiteral("table"), QStringLiteral("\u00fcber")}));
}

// The client library reads a file written here: the changed text reaches the user.
void TestServerMessageFile::serverClientShowsChangedText()
{
    if (m_installed.isEmpty())
        QSKIP("The client library package's firebird.msg is not installed (dpkg -L libfbclient2).");
    const QString isql = QStandardPaths::findExecutable(QStringLiteral("isql-fb"));
    if (isql.isEmpty())
        QSKIP("isql-fb is not installed.");
    QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("firebird.msg"));
    QVERIFY(QFile::copy(m_installed, path));
    ServerMessageContents contents = smf::read(readAll(path));
    for (ServerMessageRow& r : contents.rows)
        if (r.number == QStringLiteral("260"))
            r.text = QStringLiteral("Tabelle unbekannt");
    smf::save(path, contents.header, contents.rows);

    QProcess process;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    // The variable names the folder, not the file, so the changed copy must be called
    // firebird.msg.
    environment.insert(QStringLiteral("FIREBIRD_MSG"), folder.path());
    process.setProcessEnvironment(environment);
    // Error texts and normal output may come through different channels; merging them lets one
    // read find the message in either.
    process.setProcessChannelMode(QProcess::MergedChannels);
    process.start(isql, {QStringLiteral("-q")});
    QVERIFY(process.waitForStarted());
    const QString database = folder.filePath(QStringLiteral("probe.fdb"));
    process.write(QStringLiteral("create database '%1' user 'SYSDBA';\nselect * from no_such_table;\nexit;\n")
                      .arg(database)
                      .toUtf8());
    // The end of input makes isql finish even if it never gets to the exit command.
    process.closeWriteChannel();
    QVERIFY(process.waitForFinished(60000));
    const QString output = QString::fromLocal8Bit(process.readAll());
    QVERIFY2(output.contains(QStringLiteral("Tabelle unbekannt")), qPrintable(output));
    // The old text must be absent too, which shows that the messages did not come from the
    // installed file.
    QVERIFY(!output.contains(QStringLiteral("Table unknown")));
}

using PathWriter = std::function<QString(const QString& path)>;

// The editors' files are saved whole, and a save smaller than a file's buffer reaches the disk
// only as it is put in place: a disk that refuses that write (here, every write past the old
// file's size) fails the save with the reason, and the old file stays. A message file's copy
// ".ori" of the old one is all that may be left beside it.
void TestServerMessageFile::aSmallSaveTheDiskRefusesKeepsTheOldFile_data()
{
    QTest::addColumn<QByteArray>("old");
    QTest::addColumn<PathWriter>("writer");
    // Each writer returns an empty string when the save succeeded and the reason when it did not,
    // whatever way its function reports errors.
    QTest::newRow("message file") << smf::write(header(), {row(1, QStringLiteral("one"))}) << PathWriter([](const QString& path) {
        try {
            // The new file must be larger than the old one to hit the limit: the old one has 16 +
            // 12 + 8 = 36 bytes, this one 16 + 40 + 8 = 64.
            smf::save(path, header(), {row(1, QStringLiteral("a much longer text than before"))});
        } catch (const kito::Error& error) {
            return error.message();
        }
        return QString();
    });
    QTest::newRow("exported messages") << QByteArray("1\n") << PathWriter([](const QString& path) {
        return WriteWholeFile(path, QByteArray("1\tthe first message\r\n"));
    });
    QTest::newRow("find history") << QByteArray("a\n") << PathWriter([](const QString& path) {
        return SaveHistoryFile(path, {QStringLiteral("a"), QStringLiteral("a longer entry")}) ? QString() : QStringLiteral("not saved");
    });
    QTest::newRow("event alerts") << QByteArray("a\r\n") << PathWriter([](const QString& path) {
        QString error;
        const EventAlertRow alert{QStringLiteral("db"), QStringLiteral("12:00"), QStringLiteral("EVENT"), 2};
        // A failure without a reason still returns some text, because an empty string would count
        // as a success.
        return SaveEventAlerts(path, {alert}, &error) ? QString() : error.isEmpty() ? QStringLiteral("not saved") : error;
    });
}

void TestServerMessageFile::aSmallSaveTheDiskRefusesKeepsTheOldFile()
{
    QFETCH(QByteArray, old);
    QFETCH(PathWriter, writer);
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("kept"));
    writeAll(path, old);
    QString error;
    {
        // The limit lives only in this inner block, around the writer's call, and is gone before
        // the results are read and reported.
        const testsupport::FileSizeLimit limit(rlim_t(old.size()));
        QVERIFY(limit.isSet());
        error = writer(path);
    }
    QVERIFY2(!error.isEmpty(), "the save said it was saved");
    QCOMPARE(readAll(path), old);
    // Hidden files are listed as well, so a temporary file left behind under a dotted name is
    // found.
    QStringList left = QDir(dir.path()).entryList(QDir::Files | QDir::Hidden);
    left.removeAll(QStringLiteral("kept.ori"));
    QCOMPARE(left, QStringList{QStringLiteral("kept")});
}

// Runs without a GUI application, so no display is needed. The moc output is included below
// because the class with Q_OBJECT is defined in a source file and not in a header.
QTEST_GUILESS_MAIN(TestServerMessageFile)
#include "tst_servermessagefile.moc"

/*
 * Checks the rules behind the editor of message files: what a saved language file holds byte by
 * byte, and how texts travel through a language archive. The file tests save through
 * shell::MessageFile, read the bytes back and compare them with sizes and offsets worked out by
 * hand. The archive tests build their input with archiveRecord, a second writing of the format
 * apart from the code under test, so a change of layout in WriteLanguageArchive or
 * ReadLanguageArchive shows up. The tests share a temporary folder, and those that write use a
 * file name of their own in it.
 */
#include "MessageEditorTestFiles.h"
#include "tools/ResourcesEditorRules.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTest>
#include <QtEndian>

using namespace tools;
using Message = shell::MessageFile::Message;

using testfiles::readAll;
using testfiles::writeAll;
using testfiles::row;

namespace {

// Gives the four bytes lowest first whatever the machine's own order, so 7 becomes 07 00 00 00.
QByteArray u32(quint32 value)
{
    QByteArray bytes(4, '\0');
    qToLittleEndian(value, bytes.data());
    return bytes;
}


// A record is a head of three 32-bit numbers, the message's number, its row value and the text's
// length in bytes, and then the text without a terminator. With the text Open it takes 12 + 4 = 16
// bytes.
QByteArray archiveRecord(quint32 number, quint32 value, const QByteArray& text)
{
    return u32(number) + u32(value) + u32(quint32(text.size())) + text;
}

} // namespace

class TestResourcesEditorRules : public QObject {
    Q_OBJECT
private slots:
    void savedFileSizeAndTrimming();
    void rowValuesSurviveASave();
    void russianStoredTwice();
    void tooManyMessagesRefused();
    void charsetList();
    void archiveWritesTrimmedNonBlankTexts();
    void archiveAppliesOnlyKnownRows();
    void blankMessagesShowTheProgramsOwnTexts_data();
    void blankMessagesShowTheProgramsOwnTexts();
    void archiveInWindowsCodePage();
    void damagedArchiveKeepsRecordsRead_data();
    void damagedArchiveKeepsRecordsRead();

private:
    QTemporaryDir m_dir;
};

void TestResourcesEditorRules::savedFileSizeAndTrimming()
{
    const QString path = m_dir.filePath(QStringLiteral("Orvandale.lng"));
    const std::vector<Message> messages = {{0, QStringLiteral("  &File  ")}, {0, QString()},
                                           {5, QStringLiteral("\u00d6ffnen")}, {0, QStringLiteral("   ")}};
    shell::MessageFile file;
    QVERIFY2(file.WriteLanguageFile(path, 0, messages), qPrintable(file.errorText()));
    const QByteArray bytes = readAll(path);
    // A header of 14 bytes, 4 bytes for each of the four messages, then 6 bytes and the text for
    // each: 14 + 16 + 11 + 6 + 13 + 6 = 66. The blanks around &File are gone by then, and the
    // message of three blanks counts as empty.
    const qint64 expected = 14 + 4 * 4 + (6 + 5) + 6 + (6 + 7) + 6; // "Öffnen" is 7 UTF-8 bytes
    QCOMPARE(bytes.size(), expected);
    QCOMPARE(qFromLittleEndian<quint32>(bytes.constData() + 4), quint32(expected));
    QCOMPARE(qFromLittleEndian<quint32>(bytes.constData() + 8), quint32(expected));
    const std::vector<Message> back = file.ReadMessages();
    QCOMPARE(back.size(), size_t(4));
    QCOMPARE(back[0].text, QStringLiteral("&File"));
    QCOMPARE(back[1].text, QString());
    QCOMPARE(back[2].text, QStringLiteral("\u00d6ffnen"));
    QCOMPARE(back[3].text, QString());
}

void TestResourcesEditorRules::rowValuesSurviveASave()
{
    const QString path = m_dir.filePath(QStringLiteral("values.lng"));
    // Values whose halves would change under a low * 10000 + high reading.
    const std::vector<Message> messages = {{0x00020001u, QStringLiteral("one")}, {0xFFFF0000u, QStringLiteral("two")},
                                           {0x12345678u, QStringLiteral("three")}};
    shell::MessageFile file;
    QVERIFY(file.WriteLanguageFile(path, 0, messages));
    std::vector<Message> read = file.ReadMessages();
    // Saving what was just read shows a value changed by either the reading or the writing.
    QVERIFY(file.WriteLanguageFile(path, 0, read));
    const QByteArray bytes = readAll(path);
    read = file.ReadMessages();
    for (size_t i = 0; i < messages.size(); ++i) {
        QCOMPARE(read[i].id, messages[i].id);
        const quint32 offset = file.GetMessageOffset(int(i));
        QCOMPARE(bytes.mid(offset, 4), u32(messages[i].id));
    }
}

void TestResourcesEditorRules::russianStoredTwice()
{
    const QString path = m_dir.filePath(QStringLiteral("russian.lng"));
    shell::MessageFile file;
    // An unknown charset makes CharsetIndex give -1, which at() turns into an exception instead of
    // a read outside the list.
    QVERIFY(file.WriteLanguageFile(path, ResourcesCharsets().at(size_t(CharsetIndex(204))).value,
                                   {{0, QStringLiteral("\u0424\u0430\u0439\u043b")}}));
    const QByteArray bytes = readAll(path);
    QCOMPARE(quint8(bytes.at(12)), quint8(204));
    QCOMPARE(quint8(bytes.at(13)), quint8(204));
    QCOMPARE(file.GetMessageFileCharset(), 204);
}

void TestResourcesEditorRules::tooManyMessagesRefused()
{
    const QString path = m_dir.filePath(QStringLiteral("full.lng"));
    shell::MessageFile file;
    QVERIFY(file.WriteLanguageFile(path, 0, {{0, QStringLiteral("kept")}}));
    const QByteArray before = readAll(path);
    // One message more than the 65535 a file can hold. The refusal must leave the file's earlier
    // content in place.
    QVERIFY(!file.WriteLanguageFile(path, 0, std::vector<Message>(65536)));
    QVERIFY(file.errorText().contains(QStringLiteral("65535")));
    QCOMPARE(readAll(path), before);
}

void TestResourcesEditorRules::charsetList()
{
    const std::vector<FontCharset>& charsets = ResourcesCharsets();
    QCOMPARE(charsets.size(), size_t(19));
    QCOMPARE(QByteArray(charsets.front().name), QByteArray("ANSI"));
    QCOMPARE(QByteArray(charsets.back().name), QByteArray("OEM"));
    QCOMPARE(QByteArray(charsets.at(size_t(CharsetIndex(238))).name), QByteArray("EASTEUROPE"));
    QCOMPARE(CharsetIndex(5), -1);
    QCOMPARE(CharsetCodec(204), QByteArray("windows-1251"));
}

void TestResourcesEditorRules::archiveWritesTrimmedNonBlankTexts()
{
    const std::vector<Message> messages = {{7, QStringLiteral(" Open ")}, {0, QStringLiteral("   ")},
                                           {0, QString()}, {9, QStringLiteral("Close")}};
    const QByteArray archive = WriteLanguageArchive(messages);
    // A record's number is the message's place in the list, so the two blank messages are left out
    // but still counted, and Close keeps number 3.
    QCOMPARE(archive, archiveRecord(0, 7, "Open") + archiveRecord(3, 9, "Close"));
    const ArchiveContents read = ReadLanguageArchive(archive, 0);
    QCOMPARE(read.error, QString());
    QCOMPARE(read.records.size(), size_t(2));
    QCOMPARE(read.records[1].number, 3u);
    QCOMPARE(read.records[1].message.id, 9u);
    QCOMPARE(read.records[1].message.text, QStringLiteral("Close"));
}

void TestResourcesEditorRules::archiveAppliesOnlyKnownRows()
{
    std::vector<Message> messages(3);
    const ArchiveContents read = ReadLanguageArchive(
        archiveRecord(2, 44, "last") + archiveRecord(3, 55, "beyond") + archiveRecord(70000, 1, "far"), 0);
    QCOMPARE(read.records.size(), size_t(3));
    std::vector<quint32> skipped;
    // With three messages the numbers 0 to 2 are known, so 3 is the first one beyond. The list is
    // not grown to take such a record; its number goes to skipped, and the return value counts the
    // records applied.
    QCOMPARE(ApplyLanguageArchive(messages, read.records, &skipped), 1);
    QCOMPARE(skipped, (std::vector<quint32>{3, 70000}));
    QCOMPARE(SkippedArchiveText(skipped),
             QStringLiteral("2 of the archive's texts were not taken: the list has no message numbered 3, 70000."));
    QCOMPARE(SkippedArchiveText({}), QString());
    QCOMPARE(messages.size(), size_t(3));
    QCOMPARE(messages[2].text, QStringLiteral("last"));
    QCOMPARE(messages[2].id, 44u);
    QCOMPARE(messages[0].text, QString());
}

void TestResourcesEditorRules::blankMessagesShowTheProgramsOwnTexts_data()
{
    QTest::addColumn<QStringList>("file");
    QTest::addColumn<QStringList>("shown");
    // The program's own texts: 1 "&Edit", 3 "&Help".
    QTest::newRow("fresh file") << QStringList{} << QStringList{"", "&Edit", "", "&Help"};
    // Message 1 is blank and takes &Edit, message 2 is missing and has no built-in text so it
    // shows empty, and message 3 is missing and takes &Help.
    QTest::newRow("blank and missing messages") << QStringList{"&Datei", "  "} << QStringList{"&Datei", "&Edit", "", "&Help"};
    QTest::newRow("own texts kept") << QStringList{"", "&Bearbeiten", "", "&Hilfe", "Fenster"}
                                    << QStringList{"", "&Bearbeiten", "", "&Hilfe", "Fenster"};
}

void TestResourcesEditorRules::blankMessagesShowTheProgramsOwnTexts()
{
    QFETCH(QStringList, file);
    QFETCH(QStringList, shown);
    std::vector<Message> messages;
    for (const QString& text : file)
        messages.push_back({7, text});
    const std::map<int, QString> builtIn{{1, QStringLiteral("&Edit")}, {3, QStringLiteral("&Help")}};
    QStringList texts;
    const std::vector<Message> result = WithBuiltInTexts(messages, builtIn);
    for (const Message& message : result)
        texts << message.text;
    QCOMPARE(texts, shown);
    // The row values the file gave stay.
    for (size_t i = 0; i < messages.size(); ++i)
        QCOMPARE(result[i].id, 7u);
}

void TestResourcesEditorRules::archiveInWindowsCodePage()
{
    // "Файл" in windows-1251, which is not valid UTF-8.
    const QByteArray cyrillic("\xd4\xe0\xe9\xeb");
    // Each text is decoded by itself: the first falls back to charset 204, while the second would
    // be two characters in windows-1251 but is the single letter U+0424 as UTF-8.
    const ArchiveContents read = ReadLanguageArchive(archiveRecord(0, 0, cyrillic) + archiveRecord(1, 0, "\xd0\xa4"), 204);
    QCOMPARE(read.records.size(), size_t(2));
    QCOMPARE(read.records[0].message.text, QStringLiteral("\u0424\u0430\u0439\u043b"));
    QCOMPARE(read.records[1].message.text, QStringLiteral("\u0424")); // valid UTF-8 stays UTF-8
}

void TestResourcesEditorRules::damagedArchiveKeepsRecordsRead_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QString>("error");
    // Takes 12 + 4 = 16 bytes, so the damaged record begins at byte 16, the position the first
    // error names.
    const QByteArray good = archiveRecord(0, 0, "File");
    QTest::newRow("cut inside a head") << good + QByteArray("\1\0\0\0\0", 5) << QStringLiteral("ends inside the record at byte 16");
    // The 14 bytes kept are the whole head of 12 and two of the text's four letters.
    QTest::newRow("cut inside a text") << good + archiveRecord(1, 0, "Edit").left(14) << QStringLiteral("ends inside the text");
    QTest::newRow("oversized length") << good + u32(1) + u32(0) + u32(0x7FFFFFFF) << QStringLiteral("more than a message can hold");
}

void TestResourcesEditorRules::damagedArchiveKeepsRecordsRead()
{
    QFETCH(QByteArray, bytes);
    QFETCH(QString, error);
    // The error and the records come back together, so a caller can still use what stood before
    // the damage.
    const ArchiveContents read = ReadLanguageArchive(bytes, 0);
    QVERIFY2(read.error.contains(error), qPrintable(read.error));
    QCOMPARE(read.records.size(), size_t(1));
    QCOMPARE(read.records[0].message.text, QStringLiteral("File"));
}

QTEST_GUILESS_MAIN(TestResourcesEditorRules)
#include "tst_resourceseditorrules.moc"

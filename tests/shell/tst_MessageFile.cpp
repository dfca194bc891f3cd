/*
 * Builds small message files byte by byte and checks what MessageFile answers for sound, damaged
 * and missing ones. The helpers lay out a 14-byte header, a table of 32-bit offsets and then the
 * records, with numbers in little-endian order. A lookup goes from the message number through its
 * offset to the record, and the caller's default comes back when that path fails. The last test
 * uses the program-wide message file, so it has to close that file again.
 */
#include "shell/MessageFile.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTest>
#include <QtEndian>

using namespace shell;

namespace {

QByteArray u16(quint16 value)
{
    QByteArray bytes(2, '\0');
    qToLittleEndian(value, bytes.data());
    return bytes;
}

QByteArray u32(quint32 value)
{
    QByteArray bytes(4, '\0');
    qToLittleEndian(value, bytes.data());
    return bytes;
}

// Adds up to 14 bytes: two of signature, two of count, four for each copy of the size and one for
// each copy of the charset. The size is passed in rather than computed, so a test can declare one
// that does not match its bytes.
QByteArray header(quint16 count, quint32 size, char charset)
{
    return QByteArray("JX") + u16(count) + u32(size) + u32(size) + charset + charset;
}

// Six bytes go before the text, a four-byte id and a two-byte length, so "Open" takes 10 bytes in
// the file.
QByteArray record(const QByteArray& text)
{
    return u32(0x00010002) + u16(quint16(text.size())) + text;
}

// Two messages: 0 "Open", 1 "  Close" (kept with its blanks).
QByteArray twoMessages()
{
    const QByteArray first = record("Open");
    const QByteArray second = record("  Close");
    // The records start behind the header and two four-byte offsets, at 14 + 8 = 22. The first
    // takes 10 bytes and the second 13, so the offsets are 22 and 32 and the whole file is 45
    // bytes.
    const quint32 records = 14 + 8;
    const quint32 size = records + quint32(first.size() + second.size());
    // A charset above 127 does not fit a signed char, but the byte written is still 204; the
    // reader has to take it as unsigned to answer 204.
    return header(2, size, char(204)) + u32(records) + u32(records + quint32(first.size())) + first
           + second;
}

} // namespace

class TestMessageFile : public QObject {
    Q_OBJECT
private slots:
    void noFileAnswersDefaults();
    void headerOnlyFileAnswersDefaults();
    void lookupsByNumber();
    void damagedFileAnswersDefaults_data();
    void damagedFileAnswersDefaults();
    void writtenFileReadsBack();
    void readMessagesKeepPositions();
    void globalLookups();

private:
    QString writeFile(const QByteArray& bytes);
    QTemporaryDir m_dir;
};

// Reuses one path for its fixtures, so Truncate matters: without it a short fixture could keep the
// tail of a longer one. A failed write ends the run, as later checks would read the wrong bytes.
QString TestMessageFile::writeFile(const QByteArray& bytes)
{
    const QString path = m_dir.filePath(QStringLiteral("Orvandale.lng"));
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) || file.write(bytes) != bytes.size())
        qFatal("cannot write the test file");
    return path;
}

void TestMessageFile::noFileAnswersDefaults()
{
    MessageFile file;
    QVERIFY(!file.open(m_dir.filePath(QStringLiteral("missing.lng"))));
    QCOMPARE(file.GetMessageText(5, QStringLiteral("&File")), QStringLiteral("&File"));
    // Charset 1 is the answer while no file is open; a header with charset 0 answers 0, so the two
    // cases can be told apart.
    QCOMPARE(file.GetMessageFileCharset(), 1);
}

void TestMessageFile::headerOnlyFileAnswersDefaults()
{
    MessageFile file;
    QVERIFY(file.open(writeFile(header(0, 14, 0))));
    QCOMPARE(file.GetMessageFileCharset(), 0);
    // 65535 is the highest number a 16-bit count could reach, and it must still answer the default
    // when the count is 0.
    for (int number : {0, 1, 5, 300, 65535})
        QCOMPARE(file.GetMessageText(number, QStringLiteral("built-in")), QStringLiteral("built-in"));
}

void TestMessageFile::lookupsByNumber()
{
    MessageFile file;
    QVERIFY(file.open(writeFile(twoMessages())));
    QCOMPARE(file.messageCount(), 2);
    QCOMPARE(file.GetMessageFileCharset(), 204);
    QCOMPARE(file.GetMessageText(0, QStringLiteral("x")), QStringLiteral("Open"));
    QCOMPARE(file.GetMessageText(1, QStringLiteral("x")), QStringLiteral("  Close"));
    // Beyond the table the bytes are records, never offsets.
    QCOMPARE(file.GetMessageOffset(2), quint32(0));
    // An offset of 0 stands for "no such message", since position 0 is inside the header and can
    // hold no record.
    QCOMPARE(file.GetMessageText(2, QStringLiteral("x")), QStringLiteral("x"));
    QCOMPARE(file.GetMessageText(-1, QStringLiteral("x")), QStringLiteral("x"));
}

void TestMessageFile::damagedFileAnswersDefaults_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QString>("first"); // what message 0 answers
    const QByteArray good = twoMessages();
    QTest::newRow("offset past the end") << header(1, 14, 0) + u32(4000000000u) << QStringLiteral("default");
    // Offset 14 is where the table itself starts, so reading a record there would take the offset
    // for an id.
    QTest::newRow("offset into the table") << header(1, 22, 0) + u32(14) + record("Open") << QStringLiteral("default");
    // Forty entries need 160 bytes, but only four follow the header.
    QTest::newRow("offset table cut short") << header(40, 30, 0) + u32(0) << QStringLiteral("default");
    // The record at 18 has its full six-byte head, yet claims 500 bytes of text where two are
    // left.
    QTest::newRow("record length past the end") << header(1, 24, 0) + u32(18) + u32(1) + u16(500) + "Op" << QStringLiteral("default");
    QTest::newRow("record header cut") << header(1, 21, 0) + u32(18) + "abc" << QStringLiteral("default");
    // Text of blanks alone counts as no text, although blanks in front of real text are kept.
    QTest::newRow("blank text") << header(1, 25, 0) + u32(18) + record("   ") << QStringLiteral("default");
    // Cutting 3 of 45 bytes leaves message 0, at 22 to 31, whole. Message 1 then has 4 of its 7
    // text bytes and must answer the default instead of a shortened text.
    QTest::newRow("file cut inside the records") << good.left(good.size() - 3) << QStringLiteral("Open");
    QTest::newRow("not a message file") << QByteArray("XY") + good.mid(2) << QStringLiteral("default");
    QTest::newRow("shorter than a header") << good.left(13) << QStringLiteral("default");
}

void TestMessageFile::damagedFileAnswersDefaults()
{
    QFETCH(QByteArray, bytes);
    QFETCH(QString, first);
    MessageFile file;
    // The result of open is left unchecked, as this test compares only what the lookups answer
    // afterwards.
    file.open(writeFile(bytes));
    QCOMPARE(file.GetMessageText(0, QStringLiteral("default")), first);
    QCOMPARE(file.GetMessageText(1, QStringLiteral("default")), QStringLiteral("default"));
    // 39 is the last number the row with a count of 40 declares, so there it falls inside the
    // count but outside the bytes present.
    QCOMPARE(file.GetMessageText(39, QStringLiteral("default")), QStringLiteral("default"));
}

void TestMessageFile::writtenFileReadsBack()
{
    const QString path = m_dir.filePath(QStringLiteral("written.lng"));
    MessageFile file;
    QVERIFY(file.CreateLanguageFile(path));
    // A created file is the bare header, and the same object answers from it at once, with charset
    // 0.
    QCOMPARE(QFileInfo(path).size(), qint64(14));
    QCOMPARE(file.GetMessageFileCharset(), 0);

    // The ids 7, 8 and 9 are not the lookup numbers: the messages are found by their position, 0
    // to 2. Outer blanks are trimmed on writing, and the blank message keeps its place, so number
    // 1 answers the default and the third text stays number 2.
    QVERIFY(file.WriteLanguageFile(path, 238, {{7, QStringLiteral("  Datei \u00d6ffnen  ")},
                                               {8, QStringLiteral("  ")},
                                               {9, QStringLiteral("Schlie\u00dfen")}}));
    QCOMPARE(file.GetMessageFileCharset(), 238);
    QCOMPARE(file.GetMessageText(0, QString()), QStringLiteral("Datei \u00d6ffnen"));
    QCOMPARE(file.GetMessageText(1, QStringLiteral("Edit")), QStringLiteral("Edit"));
    QCOMPARE(file.GetMessageText(2, QString()), QStringLiteral("Schlie\u00dfen"));

    QFile written(path);
    QVERIFY(written.open(QIODevice::ReadOnly));
    const QByteArray bytes = written.readAll();
    // Both size fields, at 4 and 8, must hold the real length of the file.
    QCOMPARE(qFromLittleEndian<quint32>(bytes.constData() + 4), quint32(bytes.size()));
    QCOMPARE(qFromLittleEndian<quint32>(bytes.constData() + 8), quint32(bytes.size()));
    // The first offset is 14 + 3 * 4 = 26, which shows that the blank message has a table entry
    // too.
    QCOMPARE(qFromLittleEndian<quint32>(bytes.constData() + 14), quint32(26));
}

void TestMessageFile::readMessagesKeepPositions()
{
    // Message 0 points past the end; message 1 is sound and keeps its leading four bytes.
    const QByteArray bytes = header(2, 32, 0) + u32(4000) + u32(22) + record("Edit");
    MessageFile file;
    QVERIFY(file.open(writeFile(bytes)));
    const std::vector<MessageFile::Message> messages = file.ReadMessages();
    QCOMPARE(messages.size(), size_t(2));
    // An unreadable message comes back as an empty entry with id 0 instead of being dropped;
    // otherwise "Edit" would move from number 1 to number 0.
    QCOMPARE(messages[0].text, QString());
    QCOMPARE(messages[0].id, 0u);
    QCOMPARE(messages[1].text, QStringLiteral("Edit"));
    QCOMPARE(messages[1].id, 0x00010002u);
}

void TestMessageFile::globalLookups()
{
    // Has to come before the open below, while the program-wide file is still closed; the other
    // tests use local MessageFile objects and leave it alone.
    QCOMPARE(GetMessageText(3, QStringLiteral("Help")), QStringLiteral("Help"));
    QVERIFY(GlobalMessageFile().open(writeFile(twoMessages())));
    QCOMPARE(GetMessageText(0, QStringLiteral("x")), QStringLiteral("Open"));
    QCOMPARE(GetMessageFileCharset(), 204);
    GlobalMessageFile().close();
    QCOMPARE(GetMessageFileCharset(), 1);
}

QTEST_GUILESS_MAIN(TestMessageFile)
#include "tst_MessageFile.moc"

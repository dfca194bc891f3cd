/*
 * Checks the byte layout and the failure rules of model::TaggedStream, where an item is a
 * little-endian 16-bit tag, a 16-bit count of value bytes and then the value. The writer tests
 * compare raw bytes, while the reader tests start from hex bytes or from a stream written in the
 * same test, which has to be rewound with setPosition(0) first. Reading an item takes two steps:
 * the tag, then a Read...Value or SkipValue call that consumes the count and the bytes. A slot
 * ending in _data supplies the rows for the slot named without that ending.
 */
#include "model/TaggedStream.h"

#include <QtTest>

using model::TaggedStream;

// Each test builds its own streams and the class has no members, so the tests can run alone or in
// any order.
class TaggedStreamTest : public QObject {
    Q_OBJECT
private slots:
    void writersProduceLittleEndianItems_data();
    void writersProduceLittleEndianItems();
    void booleanReadsLowByte_data();
    void booleanReadsLowByte();
    void unknownTagIsSkippedByItsCount();
    void onlyTheTagReaderAnswersZeroAtTheEnd();
    void skippingPastTheEndThrows();
    void countsAreCheckedAgainstTheBytesLeft_data();
    void countsAreCheckedAgainstTheBytesLeft();
    void valueCutShortThrows();
    void sectionWithoutEndTagReadsToTheEnd();
    void repeatedTagKeepsEveryOccurrence();
    void emptyTextRoundTrips();
    void overlongTextIsRefused();
    void colorsRoundTrip_data();
    void colorsRoundTrip();
    void badColorTextThrows();
};

void TaggedStreamTest::writersProduceLittleEndianItems_data()
{
    QTest::addColumn<QByteArray>("written");
    QTest::addColumn<QByteArray>("expected");
    // Every call gets a fresh stream, so a row holds the bytes of one write and nothing from the
    // row before. The lambda returns a copy of the data, which outlives the local stream.
    const auto bytes = [](std::function<void(TaggedStream&)> write) {
        TaggedStream stream;
        write(stream);
        return stream.data();
    };
    QTest::newRow("word item") << bytes([](TaggedStream& s) { s.WriteWordItem(2000, 3); })
                               << QByteArray::fromHex("d0070200" "0300");
    QTest::newRow("small int item") << bytes([](TaggedStream& s) { s.WriteSmallIntItem(100, -2); })
                                    << QByteArray::fromHex("64000200" "feff");
    QTest::newRow("boolean item") << bytes([](TaggedStream& s) { s.WriteBooleanItem(110, true); })
                                  << QByteArray::fromHex("6e000200" "0100");
    // -123456 is 0xFFFE1DC0 in two's complement, stored low byte first as c0 1d fe ff.
    QTest::newRow("integer item") << bytes([](TaggedStream& s) { s.WriteIntegerItem(7, -123456); })
                                  << QByteArray::fromHex("07000400" "c01dfeff");
    QTest::newRow("string item") << bytes([](TaggedStream& s) { s.WriteStringItem(1100, QStringLiteral("Ab")); })
                                 << QByteArray::fromHex("4c040200" "4162");
    // The count is in UTF-8 bytes, not characters: this single letter takes two.
    QTest::newRow("utf8 string") << bytes([](TaggedStream& s) { s.WriteStringItem(1, QStringLiteral("ж")); })
                                 << QByteArray::fromHex("01000200" "d0b6");
    // A bare string has no tag: the stream begins with the count 1, then the text.
    QTest::newRow("bare counted text") << bytes([](TaggedStream& s) { s.WriteStreamString(QStringLiteral("x")); })
                                       << QByteArray::fromHex("0100" "78");
    // Colours are stored as text. A value with a known name is written as that name, 7 bytes here,
    // and another as a dollar sign with eight hex digits, 9 bytes.
    QTest::newRow("named colour") << bytes([](TaggedStream& s) { s.WriteColorItem(9, 0xFFFFFF); })
                                  << (QByteArray::fromHex("09000700") + "clWhite");
    QTest::newRow("colour without name") << bytes([](TaggedStream& s) { s.WriteColorItem(9, 0x123456); })
                                         << (QByteArray::fromHex("09000900") + "$00123456");
    // The end tag is a lone zero word with no count after it.
    QTest::newRow("end tag") << bytes([](TaggedStream& s) { s.WriteWord(0); }) << QByteArray::fromHex("0000");
}

void TaggedStreamTest::writersProduceLittleEndianItems()
{
    QFETCH(QByteArray, written);
    QFETCH(QByteArray, expected);
    QCOMPARE(written.toHex(), expected.toHex());
}

void TaggedStreamTest::booleanReadsLowByte_data()
{
    QTest::addColumn<quint16>("stored");
    QTest::addColumn<bool>("expected");
    QTest::newRow("0") << quint16(0) << false;
    QTest::newRow("1") << quint16(1) << true;
    QTest::newRow("2") << quint16(2) << true;
    // 256 is 0x0100, so its low byte is 0 and it reads as false although the word is not zero; 257
    // is 0x0101 and reads as true.
    QTest::newRow("256") << quint16(256) << false;
    QTest::newRow("257") << quint16(257) << true;
}

void TaggedStreamTest::booleanReadsLowByte()
{
    QFETCH(quint16, stored);
    QFETCH(bool, expected);
    TaggedStream stream;
    stream.WriteWordItem(5, stored);
    stream.setPosition(0);
    QCOMPARE(stream.ReadWord(), quint16(5));
    QCOMPARE(stream.ReadBooleanValue(), expected);
}

void TaggedStreamTest::unknownTagIsSkippedByItsCount()
{
    // Tag 12345 (39 30) announces 7 bytes. Skipping exactly those 7 puts the reader on tag 2000
    // with the value 3, and the zero word then ends the loop. A skip of any other length would
    // read the next tag from the wrong bytes.
    TaggedStream stream(QByteArray::fromHex("39300700" "01020304050607" "d0070200" "0300" "0000"));
    quint16 value = 0;
    for (quint16 tag = stream.ReadTag(); tag != 0; tag = stream.ReadTag()) {
        if (tag == 2000)
            value = stream.ReadWordValue();
        else
            stream.SkipValue();
    }
    QCOMPARE(value, quint16(3));
}

void TaggedStreamTest::onlyTheTagReaderAnswersZeroAtTheEnd()
{
    TaggedStream empty;
    QCOMPARE(empty.ReadTag(), quint16(0));
    // A single leftover byte cannot form a tag. ReadTag answers 0 and also uses the byte up, so
    // the stream is at its end afterwards.
    TaggedStream oneByte(QByteArray(1, '\x07'));
    QCOMPARE(oneByte.ReadTag(), quint16(0));
    QVERIFY(oneByte.atEnd());

    // Every other primitive fails instead of inventing a zero.
    TaggedStream word(QByteArray(1, '\x07'));
    QVERIFY_THROWS_EXCEPTION(model::StreamError, word.ReadWord());
    TaggedStream small;
    QVERIFY_THROWS_EXCEPTION(model::StreamError, small.ReadSmallInt());
    TaggedStream text;
    QVERIFY_THROWS_EXCEPTION(model::StreamError, text.ReadStreamString());
    // The count promises two bytes and none follow, so the count itself reads well and the value
    // fails.
    TaggedStream value(QByteArray::fromHex("0200"));
    QVERIFY_THROWS_EXCEPTION(model::StreamError, value.ReadWordValue());
}

void TaggedStreamTest::skippingPastTheEndThrows()
{
    // The item announces 7 bytes but only 2 are left, so SkipValue must throw instead of stopping
    // at the end.
    TaggedStream stream(QByteArray::fromHex("39300700" "0102"));
    QCOMPARE(stream.ReadTag(), quint16(12345));
    QVERIFY_THROWS_EXCEPTION(model::StreamError, stream.SkipValue());
}

void TaggedStreamTest::countsAreCheckedAgainstTheBytesLeft_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<int>("entrySize");
    QTest::addColumn<int>("expected"); // -1: refused
    // The entries must fit in what follows the count: 2 entries of 2 bytes need exactly the 4
    // bytes present, while 3 entries would need 6.
    QTest::newRow("fits exactly") << QByteArray::fromHex("0200" "00000000") << 2 << 2;
    QTest::newRow("one entry too many") << QByteArray::fromHex("0300" "00000000") << 2 << -1;
    QTest::newRow("no entries at the end") << QByteArray::fromHex("0000") << 2 << 0;
    // 65535 entries of 2 bytes would need 131070 bytes, so the count is refused before a caller
    // can size anything by it.
    QTest::newRow("huge count, two bytes left") << QByteArray::fromHex("ffff" "0000") << 2 << -1;
    QTest::newRow("count missing") << QByteArray::fromHex("01") << 2 << -1;
}

void TaggedStreamTest::countsAreCheckedAgainstTheBytesLeft()
{
    QFETCH(QByteArray, bytes);
    QFETCH(int, entrySize);
    QFETCH(int, expected);
    TaggedStream bare(bytes);
    // ReadCountValue expects the item's own byte count first, here 2 for the 16-bit entry count.
    // Two separate streams are used because each call moves its stream's position.
    TaggedStream item(QByteArray::fromHex("0200") + bytes);
    if (expected < 0) {
        QVERIFY_THROWS_EXCEPTION(model::StreamError, bare.ReadCount(entrySize));
        QVERIFY_THROWS_EXCEPTION(model::StreamError, item.ReadCountValue(entrySize));
    } else {
        QCOMPARE(int(bare.ReadCount(entrySize)), expected);
        QCOMPARE(int(item.ReadCountValue(entrySize)), expected);
    }
}

void TaggedStreamTest::valueCutShortThrows()
{
    // The integer announces 4 bytes and has 2; the text below announces 5 and has 2. Both must
    // fail rather than return a partial value.
    TaggedStream integer(QByteArray::fromHex("07000400" "c01d"));
    QCOMPARE(integer.ReadWord(), quint16(7));
    QVERIFY_THROWS_EXCEPTION(model::StreamError, integer.ReadIntegerValue());

    TaggedStream text(QByteArray::fromHex("01000500" "4142"));
    QCOMPARE(text.ReadWord(), quint16(1));
    QVERIFY_THROWS_EXCEPTION(model::StreamError, text.ReadStringValue());
}

void TaggedStreamTest::sectionWithoutEndTagReadsToTheEnd()
{
    TaggedStream stream;
    stream.WriteWordItem(1, 11);
    stream.WriteWordItem(2, 22);
    stream.setPosition(0);
    QList<quint16> values;
    // No end tag was written. The loop still stops because ReadTag answers 0 at the end of the
    // data.
    for (quint16 tag = stream.ReadTag(); tag != 0; tag = stream.ReadTag())
        values << stream.ReadWordValue();
    QCOMPARE(values, (QList<quint16>{11, 22}));
}

void TaggedStreamTest::repeatedTagKeepsEveryOccurrence()
{
    // The stream itself does not merge equal tags; it is up to the reading loop to append or
    // overwrite.
    TaggedStream stream;
    stream.WriteStringItem(26200, QStringLiteral("first"));
    stream.WriteStringItem(26200, QStringLiteral("second"));
    stream.WriteWord(0);
    stream.setPosition(0);
    QStringList entries;
    for (quint16 tag = stream.ReadTag(); tag != 0; tag = stream.ReadTag())
        entries << stream.ReadStringValue();
    QCOMPARE(entries, (QStringList{QStringLiteral("first"), QStringLiteral("second")}));
}

void TaggedStreamTest::emptyTextRoundTrips()
{
    TaggedStream stream;
    stream.WriteStringItem(3, QString());
    QCOMPARE(stream.data().toHex(), QByteArray("03000000"));
    stream.setPosition(0);
    QCOMPARE(stream.ReadWord(), quint16(3));
    // An empty and a null QString compare equal, so this does not pin down which of the two comes
    // back.
    QCOMPARE(stream.ReadStringValue(), QString());
}

void TaggedStreamTest::overlongTextIsRefused()
{
    TaggedStream stream;
    stream.WriteWordItem(1, 1);
    // The stream is filled beforehand so that a tag or count left behind by the refused write
    // would show up in the comparison.
    const QByteArray before = stream.data();
    QVERIFY_THROWS_EXCEPTION(model::StreamError, stream.WriteStringItem(2, QString(70000, QLatin1Char('x'))));
    QCOMPARE(stream.data(), before); // nothing half-written
    // A 16-bit count reaches 65535, so 65536 one-byte characters are the first length refused and
    // 65535 the last accepted.
    QVERIFY_THROWS_EXCEPTION(model::StreamError, stream.WriteStreamString(QString(65536, QLatin1Char('x'))));
    stream.WriteStreamString(QString(65535, QLatin1Char('x')));
    // The size grows by the 2 count bytes and the text. It also shows that the refused
    // 65536-character write just before added nothing.
    QCOMPARE(stream.size(), before.size() + 2 + 65535);
}

void TaggedStreamTest::colorsRoundTrip_data()
{
    QTest::addColumn<quint32>("color");
    QTest::newRow("white") << quint32(0xFFFFFF);
    // This value and the next have the top bit set, so they need an unsigned 32-bit type all the
    // way through.
    QTest::newRow("highlight") << quint32(0x8000000D);
    QTest::newRow("button face") << quint32(0x8000000F);
    QTest::newRow("plain") << quint32(0x00A1B2C3);
    QTest::newRow("black") << quint32(0);
}

void TaggedStreamTest::colorsRoundTrip()
{
    QFETCH(quint32, color);
    TaggedStream stream;
    stream.WriteColorItem(6001, color);
    stream.setPosition(0);
    QCOMPARE(stream.ReadWord(), quint16(6001));
    QCOMPARE(stream.ReadColorValue(), color);
    // Text without a dollar sign is read as decimal.
    QCOMPARE(model::TextToColor(QStringLiteral("255")), quint32(255));
}

void TaggedStreamTest::badColorTextThrows()
{
    QVERIFY_THROWS_EXCEPTION(model::StreamError, model::TextToColor(QStringLiteral("clNotAColour")));
}

// The class is defined in a .cpp file, so its moc output has to be included here, after the class.
QTEST_GUILESS_MAIN(TaggedStreamTest)
#include "tst_taggedstream.moc"

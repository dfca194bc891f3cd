// The BLOB editor's rules without a window: the hex dump, byte editing, text in a character
// set, its line ends, and the picture kind of a value.
#include "HandMadeMetafile.h"
#include "HandMadePictures.h"

#include "data/BlobContent.h"
#include "data/BlobLineEnds.h"
#include "data/BlobMetafile.h"
#include "data/BlobPicture.h"

#include <QBuffer>
#include <QImage>
#include <QtTest/QTest>

using data::BlobHexBuffer;
using data::BlobHexLayout;
using data::BlobImage;
using data::BlobImageKind;
using data::BlobLineEnds;
using data::BlobText;

// Each slot ending in _data builds the table for the slot of the same name, which Qt Test then
// runs once a row, fetching the columns by name. Column names and types must therefore agree
// between the two. The slots share no state, so they can be run singly or in another order.
class TestBlobContent : public QObject {
    Q_OBJECT
private slots:
    void hexLines_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<int>("line");
        QTest::addColumn<QString>("expected");
        QByteArray all;
        for (int i = 0; i < 256; ++i)
            all.append(char(i));
        QTest::newRow("control characters") << all << 0
            << "00000000: 00 01 02 03 04 05 06 07 08 09 0A 0B 0C 0D 0E 0F  ................";
        QTest::newRow("letters") << all << 4
            << "00000040: 40 41 42 43 44 45 46 47 48 49 4A 4B 4C 4D 4E 4F  @ABCDEFGHIJKLMNO";
        QTest::newRow("high bytes as Latin-1") << all << 15
            << QString::fromUtf8("000000F0: F0 F1 F2 F3 F4 F5 F6 F7 F8 F9 FA FB FC FD FE FF  ðñòóôõö÷øùúûüýþÿ");
        QTest::newRow("short last line keeps the column") << QByteArray(18, 'z') << 1
            << "00000010: 7A 7A                                            zz";
        QTest::newRow("past the end") << QByteArray(16, 'z') << 1 << QString();
        QTest::newRow("empty") << QByteArray() << 0 << QString();
    }
    void hexLines()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(int, line);
        QFETCH(QString, expected);
        QCOMPARE(BlobHexLayout::line(bytes, line), expected);
    }

    void offsetsAndPositions()
    {
        QCOMPARE(BlobHexLayout::lineCount(0), 0);
        // Lines are counted by rounding up: 16 bytes still fit one line, and the 17th opens a
        // second.
        QCOMPARE(BlobHexLayout::lineCount(16), 1);
        QCOMPARE(BlobHexLayout::lineCount(17), 2);
        QCOMPARE(BlobHexLayout::offsetText(0x1A2B), QStringLiteral("00001A2B:"));
        // Eight digits are the least, not the most: an offset above 32 bits takes a ninth digit
        // and must not be cut.
        QCOMPARE(BlobHexLayout::offsetText(qsizetype(0x123456789)), QStringLiteral("123456789:"));
        QCOMPARE(BlobHexLayout::positionText(0, 0), QString());
        QCOMPARE(BlobHexLayout::positionText(0, 40), QStringLiteral(" 1: 1"));
        QCOMPARE(BlobHexLayout::positionText(33, 40), QStringLiteral(" 3: 2"));
    }

    void editingBytes_data()
    {
        QTest::addColumn<QByteArray>("start");
        QTest::addColumn<int>("cursor");
        QTest::addColumn<bool>("insert");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QByteArray>("expected");
        QTest::addColumn<int>("cursorAfter");
        // Two digits make one byte: 22 becomes AB, and the cursor moves from 1 to 2 once the byte
        // is complete. The mixed case of the input shows that both cases are taken.
        QTest::newRow("overwrite a byte") << QByteArray("\x11\x22\x33", 3) << 1 << false << "aB"
                                          << QByteArray("\x11\xAB\x33", 3) << 2;
        // After a single digit only the high half has changed, 11 to F1, and the cursor stays on
        // the byte to wait for the low half.
        QTest::newRow("overwrite the high digit only") << QByteArray("\x11\x22", 2) << 0 << false << "F"
                                                       << QByteArray("\xF1\x22", 2) << 0;
        // In insert mode the two digits together make one new byte before 22; the second digit
        // must not insert another.
        QTest::newRow("insert a byte") << QByteArray("\x11\x22", 2) << 1 << true << "7e"
                                       << QByteArray("\x11\x7E\x22", 3) << 2;
        // A cursor equal to the size is allowed, and there even overwrite mode adds bytes: four
        // digits give two of them, and the cursor ends at 3.
        QTest::newRow("append past the end") << QByteArray("\x11", 1) << 1 << false << "0102"
                                             << QByteArray("\x11\x01\x02", 3) << 3;
        QTest::newRow("into an empty value") << QByteArray() << 0 << false << "ff"
                                             << QByteArray("\xFF", 1) << 1;
        QTest::newRow("not a digit changes nothing") << QByteArray("\x11", 1) << 0 << false << "g"
                                                     << QByteArray("\x11", 1) << 0;
    }
    void editingBytes()
    {
        QFETCH(QByteArray, start);
        QFETCH(int, cursor);
        QFETCH(bool, insert);
        QFETCH(QString, typed);
        QFETCH(QByteArray, expected);
        QFETCH(int, cursorAfter);
        BlobHexBuffer buffer(start);
        buffer.setCursor(cursor);
        buffer.setInsertMode(insert);
        // The result of typeDigit() is left unchecked because one row types a character that is
        // refused; what counts is the state afterwards.
        for (const QChar c : typed)
            buffer.typeDigit(c);
        // Compared as hex so that a failure shows readable digits for bytes that cannot be
        // printed.
        QCOMPARE(buffer.bytes().toHex(), expected.toHex());
        QCOMPARE(buffer.cursor(), qsizetype(cursorAfter));
        // The flag must follow the content: the refused character leaves start equal to expected,
        // and the buffer must then count as unmodified.
        QCOMPARE(buffer.modified(), start != expected);
    }

    // One buffer goes through the whole sequence, so each step depends on the cursor the one
    // before it left behind.
    void charactersDeletesAndReadOnly()
    {
        BlobHexBuffer buffer(QByteArray("abcd"));
        QCOMPARE(buffer.modeText(), QStringLiteral("Overwrite"));
        buffer.setCursor(1);
        QVERIFY(buffer.typeByte('X'));
        QCOMPARE(buffer.bytes(), QByteArray("aXcd"));
        buffer.setInsertMode(true);
        QCOMPARE(buffer.modeText(), QStringLiteral("Insert"));
        // Replacing b moved the cursor to 2, so Y goes in between X and c and leaves the cursor at
        // 3.
        QVERIFY(buffer.typeByte('Y'));
        QCOMPARE(buffer.bytes(), QByteArray("aXYcd"));
        // Deleting backward takes the Y again and puts the cursor at 2; deleting forward then
        // takes the c, which leaves aXd.
        QVERIFY(buffer.deleteBackward());
        QVERIFY(buffer.deleteForward());
        QCOMPARE(buffer.bytes(), QByteArray("aXd"));
        // Position 3 is the end of the three bytes, where there is nothing ahead to delete and the
        // call has to report false.
        buffer.setCursor(3);
        QVERIFY(!buffer.deleteForward());

        // Loading a new value clears the modified flag that the edits above have set.
        buffer.setBytes(QByteArray("keep"));
        QVERIFY(!buffer.modified());
        buffer.setReadOnly(true);
        QCOMPARE(buffer.modeText(), QStringLiteral("Read Only"));
        QVERIFY(!buffer.typeDigit(QLatin1Char('1')));
        QVERIFY(!buffer.typeByte('x'));
        QVERIFY(!buffer.deleteForward());
        QCOMPARE(buffer.bytes(), QByteArray("keep"));
        QVERIFY(!buffer.modified());
        // Read-only mode was switched on above and not switched off here, yet the text expected
        // for an empty value is the one about missing data.
        buffer.setBytes({});
        QCOMPARE(buffer.modeText(), QStringLiteral("(No Data)"));
    }

    void textInCharacterSets_data()
    {
        QTest::addColumn<QString>("charset");
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("exact");
        // The euro sign tells the character sets apart: it takes three bytes in UTF-8, E2 82 AC,
        // and the single byte 88 in WIN1251.
        QTest::newRow("UTF8 Cyrillic") << "UTF8" << QByteArray("\xD0\x9F\xD1\x80\xD0\xB8\xD0\xB2\xD0\xB5\xD1\x82 \xE2\x82\xAC")
                                       << QString::fromUtf8("Привет €") << true;
        QTest::newRow("WIN1251 Cyrillic") << "WIN1251" << QByteArray("\xCF\xF0\xE8\xE2\xE5\xF2 \x88")
                                          << QString::fromUtf8("Привет €") << true;
        // The length is given because the first byte is a null, at which a plain C string would
        // end.
        QTest::newRow("OCTETS byte for byte") << "OCTETS" << QByteArray("\x00\xFF\x80 a", 5)
                                              << QString::fromLatin1("\x00\xFF\x80 a", 5) << true;
        // C3 announces a second byte, but an opening bracket follows. The lone C3 becomes the
        // replacement character U+FFFD, the bracket is kept, and the result is marked as not
        // exact.
        QTest::newRow("UTF8 with a broken sequence") << "UTF8" << QByteArray("ok \xC3(", 5)
                                                     << QString::fromUtf8("ok \xEF\xBF\xBD(") << false;
        QTest::newRow("line breaks kept") << "WIN1251" << QByteArray("a\r\nb\n") << QStringLiteral("a\r\nb\n") << true;
    }
    void textInCharacterSets()
    {
        QFETCH(QString, charset);
        QFETCH(QByteArray, bytes);
        QFETCH(QString, text);
        QFETCH(bool, exact);
        const BlobText decoded = BlobText::decode(bytes, charset);
        QCOMPARE(decoded.text, text);
        QCOMPARE(decoded.exact, exact);
        // Only an exact decoding has to give the same bytes back. A replacement character no
        // longer tells which byte it stood for, so the broken row is left out.
        if (exact)
            QCOMPARE(BlobText::encode(decoded.text, charset).toHex(), bytes.toHex());
    }

    // The edited lines get the value's own breaks: those of one kind throughout, new ones
    // included; in mixed breaks, those around the lines left alone.
    void lineEndsOfTheValue_data()
    {
        QTest::addColumn<QString>("value");
        QTest::addColumn<QStringList>("lines");
        QTest::addColumn<QString>("text");
        // Four breaks in order: CR LF, LF, CR, CR LF. CR LF is both the first and the most
        // frequent, so the rows that expect it for a new line do not tell which of the two
        // decides.
        const QString mixed = QStringLiteral("a\r\nb\nc\rd\r\ne");
        QTest::newRow("mixed, unchanged") << mixed << QStringList{"a", "b", "c", "d", "e"} << mixed;
        QTest::newRow("CR LF, a line added") << "a\r\nb" << QStringList{"a", "b", "c"} << "a\r\nb\r\nc";
        QTest::newRow("LF, a line edited") << "a\nb" << QStringList{"a", "b!"} << "a\nb!";
        QTest::newRow("CR, a line added") << "a\rb" << QStringList{"a", "x", "b"} << "a\rx\rb";
        QTest::newRow("paragraph separator") << "a\u2029b" << QStringList{"a", "b", "c"} << "a\u2029b\u2029c";
        // A value without a break has no kind of its own to offer; LF is expected then.
        QTest::newRow("no break, one typed") << "ab" << QStringList{"a", "b"} << "a\nb";
        // The edited line lies between an LF and a CR, and both stay, because a and b before it
        // and d and e after it are unchanged.
        QTest::newRow("mixed, a line edited") << mixed << QStringList{"a", "b", "c!", "d", "e"}
                                              << "a\r\nb\nc!\rd\r\ne";
        QTest::newRow("mixed, a line added first") << mixed << QStringList{"x", "a", "b", "c", "d", "e"}
                                                   << "x\r\n" + mixed;
        QTest::newRow("mixed, a line added last") << mixed << QStringList{"a", "b", "c", "d", "e", "x"}
                                                  << mixed + "\r\nx";
        // Two lines come in where a single CR stood. The c keeps the CR behind it and the d the CR
        // before it, so that CR appears twice, and the break between the two new lines is CR LF.
        QTest::newRow("mixed, a line split") << mixed << QStringList{"a", "b", "c", "1", "2", "d", "e"}
                                             << "a\r\nb\nc\r1\r\n2\rd\r\ne";
        // With c goes the CR that followed it, while b keeps its LF and now stands directly before
        // d.
        QTest::newRow("mixed, a line removed") << mixed << QStringList{"a", "b", "d", "e"} << "a\r\nb\nd\r\ne";
    }
    void lineEndsOfTheValue()
    {
        QFETCH(QString, value);
        QFETCH(QStringList, lines);
        QFETCH(QString, text);
        QCOMPARE(BlobLineEnds::of(value).join(lines), text);
    }

    void imageKinds_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QString>("type");
        QTest::addColumn<QString>("size");
        // Builds a value from a signature and zeros up to the wanted size. The length of the head
        // is passed because most heads contain null bytes.
        const auto padded = [](const char* head, int length, qsizetype total) {
            QByteArray bytes(head, length);
            bytes.append(QByteArray(total - length, '\0'));
            return bytes;
        };
        // The header agrees with itself: 0x46 is the total of 70 bytes, 0x36 the offset of the
        // pixels, 54, and 0x28 the 40 bytes of the info header.
        QTest::newRow("bitmap") << padded("BM\x46\0\0\0\0\0\0\0\x36\0\0\0\x28\0\0\0", 18, 70) << "Type: Bitmap" << "Size: 1 K";
        QTest::newRow("placeable metafile") << padded("\xD7\xCD\xC6\x9A", 4, 100) << "Type: Metafile" << "Size: 1 K";
        QTest::newRow("bare metafile") << padded("\x01\0\x09\0\0\x03", 6, 60) << "Type: Metafile" << "Size: 1 K";
        // The sizes follow bytes / 1024 + 1 in whole numbers: 2048 gives 3 K, 1023 gives 1 K and
        // 5000 gives 5 K. Values that are not images show 0 K whatever their length.
        QTest::newRow("icon") << padded("\0\0\x01\0\x01\0", 6, 2048) << "Type: Icon" << "Size: 3 K";
        QTest::newRow("JPEG") << padded("\xFF\xD8\xFF\xE0", 4, 1023) << "Type: JPEGImage" << "Size: 1 K";
        QTest::newRow("PNG") << padded("\x89PNG\r\n\x1A\n", 8, 5000) << "Type: PNGImage" << "Size: 5 K";
        QTest::newRow("GIF") << padded("GIF89a", 6, 40) << "Type: GIFImage" << "Size: 1 K";
        // A signature counts at the start alone; the BM further on must not make this a bitmap.
        QTest::newRow("text") << QByteArray("Just some text, BM later") << "Type: (not image)" << "Size: 0 K";
        // The same head as the icon above, but with an image count of zero, which is enough to
        // refuse it.
        QTest::newRow("icon without images") << padded("\0\0\x01\0\0\0", 6, 40) << "Type: (not image)" << "Size: 0 K";
        QTest::newRow("truncated bitmap") << QByteArray("BM") << "Type: (not image)" << "Size: 0 K";
        QTest::newRow("empty") << QByteArray() << "Type: (not image)" << "Size: 0 K";
    }
    void imageKinds()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(QString, type);
        QFETCH(QString, size);
        const BlobImageKind kind = BlobImage::kindOf(bytes);
        QCOMPARE(BlobImage::typeText(kind), type);
        QCOMPARE(BlobImage::sizeText(kind, bytes.size()), size);
    }

    void metafilesDraw()
    {
        const QByteArray wmf = testdata::handMadeMetafile();
        QCOMPARE(BlobImage::kindOf(wmf), BlobImageKind::Metafile);
        const QImage picture = data::BlobMetafile::render(wmf);
        QVERIFY(!picture.isNull());
        QCOMPARE(picture.size(), QSize(200, 100));
        // The rectangle runs from 20, 20 to 180, 80 in a window of 200 x 100, so the middle of the
        // picture shows its filling.
        QCOMPARE(QColor(picture.pixel(100, 50)), QColor(Qt::white)); // the brush inside
        // The drawing's own extent fills the picture: the pen runs along its edge.
        QCOMPARE(QColor(picture.pixel(0, 50)), QColor(Qt::black));
        QCOMPARE(QColor(picture.pixel(100, 1)), QColor(Qt::black));

        // One unit an inch asks for 19200 x 9600 pixels: drawn scaled down instead, on no more
        // than the largest canvas.
        QByteArray huge = wmf;
        // Byte 14 is the low byte of the units an inch, 96 before. Byte 20 is the low byte of the
        // checksum, an XOR of the header's words, so taking 96 out and putting 1 in keeps it
        // valid.
        huge[14] = 1;
        huge[20] = char(huge[20] ^ 96 ^ 1);
        const QSize scaled = data::BlobMetafile::render(huge).size();
        // The sides keep their ratio of two to one: 2896 x 1448 is 4,193,408 pixels, just under
        // the 4,194,304 of a canvas of 2048 x 2048.
        QCOMPARE(scaled, QSize(2896, 1448));
        QVERIFY(qint64(scaled.width()) * scaled.height() <= data::BlobMetafile::MaxPixels);

        // Headers with records of nonsense, or too short to hold one: no picture, and no crash.
        QVERIFY(data::BlobMetafile::render(QByteArray(wmf.left(22)).append(QByteArray(18, '\xFF'))).isNull());
        QVERIFY(data::BlobMetafile::render("short").isNull());
    }

    // A metafile of 48 bytes declaring a box of 32767 inches a side is drawn on the largest
    // canvas and no more: on 4096 x 4096 pixels it took seconds to draw and show.
    void metafileCanvasIsBounded_data()
    {
        QTest::addColumn<QSize>("box");
        QTest::addColumn<int>("unitsAnInch");
        QTest::addColumn<QSize>("drawn");
        QTest::newRow("32767 inches a side") << QSize(32767, 32767) << 1 << QSize(2048, 2048);
        // The area alone would allow a longer strip, so the longer side is bounded as well: 32767
        // shrinks to 4096, an eighth, and the 8 inches shrink to one pixel.
        QTest::newRow("32767 x 8 inches") << QSize(32767, 8) << 1 << QSize(4096, 1);
        // At 96 units an inch a unit comes out as one pixel, so a small box keeps its numbers.
        QTest::newRow("two inches by one") << QSize(192, 96) << 96 << QSize(192, 96);
    }
    void metafileCanvasIsBounded()
    {
        QFETCH(QSize, box);
        QFETCH(int, unitsAnInch);
        QFETCH(QSize, drawn);
        const QByteArray wmf = testdata::emptyMetafile(box, unitsAnInch);
        // Placeable header 22 bytes, metafile header 18, end record 6 and padding 2.
        QCOMPARE(wmf.size(), 48);
        QCOMPARE(data::BlobMetafile::render(wmf).size(), drawn);
        const data::BlobPicture picture = data::BlobPicture::decode(wmf);
        QCOMPARE(picture.kind, BlobImageKind::Metafile);
        QCOMPARE(picture.image.size(), drawn);
    }

    // A header whose sizes the bytes do not hold never reaches the player, which would size its
    // buffers by them (a 39-byte metafile asked it for 3.3 GB).
    void metafileHeaderMustFitItsBytes_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<bool>("fits");
        const QByteArray wmf = testdata::handMadeMetafile();
        // Without the 22 bytes of the placeable header 48 bytes remain, the 24 words that the
        // metafile header declares.
        const QByteArray bare = wmf.mid(22);
        // Writes four bytes, so patching a two-byte field also clears the word behind it. In the
        // bare metafile the total size stands at 6, the largest record at 12 and the first
        // record's own size at 18, all counted in words of two bytes.
        const auto patched = [](QByteArray bytes, int at, quint32 value) {
            qToLittleEndian<quint32>(value, bytes.data() + at);
            return bytes;
        };
        QTest::newRow("placeable") << wmf << true;
        QTest::newRow("bare") << bare << true;
        QByteArray hostile = patched(bare, 12, 0x62000000); // the largest record: 3.3 GB
        hostile.append(QByteArray(39 - hostile.size(), '\0'));
        QTest::newRow("39 bytes asking for 3.3 GB") << hostile.left(39) << false;
        // 1000 words would be 2000 bytes, and there are 48.
        QTest::newRow("size beyond the bytes") << patched(bare, 6, 1000) << false;
        QTest::newRow("record beyond the size") << patched(bare, 18, 400) << false;
        // The rectangle's record has 7 words, more than the 4 now declared as the largest, so a
        // buffer made by the header would be too small for it.
        QTest::newRow("record longer than the largest") << patched(bare, 12, 4) << false;
        // Cuts off the three words of the end record; the declared 24 words then no longer fit the
        // 42 bytes left.
        QTest::newRow("cut before the end record") << bare.left(bare.size() - 6) << false;
        QTest::newRow("header alone") << bare.left(18) << false;
        QTest::newRow("wrong header size") << patched(bare, 2, 10) << false;
    }

    void metafileHeaderMustFitItsBytes()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(bool, fits);
        QCOMPARE(data::BlobMetafile::headerFits(bytes), fits);
        // Drawing must refuse exactly what the check refuses, and the rows that fit must give a
        // picture, so a check that is too strict fails here as well.
        QCOMPARE(data::BlobMetafile::render(bytes).isNull(), !fits);
    }

    // A PNG chunk whose length runs past the BLOB's bytes is not handed to the PNG reader, which
    // would allocate what the length claims (282 bytes asked for 1.7 GB).
    void pngChunksMustFitTheirBytes()
    {
        QImage small(8, 6, QImage::Format_RGB32);
        small.fill(Qt::red);
        QByteArray png;
        QBuffer buffer(&png);
        QVERIFY(buffer.open(QIODevice::WriteOnly));
        QVERIFY(small.save(&buffer, "PNG"));
        QVERIFY(data::BlobImage::chunksFit(png));
        QByteArray hostile = png;
        // The last 12 bytes of a PNG are its end chunk: length, type and checksum, without data.
        // The new chunk goes in before it, claiming 0x69696925 bytes, about 1.77 billion, and
        // bringing four.
        hostile.insert(png.size() - 12, QByteArray("\x69\x69\x69\x25tEXtdate", 12));
        // The signature is untouched, so the kind is still PNG; the refusal has to come from the
        // walk over the chunks.
        QCOMPARE(data::BlobImage::kindOf(hostile), data::BlobImageKind::Png);
        QVERIFY(!data::BlobImage::chunksFit(hostile));
        // Twenty bytes are the whole end chunk and eight bytes of the chunk before it, which now
        // runs past the end.
        QVERIFY(!data::BlobImage::chunksFit(png.left(png.size() - 20)));
        // Bytes that are not a PNG have no chunks to check and must pass, or other pictures would
        // be refused here.
        QVERIFY(data::BlobImage::chunksFit(QByteArray("GIF89a and the rest")));
    }

    // A picture whose header claims far more pixels than its bytes could pack is not handed to
    // its reader, which allocates and clears the whole picture first (57 bytes of GIF claiming
    // 1280 x 25193 pixels took seconds); pictures Qt writes fit, even large ones of one colour.
    void picturesMustFitTheirBytes()
    {
        // A single colour packs best, so these files have very many pixels for each byte. They
        // mark how far the limit may be tightened before it refuses ordinary pictures.
        QImage flat(2400, 1800, QImage::Format_RGB32);
        flat.fill(Qt::white);
        for (const char* format : {"PNG", "JPG", "BMP"}) {
            QByteArray bytes;
            QBuffer buffer(&bytes);
            QVERIFY(buffer.open(QIODevice::WriteOnly));
            QVERIFY(flat.save(&buffer, format));
            QVERIFY2(data::BlobImage::fits(bytes), format);
        }
        // The smallest GIF: one pixel, then the same with its screen 1280 x 25193 pixels.
        const QByteArray gif("GIF89a\x01\x00\x01\x00\x80\x00\x00\xff\xff\xff\x00\x00\x00,\x00\x00\x00\x00"
                             "\x01\x00\x01\x00\x00\x02\x02\x44\x01\x00;",
                             35);
        // The small GIF has to pass and decode first; the refusal below can then come only from
        // the sizes changed in it.
        QVERIFY(data::BlobImage::fits(gif));
        QVERIFY(!QImage::fromData(gif).isNull());
        QByteArray huge = gif;
        // Sizes are little-endian: 00 05 is 0x0500, 1280, and 69 62 is 0x6269, 25193. Offset 6
        // holds the logical screen and offset 24 the frame, and both are changed to agree.
        huge.replace(6, 4, QByteArray("\x00\x05\x69\x62", 4));
        huge.replace(24, 4, QByteArray("\x00\x05\x69\x62", 4));
        QVERIFY(!data::BlobImage::fits(huge));
        // A bitmap of 174 bytes whose header claims 7 x 2,097,157 pixels.
        QByteArray bitmap = QByteArray("BM") + QByteArray(172, '\0');
        bitmap.replace(10, 4, QByteArray("\x36\x00\x00\x00", 4));
        // The info header: its size 40, width 7, height 0x00200005 (2,097,157), one plane, 24 bits
        // a pixel.
        bitmap.replace(14, 16, QByteArray("\x28\x00\x00\x00\x07\x00\x00\x00\x05\x00\x20\x00\x01\x00\x18\x00", 16));
        QVERIFY(!data::BlobImage::fits(bitmap));
        // Offset 22 is the height. At 5 the bytes fit exactly: a row of 7 pixels takes 21 bytes,
        // padded to 24, five rows take 120, and with the 54 of the headers that makes 174.
        bitmap.replace(22, 4, QByteArray("\x05\x00\x00\x00", 4));
        QVERIFY(data::BlobImage::fits(bitmap));
    }

    // A picture whose declared size is out of all proportion to its bytes, or above the largest
    // picture, is not decoded: the page says so with the size. A GIF's canvas is its logical
    // screen, which Qt's reader allocates and fills even when its size() reports the one-pixel
    // frame: 43 bytes took a second.
    void picturesTooLargeAreNotDecoded_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<BlobImageKind>("kind");
        QTest::addColumn<QSize>("declared");
        // The screen claims 33,547,264 pixels in 43 bytes, about 780,000 for each byte, though the
        // frame in it has one pixel.
        QTest::newRow("GIF screen around one pixel") << testdata::handMadeGif(QSize(5792, 5792)) << BlobImageKind::Gif
                                                     << QSize(5792, 5792);
        QTest::newRow("GIF wide screen") << testdata::handMadeGif(QSize(65535, 500)) << BlobImageKind::Gif
                                         << QSize(65535, 500);
        // The reverse case: the screen is one pixel, but the frame lies at 4000, 4000 and reaches
        // 4001. The declared size has to cover both.
        QTest::newRow("GIF frame beyond its screen") << testdata::handMadeGif(QSize(1, 1), QPoint(4000, 4000))
                                                     << BlobImageKind::Gif << QSize(4001, 4001);
        // A bitmap header claiming 8193 x 4096 pixels in 6,000 bytes: few enough a byte, but
        // more than the largest picture.
        QByteArray bitmap = QByteArray("BM") + QByteArray(5998, '\0');
        bitmap.replace(10, 4, QByteArray("\x36\x00\x00\x00", 4));
        // Width 0x2001 is 8193 and height 0x1000 is 4096, together 33,558,528 pixels or some 5,600
        // for each of the 6,000 bytes.
        bitmap.replace(14, 16, QByteArray("\x28\x00\x00\x00\x01\x20\x00\x00\x00\x10\x00\x00\x01\x00\x18\x00", 16));
        QTest::newRow("bitmap above the largest picture") << bitmap << BlobImageKind::Bitmap << QSize(8193, 4096);
    }
    void picturesTooLargeAreNotDecoded()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(BlobImageKind, kind);
        QFETCH(QSize, declared);
        QCOMPARE(BlobImage::kindOf(bytes), kind);
        QCOMPARE(BlobImage::declaredSize(bytes), declared);
        QVERIFY(!BlobImage::fits(bytes));
        // A refusal still carries the kind, so a caller can name the format although there is no
        // image. The message gives the declared size and the real number of bytes.
        const data::BlobPicture picture = data::BlobPicture::decode(bytes);
        QVERIFY(picture.image.isNull());
        QCOMPARE(picture.kind, kind);
        QCOMPARE(picture.message, QStringLiteral("The image is too large to show: %1 x %2 pixels in %3 bytes.")
                                      .arg(declared.width())
                                      .arg(declared.height())
                                      .arg(bytes.size()));
    }

    // Ordinary pictures decode as before, in a format a pixmap takes as it is; bytes that are
    // no picture give none, and no message.
    void picturesDecode_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<BlobImageKind>("kind");
        QTest::addColumn<QSize>("size");
        // Twelve million pixels of a changing pattern: a large picture must still pass the limits
        // when its bytes are in proportion to it.
        QImage photo(4000, 3000, QImage::Format_RGB32);
        for (int y = 0; y < photo.height(); ++y) {
            // Format_RGB32 stores each pixel in 32 bits, so a scan line can be written as an array
            // of QRgb.
            auto* line = reinterpret_cast<QRgb*>(photo.scanLine(y));
            for (int x = 0; x < photo.width(); ++x)
                line[x] = qRgb((x * 7 + y) & 0xFF, (y * 3) & 0xFF, (x ^ y) & 0xFF);
        }
        // Results of opening and saving are not checked here. If a format could not be written,
        // the bytes would stay empty and the comparison of the kind would fail.
        const auto saved = [](const QImage& image, const char* format) {
            QByteArray bytes;
            QBuffer buffer(&bytes);
            buffer.open(QIODevice::WriteOnly);
            image.save(&buffer, format);
            return bytes;
        };
        QImage small(30, 20, QImage::Format_ARGB32);
        // An alpha of 128 makes the picture half transparent, so the PNG row also covers an image
        // with an alpha channel.
        small.fill(qRgba(200, 10, 10, 128));
        QTest::newRow("photo") << saved(photo, "JPG") << BlobImageKind::Jpeg << QSize(4000, 3000);
        QTest::newRow("PNG") << saved(small, "PNG") << BlobImageKind::Png << QSize(30, 20);
        QTest::newRow("bitmap") << saved(small, "BMP") << BlobImageKind::Bitmap << QSize(30, 20);
        // The frame is one pixel at 1, 1, yet the picture must be 3 x 2: the screen sets the size,
        // not the frame.
        QTest::newRow("GIF") << testdata::handMadeGif(QSize(3, 2), QPoint(1, 1)) << BlobImageKind::Gif << QSize(3, 2);
        QTest::newRow("metafile") << testdata::handMadeMetafile() << BlobImageKind::Metafile << QSize(200, 100);
        // The text starts with a GIF signature but holds no picture. Decoding has to end with the
        // kind None, a null image, whose size is 0 x 0, and no message.
        QTest::newRow("text") << QByteArray("GIF89a, but no more") << BlobImageKind::None << QSize(0, 0);
    }
    void picturesDecode()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(BlobImageKind, kind);
        QFETCH(QSize, size);
        const data::BlobPicture picture = data::BlobPicture::decode(bytes);
        QCOMPARE(picture.kind, kind);
        QCOMPARE(picture.image.size(), size);
        QVERIFY(picture.message.isEmpty());
        // A null image has no valid format, so the check applies to decoded pictures alone.
        if (!picture.image.isNull())
            QVERIFY(picture.image.format() == QImage::Format_RGB32
                    || picture.image.format() == QImage::Format_ARGB32_Premultiplied);
        // The deferred decoding must give the same image as the direct call. Waiting blocks until
        // the result is there, so the test needs no event loop.
        QFuture<data::BlobPicture> later = data::BlobPicture::decodeLater(bytes);
        later.waitForFinished();
        QCOMPARE(later.result().image, picture.image);
    }
};

// This main creates no application object, so the tests must stay with classes that work without
// one, such as QImage, and not use QPixmap or widgets.
QTEST_APPLESS_MAIN(TestBlobContent)
#include "tst_blobcontent.moc"

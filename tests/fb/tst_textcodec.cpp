// Text and Firebird character sets: what a set holds goes through unchanged; a character it has
// no place for stops the value with a message naming it, and is never dropped or replaced.
#include "fb/FbError.h"
#include "fb/TextCodec.h"

#include <QtTest>

// Qt Test fills a table in each _data slot and then runs the slot of the same name once per row.
// Each run builds its own codec, so no row leans on another.
class TextCodecTest : public QObject {
    Q_OBJECT
private slots:
    void heldTextRoundTrips_data()
    {
        QTest::addColumn<QString>("charset");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QByteArray>("bytes");
        QTest::newRow("WIN1251 Cyrillic") << "WIN1251" << QStringLiteral("Ёж, привет") << QByteArray("\xa8\xe6, \xef\xf0\xe8\xe2\xe5\xf2");
        // The literal is split after \xdf because a hex escape swallows every hex digit behind it:
        // "\xdfe" would be read as one number too big for a char.
        QTest::newRow("WIN1252 umlauts and euro") << "WIN1252" << QStringLiteral("Müller Straße €") << QByteArray("M\xfcller Stra\xdf" "e \x80");
        QTest::newRow("ISO8859_1") << "ISO8859_1" << QStringLiteral("Köln") << QByteArray("K\xf6ln");
        QTest::newRow("DOS866") << "DOS866" << QStringLiteral("Жж") << QByteArray("\x86\xa6");
        // The lower-case name is part of the row: the codec must find the set whatever the case of
        // its name.
        QTest::newRow("DOS437") << "dos437" << QStringLiteral("Müller") << QByteArray("M\x81ller");
        // As the code pages' published tables and Firebird have them: the controls as themselves,
        // 0xE6 of 437 the micro sign.
        QTest::newRow("DOS437 micro sign and controls")
            << "DOS437" << QString::fromUtf16(u"5 \u00B5g \u001A\u001C\u007F") << QByteArray("5 \xE6g \x1A\x1C\x7F");
        QTest::newRow("DOS850 controls") << "DOS850" << QString::fromUtf16(u"\u007F\u001A\u00E6") << QByteArray("\x7F\x1A\x91");
        QTest::newRow("DOS852 not sign") << "DOS852" << QString::fromUtf16(u"\u00AC") << QByteArray("\xAA");
        QTest::newRow("DOS869 middle dot and tonos") << "DOS869" << QString::fromUtf16(u"\u00B7\u0384") << QByteArray("\x88\xEF");
        QTest::newRow("KOI8R") << "KOI8R" << QStringLiteral("Жж") << QByteArray("\xf6\xd6");
        QTest::newRow("ASCII") << "ASCII" << QStringLiteral("plain 'text'\r\n") << QByteArray("plain 'text'\r\n");
        QTest::newRow("UTF8 emoji and CJK") << "UTF8" << QStringLiteral("😀 漢字") << QStringLiteral("😀 漢字").toUtf8();
        // NONE names no set of its own, yet the text must go out as UTF-8 and come back from it
        // the same.
        QTest::newRow("NONE sends UTF-8") << "NONE" << QStringLiteral("Ωmega 😀") << QStringLiteral("Ωmega 😀").toUtf8();
        // Empty text is no refusal: tryEncode must still give a filled optional, one that holds no
        // bytes.
        QTest::newRow("empty") << "WIN1251" << QString() << QByteArray();
        // The length 2 is needed because QByteArray would otherwise end the literal at its first
        // NUL.
        QTest::newRow("NUL kept") << "WIN1251" << QString(QChar(0)) + u'a' << QByteArray("\0a", 2);
    }
    void heldTextRoundTrips()
    {
        QFETCH(QString, charset);
        QFETCH(QString, text);
        QFETCH(QByteArray, bytes);
        const fb::TextCodec codec(charset);
        // -1 means that every character has a place. The check, both ways of encoding and the way
        // back must then agree on the same row.
        QCOMPARE(codec.unencodableAt(text), -1);
        QCOMPARE(codec.encode(text), bytes);
        QCOMPARE(codec.tryEncode(text), std::optional<QByteArray>(bytes));
        QCOMPARE(codec.decode(bytes), text);
    }

    void characterWithoutPlaceStopsTheValue_data()
    {
        QTest::addColumn<QString>("charset");
        QTest::addColumn<QString>("text");
        // An index into the QString, counted from 0 in UTF-16 units: in "5 €" the euro sign stands
        // at 2.
        QTest::addColumn<int>("at");
        QTest::addColumn<QString>("named");
        QTest::newRow("WIN1251 umlaut") << "WIN1251" << QStringLiteral("Müller Straße") << 1 << QStringLiteral("\"ü\" (U+00FC)");
        QTest::newRow("WIN1251 Köln") << "WIN1251" << QStringLiteral("Köln") << 1 << QStringLiteral("\"ö\" (U+00F6)");
        QTest::newRow("WIN1252 Cyrillic") << "WIN1252" << QStringLiteral("Жж") << 0 << QStringLiteral("\"Ж\" (U+0416)");
        QTest::newRow("ISO8859_1 euro") << "ISO8859_1" << QStringLiteral("5 €") << 2 << QStringLiteral("\"€\" (U+20AC)");
        QTest::newRow("ASCII accent") << "ASCII" << QStringLiteral("café") << 3 << QStringLiteral("\"é\" (U+00E9)");
        // OCTETS takes one byte for a character, so "a" passes and U+20AC, above 0xFF, stops the
        // value at 1.
        QTest::newRow("OCTETS beyond a byte") << "OCTETS" << QStringLiteral("a€") << 1 << QStringLiteral("\"€\" (U+20AC)");
        QTest::newRow("DOS437 euro") << "DOS437" << QStringLiteral("€") << 0 << QStringLiteral("\"€\" (U+20AC)");
        // The emoji fills two UTF-16 units, 3 and 4. The position is that of the first, but the
        // message must name the joined code point.
        QTest::newRow("emoji is one character") << "WIN1251" << QStringLiteral("ok 😀") << 3 << QStringLiteral("\"😀\" (U+1F600)");
        // A surrogate without its partner is no character, so even UTF8 has no bytes for it; the
        // row asks only for its code in the message.
        QTest::newRow("half a surrogate pair") << "UTF8" << QString(u'a') + QChar(0xD800) << 1 << QStringLiteral("(U+D800)");
        QTest::newRow("set without converter") << "CYRL" << QStringLiteral("Жж") << 0 << QStringLiteral("\"Ж\" (U+0416)");
    }
    void characterWithoutPlaceStopsTheValue()
    {
        QFETCH(QString, charset);
        QFETCH(QString, text);
        QFETCH(int, at);
        QFETCH(QString, named);
        const fb::TextCodec codec(charset);
        QCOMPARE(codec.unencodableAt(text), at);
        // tryEncode tells of the refusal by an empty optional where encode throws.
        QVERIFY(!codec.tryEncode(text));
        try {
            codec.encode(text);
            // Reached only when encode did not throw. Without it such a run would pass, as the
            // other checks on encode sit in the catch block.
            QFAIL("the value was encoded");
        } catch (const fb::FbError& error) {
            QVERIFY2(error.message().contains(QStringLiteral("The value \"%1\"").arg(text)), qPrintable(error.message()));
            QVERIFY2(error.message().contains(named), qPrintable(error.message()));
            QVERIFY2(error.message().contains(charset.toUpper()), qPrintable(error.message()));
        }
    }

    void longValueIsShortenedInTheMessage()
    {
        // The refused character comes last, at index 200, far behind the part of the value that
        // the message shows.
        const QString text = QString(200, u'a') + u'ü';
        try {
            fb::TextCodec(QStringLiteral("WIN1251")).encode(text);
            QFAIL("the value was encoded");
        } catch (const fb::FbError& error) {
            // This asks for at least 60 letters before the dots and the next check forbids 61 in a
            // row, so together they fix the cut at 60.
            QVERIFY(error.message().contains(QString(60, u'a') + QStringLiteral("...\"")));
            QVERIFY(!error.message().contains(QString(61, u'a')));
        }
    }

    // A statement may carry a password: its refusal names the character and where it stands,
    // never the text, and gives the position in the form the editors put the caret on.
    void statementRefusalNamesThePlaceNotTheText()
    {
        const QString sql = QStringLiteral("CREATE USER y\r\n  PASSWORD 'sécret1'");
        try {
            fb::TextCodec(QStringLiteral("WIN1251")).encodeStatement(sql);
            QFAIL("the statement was encoded");
        } catch (const fb::FbError& error) {
            // The é itself has to be in the message, so the check looks for the letters behind it.
            QVERIFY2(!error.message().contains(QStringLiteral("cret1")), qPrintable(error.message()));
            QVERIFY2(error.message().contains(QStringLiteral("\"é\"")), qPrintable(error.message()));
            QCOMPARE(error.line(), 2);
            QCOMPARE(error.column(), 14);
        }
        QCOMPARE(fb::TextCodec(QStringLiteral("WIN1251")).encodeStatement(QStringLiteral("SELECT 'Ёж' FROM T")),
                 QByteArray("SELECT '\xa8\xe6' FROM T"));
    }

    void charsetNamesById()
    {
        QCOMPARE(fb::TextCodec::charsetNameOfId(52), QStringLiteral("WIN1251"));
        QCOMPARE(fb::TextCodec::charsetNameOfId(4), QStringLiteral("UTF8"));
        QCOMPARE(fb::TextCodec::charsetNameOfId(0), QStringLiteral("NONE"));
        // An id without a known name gives an empty string, not an error.
        QCOMPARE(fb::TextCodec::charsetNameOfId(7), QString());
        QCOMPARE(fb::TextCodec(QStringLiteral("UTF8")).maxBytesPerCharacter(), 4);
        // An unknown name does not fail in the constructor; the codec then counts as NONE.
        QVERIFY(fb::TextCodec(QStringLiteral("no such set")).isNone());
    }
};

QTEST_GUILESS_MAIN(TextCodecTest)
#include "tst_textcodec.moc"

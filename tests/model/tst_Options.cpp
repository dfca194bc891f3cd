/*
 * Checks how a set of options is written to and read back from a binary section of tagged items.
 * Small helpers build sections byte by byte, so the expected format is spelled out here and not
 * taken from the code under test. One table walks the saved defaults in write order; the other
 * cases feed hand-made or saved sections to LoadOptions and look at the fields, or save again and
 * compare bytes. Damaged input is covered too: a load that throws keeps the items it had already
 * read. Each case builds its own Options, so the cases share no state.
 */
#include "model/Options.h"

#include <QTest>

using namespace model;

namespace {

// What every stored option must hold by default, in write order, as the section shows it:
// 'w' word item, 'b' boolean item, 'i' integer item, 's' string item (text), 'c' colour item.
struct Expected {
    // Not a unique key: 3100 stands in the table twice, once as a word and once as a boolean.
    // Items are therefore matched by position, not looked up by tag.
    quint16 tag;
    char kind;
    // Numbers are kept as decimal text and colours by name, so one field serves each kind. For
    // kinds 'h' and 'x' it is not compared.
    const char* value;
};

// The order is part of the expectation and is not numeric: 2011 comes before 2000, and 61205
// before 61202. A new stored option needs a row at the exact place where it is written, or each
// row after it fails.
const Expected DefaultItems[] = {
    {1100, 's', "Ms Sans Serif"}, {1200, 'w', "8"}, {1500, 'w', "1"}, {1600, 'w', "0"},
    {1800, 'w', "1"}, {1900, 'w', "0"}, {2010, 'b', "0"}, {2011, 'w', "0"}, {2000, 'w', "10"},
    {1001, 'b', "1"}, {62260, 'i', "10"}, {62261, 'b', "0"},
    {5110, 'b', "1"}, {5120, 'b', "1"}, {5130, 'b', "1"}, {5140, 'b', "1"}, {5150, 'b', "1"},
    {5100, 'w', "50"}, {5000, 'w', "4"}, {5160, 'b', "1"}, {5170, 'b', "1"}, {5180, 'w', "80"},
    {5190, 'w', "30"}, {5191, 'b', "0"}, {1300, 's', "Courier New"}, {1400, 'w', "10"},
    {5200, 'b', "1"}, {5210, 'b', "1"}, {5220, 'w', "0"}, {5230, 'w', "1000"}, {5240, 'w', "4"},
    {5250, 'b', "1"}, {5260, 'b', "0"},
    {2100, 's', "#,###,##0"}, {2200, 's', "#,###,##0.000"}, {2300, 's', "mm/dd/yyyy hh:mm:ss"},
    {2400, 's', "mm/dd/yyyy"}, {2500, 's', "hh:mm:ss"}, {2510, 'h', ""}, {2600, 'w', "0"},
    {2700, 'b', "0"}, {3000, 'w', "0"}, {3100, 'w', "0"}, {3200, 'c', "clWhite"},
    {3300, 'c', "clBtnFace"}, {3400, 'c', "clGray"}, {3100, 'b', "0"}, {3500, 'b', "0"},
    {3600, 'b', "0"}, {4000, 'b', "1"}, {7000, 'b', "1"}, {7100, 'b', "1"}, {7200, 'b', "1"},
    {7300, 'b', "1"}, {7400, 'b', "1"},
    {8100, 'b', "0"}, {8110, 'b', "0"}, {8200, 'b', "1"}, {8210, 'b', "0"}, {8300, 'b', "1"},
    {8400, 'b', "1"}, {8601, 'b', "0"}, {14010, 'b', "1"}, {14011, 'b', "0"}, {14012, 'b', "1"},
    {8610, 'b', "0"}, {8611, 'b', "0"}, {8612, 'b', "0"}, {8613, 'b', "0"}, {11000, 'b', "1"},
    {12000, 'w', "0"}, {12500, 'b', "0"}, {62100, 'w', "0"}, {13000, 'b', "1"}, {13500, 'b', "0"},
    {14000, 'b', "0"},
    {62010, 'b', "0"}, {62011, 'b', "0"}, {62012, 'b', "1"}, {62013, 'b', "1"}, {62014, 'b', "1"},
    {62015, 'b', "1"}, {62016, 'b', "1"}, {62017, 'b', "1"}, {62018, 'b', "1"}, {62019, 'b', "1"},
    {62020, 'b', "1"}, {62021, 'b', "1"}, {14500, 'b', "0"}, {14501, 'b', "0"},
    {17000, 'c', "clHighlightText"}, {17010, 'c', "clHighlight"}, {18000, 'c', "clWhite"},
    {18010, 'c', "clNavy"}, {18020, 'c', "cl3DLight"},
    {19000, 's', "isc_tpb_read_committed\r\nisc_tpb_rec_version\r\nisc_tpb_nowait"},
    {19010, 's', "isc_tpb_read_committed\r\nisc_tpb_rec_version\r\nisc_tpb_nowait"},
    {19014, 'w', "1"}, {19013, 'w', "1"}, {19011, 'b', "1"}, {19012, 'b', "1"},
    {61000, 's', "[TableName]_S"}, {61001, 's', "[TableName]_I"}, {61002, 's', "[TableName]_U"},
    {61003, 's', "[TableName]_D"}, {61100, 's', "[TableName]_BI"}, {61101, 's', "[TableName]_AI"},
    {61102, 's', "[TableName]_BU"}, {61103, 's', "[TableName]_AU"}, {61104, 's', "[TableName]_BD"},
    {61105, 's', "[TableName]_AD"}, {61200, 's', "IDX_[TableName]"}, {61201, 's', "PK_[TableName]"},
    {61205, 's', "FK_[TableName]"}, {61202, 's', "CHK_[TableName]"},
    {61203, 's', "AI_[TableName]_[FieldName]"}, {61204, 's', "[TableName]_[FieldName]_GEN"},
    {61209, 's', "[TableName]_[FieldName]_AutoInc"},
    {61210, 's', "AS\r\nBEGIN\r\n  IF (NEW.[FieldName] IS NULL) THEN\r\n      NEW.[FieldName] = "
                 "GEN_ID([GeneratorName], 1);\r\nEND"},
    {61211, 's', "RETURNS (NEW_VALUE INTEGER)\r\nAS\r\nBEGIN\r\n  NEW_VALUE = GEN_ID([GeneratorName], "
                 "1);\r\nEND"},
    {61206, 's', "AS\r\nBEGIN\r\n  /* Trigger body */\r\nEND"},
    {61212, 's', "CREATE PROCEDURE \"NEW_PROCEDURE\"\r\nAS\r\nBEGIN\r\n  /* Procedure body */\r\n  "
                 "SUSPEND;\r\nEND"},
    {61207, 's', "BEGIN\r\n  /* Procedure body */\r\n  SUSPEND;\r\nEND"},
    {61208, 's', "CREATE VIEW \"NEW VIEW\" (\r\n)\r\nAS\r\nSELECT\r\nFROM\r\nWHERE"},
    {61300, 'c', "clBlack"}, {61301, 's', ""}, {61400, 's', ""}, {61401, 's', ""},
    {6000, 'x', ""},
};

// Low byte first: 2000 is 0x07D0 and becomes D0 07. Built by hand, so the result does not depend
// on the byte order of the machine.
QByteArray word(quint16 value)
{
    return QByteArray(1, char(value & 0xFF)) + QByteArray(1, char(value >> 8));
}

// A tag, a size in bytes, then the value. wordItem(2000, 3) gives the six bytes D0 07 02 00 03 00.
QByteArray wordItem(quint16 tag, quint16 value)
{
    return word(tag) + word(2) + word(value);
}

// The count is in bytes, not characters, and must fit sixteen bits; a longer text would get a
// count that has wrapped round.
QByteArray counted(const QByteArray& text)
{
    return word(quint16(text.size())) + text;
}

// One colour-scheme entry as stored.
QByteArray schemeEntry(const char* fg, const char* bg, quint16 style, quint16 defFg, quint16 defBg)
{
    // Colours travel as counted names, followed by three plain words. There is no size word for
    // the entry as a whole, so a reader has to go through all five parts to find the next one.
    return counted(fg) + counted(bg) + word(style) + word(defFg) + word(defBg);
}

} // namespace

// Qt Test runs the private slots in the order they are declared, and a slot ending in _data
// supplies the rows for the slot of the same name.
class TestOptions : public QObject {
    Q_OBJECT
private slots:
    void defaultsOfEveryTagInWriteOrder();
    void sectionWithOnlyMaxOpenWindowsChangesOnlyIt();
    void unknownTagsAreSkipped();
    void emptySectionChangesNothing();
    void colourSchemeRoundTrips();
    void colourSchemeDropsSurplusEntries();
    void changedOptionsRoundTrip();
    void historiesAreAppended();
    void textTooLongIsRefused();
    void valueCutShortThrows();
    void countsBeyondTheDataAddNoEntries_data();
    void countsBeyondTheDataAddNoEntries();
    void fontStyleBits();
};

// Walks the saved default section item by item against the expected table.
void TestOptions::defaultsOfEveryTagInWriteOrder()
{
    // A fresh Options is saved, so what is read here are the values its own initialisation gives.
    TaggedStream stream(SaveOptions(Options{}));
    for (const Expected& expected : DefaultItems) {
        const quint16 tag = stream.ReadWord();
        QCOMPARE(tag, expected.tag);
        const QString value = QString::fromUtf8(expected.value);
        switch (expected.kind) {
        case 'w':
        // A boolean is stored just like a word, two bytes long, so both kinds share one check.
        case 'b':
            // The reads are inside the comparisons and move the stream on. Dropping one of these
            // lines would shift each later read.
            QCOMPARE(stream.ReadWord(), quint16(2));
            QCOMPARE(QString::number(stream.ReadWord()), value);
            break;
        case 'i':
            // The integer item differs from a word item in its size: four bytes, for values a word
            // cannot hold.
            QCOMPARE(stream.ReadWord(), quint16(4));
            QCOMPARE(QString::number(stream.ReadInteger()), value);
            break;
        case 's':
        case 'c':
            // For text, the count directly after the tag takes the place of the size word, so no
            // separate size is read first.
            QCOMPARE(stream.ReadStringValue(), value);
            break;
        case 'h': // three empty histories
            // The tag is followed at once by three counts, with no size word. An empty history is
            // a single zero word.
            for (int i = 0; i < 3; ++i)
                QCOMPARE(stream.ReadWord(), quint16(0));
            break;
        case 'x': { // the default colour scheme, then the end of the section
            // The leading word is the index of the last entry, not the number of entries: 9 stands
            // for the ten entries listed. The last zero word is the end of the section, where a
            // tag would otherwise stand.
            const QByteArray scheme = word(9) + schemeEntry("clBlack", "clWhite", 0, 0, 0)
                                      + schemeEntry("clBlue", "clWhite", 2, 0, 1)
                                      + schemeEntry("clBlack", "clAqua", 0, 0, 0)
                                      + schemeEntry("clBlack", "clWhite", 1, 1, 1)
                                      + schemeEntry("clBlack", "clWhite", 0, 1, 1)
                                      + schemeEntry("clGreen", "clWhite", 4, 0, 1)
                                      + schemeEntry("clYellow", "clRed", 0, 0, 0)
                                      + schemeEntry("clBlack", "clWhite", 0, 1, 1)
                                      + schemeEntry("clBlack", "clWhite", 1, 1, 1)
                                      + schemeEntry("clWhite", "clHighlight", 0, 0, 0) + word(0);
            // The comparison takes all the bytes that are left, so a stray byte behind the end
            // mark fails here as well.
            QCOMPARE(stream.data().mid(stream.position()), scheme);
            // Looking at data() does not move the stream. Without this skip the atEnd check after
            // the loop would fail.
            stream.skip(scheme.size());
            break;
        }
        }
    }
    // Catches the opposite of a missing item: something written that the table does not list.
    QVERIFY(stream.atEnd());
}

// Comparing two saved sections compares all stored options at once, so a side effect on a field
// not named here would show.
void TestOptions::sectionWithOnlyMaxOpenWindowsChangesOnlyIt()
{
    Options options;
    LoadOptions(options, wordItem(2000, 3) + word(0));
    Options expected;
    expected.MaxOpenWindows = 3;
    QCOMPARE(SaveOptions(options), SaveOptions(expected));
}

void TestOptions::unknownTagsAreSkipped()
{
    Options options;
    // The size word is what lets a reader step over a tag it does not know. The first item takes 2
    // + 2 + 7 = 11 bytes, an odd length on purpose, and the second has size zero. If either step
    // were off by a byte, the known items behind them would not be found.
    const QByteArray section = word(4242) + word(7) + QByteArray("abcdefg") + wordItem(2000, 3)
                               + word(9999) + word(0) + wordItem(5100, 77) + word(0);
    LoadOptions(options, section);
    QCOMPARE(options.MaxOpenWindows, 3);
    QCOMPARE(options.EditorUndoLimit, 77);
    // Nothing in the section sets this one, so it must still hold its default.
    QCOMPARE(options.EditorTabStops, 4);
}

void TestOptions::emptySectionChangesNothing()
{
    Options options;
    // A value away from the default of 10, so a load that reset the options would be noticed. No
    // end mark is needed when there are no bytes at all.
    options.MaxOpenWindows = 5;
    LoadOptions(options, QByteArray());
    QCOMPARE(options.MaxOpenWindows, 5);
}

void TestOptions::colourSchemeRoundTrips()
{
    Options written;
    TEditorElementStyle& keyword = written.EditorColors[size_t(EditorElement::SqlKeyword)];
    // Assigned through the reference, so it changes the written scheme and serves below as the
    // expected value. The two default flags differ, which would reveal them being swapped, and one
    // colour has its top bit set, as the highlight colour checked below has.
    keyword = {0x123456, 0x80000005, {.bold = true, .underline = true}, false, true};
    // The selection keeps no style and no default flags, whatever was stored.
    written.EditorColors[size_t(EditorElement::SelectedText)].styles.bold = true;
    written.EditorColors[size_t(EditorElement::SelectedText)].useDefaultForeground = true;

    Options read;
    // Blanks the scheme first, so that what is compared afterwards must have come from the section
    // and not from the defaults of a new Options.
    read.EditorColors = {};
    LoadOptions(read, SaveOptions(written));

    QCOMPARE(read.EditorColors[size_t(EditorElement::SqlKeyword)], keyword);
    QVERIFY(read.EditorColors[size_t(EditorElement::SqlKeyword)].styles.bold);
    const TEditorElementStyle& selection = read.EditorColors[size_t(EditorElement::SelectedText)];
    QCOMPARE(selection.styles, FontStyles{});
    QVERIFY(!selection.useDefaultForeground);
    QVERIFY(!selection.useDefaultBackground);
    QCOMPARE(selection.background, Color(0x8000000D));
    // The untouched entries must come back as the defaults. The keyword entry was changed above
    // and is left out.
    for (int i = 1; i < 9; ++i) {
        if (i != int(EditorElement::SqlKeyword))
            QCOMPARE(read.EditorColors[size_t(i)], Options::DefaultColorScheme()[size_t(i)]);
    }
}

void TestOptions::colourSchemeDropsSurplusEntries()
{
    // As the count is the last index, 11 announces twelve entries, two more than the scheme has
    // room for. The extra two must still be read to their end, or the item behind them would be
    // looked for in the middle of an entry.
    QByteArray section = word(6000) + word(11);
    for (int i = 0; i < 12; ++i)
        section += schemeEntry("clRed", "clLime", 1, 1, 1);
    section += wordItem(2000, 4) + word(0);
    Options options;
    LoadOptions(options, section);
    // In a colour value red is the lowest byte, so clRed is 0x0000FF and not 0xFF0000.
    QCOMPARE(options.EditorColors[3].foreground, Color(0x0000FF));
    QVERIFY(options.EditorColors[3].styles.bold);
    QCOMPARE(options.MaxOpenWindows, 4);
}

void TestOptions::changedOptionsRoundTrip()
{
    Options written;
    written.SystemFontName = QStringLiteral("DejaVu Sans \u00e9");
    // Too large for a word: cut to sixteen bits, 100000 would come back as 34464.
    written.RecentWindowsCount = 100000;
    written.Labels3D = true;
    written.GridRowColor = 0x00ABCDEF;
    written.ShowServers = true;
    written.NullText = QStringLiteral("<null>");
    written.SoundsEnabled = false;
    written.FloatFormatHistory = {QStringLiteral("0.00")};

    Options read;
    LoadOptions(read, SaveOptions(written));
    // Equal sections alone do not prove a full round trip, since an option that is never written
    // would be missing from both. Two values are therefore also checked directly.
    QCOMPARE(SaveOptions(read), SaveOptions(written));
    QCOMPARE(read.GridRowColor, Color(0x00ABCDEF));
    QCOMPARE(read.RecentWindowsCount, 100000);
}

// Loading adds to a history and does not replace it or remove repeats: "0" followed by the loaded
// "0" and "#,##0" gives three entries. Loading twice into the same Options would thus double the
// histories.
void TestOptions::historiesAreAppended()
{
    Options written;
    written.IntegerFormatHistory = {QStringLiteral("0"), QStringLiteral("#,##0")};
    written.DateTimeFormatHistory = {QStringLiteral("yyyy")};
    Options read;
    read.IntegerFormatHistory = {QStringLiteral("0")};
    LoadOptions(read, SaveOptions(written));
    QCOMPARE(read.IntegerFormatHistory, QStringList({"0", "0", "#,##0"}));
    QCOMPARE(read.FloatFormatHistory, QStringList());
    QCOMPARE(read.DateTimeFormatHistory, QStringList({"yyyy"}));

    // AddUniqueText, unlike a load, passes over blank text and text already in the list, so three
    // calls leave one entry.
    AddUniqueText(read.FloatFormatHistory, QStringLiteral("  "));
    AddUniqueText(read.FloatFormatHistory, QStringLiteral("0.0"));
    AddUniqueText(read.FloatFormatHistory, QStringLiteral("0.0"));
    QCOMPARE(read.FloatFormatHistory, QStringList({"0.0"}));
}

void TestOptions::textTooLongIsRefused()
{
    Options options;
    // The count of a text is one word, at most 65535, so 70000 characters cannot be stored and
    // saving throws.
    options.NullText = QString(70000, QLatin1Char('x'));
    TaggedStream stream(QByteArray("old"));
    QVERIFY_THROWS_EXCEPTION(StreamError, SaveOptions(options, stream));
    // The old content is gone too: after a failed save the stream is empty, not half written. A
    // caller that needs the earlier bytes has to keep its own copy.
    QVERIFY(stream.isEmpty());
}

// A load is not all or nothing. The item before the damage has taken effect, while the text that
// promises 20 bytes and has 5 leaves its field as it was.
void TestOptions::valueCutShortThrows()
{
    Options options;
    const QByteArray section = wordItem(2000, 3) + word(1100) + word(20) + QByteArray("Arial");
    QVERIFY_THROWS_EXCEPTION(StreamError, LoadOptions(options, section));
    QCOMPARE(options.MaxOpenWindows, 3);
    QCOMPARE(options.SystemFontName, QStringLiteral("Ms Sans Serif"));
}

void TestOptions::countsBeyondTheDataAddNoEntries_data()
{
    QTest::addColumn<QByteArray>("section");
    // Six bytes: the histories item with a first count of 65535 and one empty text.
    QTest::newRow("six-byte histories") << word(2510) + word(0xFFFF) + word(0);
    QTest::newRow("histories without counts") << word(2510);
    // The first history is complete with one entry; the second promises 400 and the data ends
    // there.
    QTest::newRow("second history beyond the data") << word(2510) + word(1) + counted("0") + word(400);
    // Read as the last index, 0xFFFF announces 65536 entries, yet the data stops after the first
    // colour name.
    QTest::newRow("colour scheme of 65536 entries") << word(6000) + word(0xFFFF) + counted("clRed");
}

void TestOptions::countsBeyondTheDataAddNoEntries()
{
    QFETCH(QByteArray, section);
    Options options;
    QVERIFY_THROWS_EXCEPTION(StreamError, LoadOptions(options, section));
    // One entry is allowed because one of the rows holds a complete first history before the
    // damage.
    QVERIFY(options.IntegerFormatHistory.size() <= 1);
    QVERIFY(options.FloatFormatHistory.isEmpty());
    QVERIFY(options.DateTimeFormatHistory.isEmpty());
    // An entry cut short must not leave half a colour scheme behind.
    QVERIFY(options.EditorColors == Options::DefaultColorScheme());
    // The options still save, and the section stays small.
    QVERIFY(SaveOptions(options).size() < 4096);
}

void TestOptions::fontStyleBits()
{
    // Each style is one bit: bold is 1 and strike-out is 8, which makes 9. The 6 on the next line
    // is 2 + 4, the bits of italic and underline.
    QCOMPARE(FontStylesToWord({.bold = true, .strikeOut = true}), quint16(9));
    QCOMPARE(WordToFontStyles(6), (FontStyles{.italic = true, .underline = true}));
}

// Runs with a QCoreApplication, so no display is needed. The moc output is included below because
// the Q_OBJECT class is declared in a .cpp.
QTEST_GUILESS_MAIN(TestOptions)
#include "tst_Options.moc"

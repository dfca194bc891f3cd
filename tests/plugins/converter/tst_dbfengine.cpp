// The dBase table engine on files written byte for byte: reading values and memos of dBase III,
// dBase IV and FoxPro tables, the bytes the engine writes, each failure text, the exclusive open,
// and a table the engine writes read back by an independent reader (python3-dbfread).
#include "DbfFixture.h"

#include "ErrorText.h"
#include "PeerReaders.h"
#include "core/DBFCodePages.h"
#include "core/DBFDatabase.h"
#include "core/DBFDataset.h"
#include "core/DBFDescriptor.h"
#include "core/DBFFieldRules.h"
#include "core/RecordSet.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QTemporaryDir>
#include <QtTest>

#include <cmath>
#include <functional>

using namespace converter;
using convertertest::ErrorOf;
using dbffixture::Field;

namespace {

// One record of these fields takes 38 bytes: the deletion flag, then 10 + 8 + 8 + 1 + 10.
// PeopleRecord lays its values out in this same order and with these same widths, so a change to a
// field here has to be repeated there.
const QList<Field> PeopleFields = {{"NAME", 'C', 10}, {"AMOUNT", 'N', 8, 2}, {"BORN", 'D', 8},
                                   {"OK", 'L', 1}, {"NOTE", 'M', 10}};

// Text and date are padded on the right, numbers and memo blocks on the left. Padding lengthens a
// short value but does not cut a long one, so an argument wider than its field would shift the
// fields behind it. An empty argument gives a field of blanks, the unset form.
QByteArray PeopleRecord(char flag, const QByteArray& name, const QByteArray& amount, const QByteArray& born,
                        char ok, const QByteArray& note)
{
    return flag + name.leftJustified(10, ' ') + amount.rightJustified(8, ' ') + born.leftJustified(8, ' ') + ok
           + note.rightJustified(10, ' ');
}

// The record count is a little-endian 32-bit number at offset 4 of the table header. The tests
// read it straight from the file's bytes, so it does not depend on what the engine reports.
quint32 CountOf(const QByteArray& file) { return qFromLittleEndian<quint32>(file.constData() + 4); }

} // namespace

// Each slot writes its own small table, and a memo file where it needs one, into one shared
// temporary folder, then opens it through openTable or a bare TRecordSet. Results are checked
// twice where writing is concerned: as values the engine returns and as bytes read back from disk.
// All slots share the folder and the connected database, so file names must differ between tests
// and between data rows. An open table holds its file exclusively, which is why many tests end the
// dataset in an inner block before opening the same table again.
class TestDbfEngine : public QObject {
    Q_OBJECT

private:
    // Declared before the database, so it is destroyed after it: the folder is still there while
    // the database object goes away.
    QTemporaryDir m_dir;
    TDBFDatabase m_database;

    QString path(const QString& name) const { return m_dir.filePath(name); }

    // Opens a table of the shared folder in a dataset positioned on its first record.
    std::unique_ptr<TDBFDataset> openTable(const QString& name)
    {
        // Failures of open() are not caught here, so a test can wrap the whole call in ErrorOf and
        // compare the text. The returned pointer owns the dataset, and with it the open file,
        // until the caller's scope ends. An empty table passes through here too, so first() has to
        // cope with no records.
        auto dataset = std::make_unique<TDBFDataset>();
        dataset->setDatabase(&m_database);
        dataset->setTableName(name);
        dataset->open();
        dataset->first();
        return dataset;
    }

private slots:
    void initTestCase()
    {
        // A failure in initTestCase makes Qt Test skip the remaining slots, so none of them runs
        // against a folder that could not be made.
        QVERIFY(m_dir.isValid());
        // The name comes before the connection: an open database refuses a new name, as
        // databaseFolder checks.
        m_database.setDatabaseName(m_dir.path());
        m_database.setConnected(true);
    }

    // Exponents are read as written; text that is not one number has no value at all.
    void numberRule_data()
    {
        QTest::addColumn<QByteArray>("text");
        QTest::addColumn<std::optional<double>>("value");
        QTest::newRow("blanks and minus") << QByteArray("  -12.50") << std::optional<double>(-12.5);
        QTest::newRow("comma") << QByteArray("    3,75") << std::optional<double>(3.75);
        QTest::newRow("second separator") << QByteArray("   1.2.3") << std::optional<double>();
        // Blanks count as the number 0, while refused text gives an empty optional. The two
        // results must stay apart, or a garbled field would pass for zero.
        QTest::newRow("blank") << QByteArray("        ") << std::optional<double>(0.0);
        QTest::newRow("integer") << QByteArray("00042") << std::optional<double>(42.0);
        QTest::newRow("exponent") << QByteArray("       1e5") << std::optional<double>(1e5);
        // Still within a double's normal range, which ends near 2.2e-308. The row \"beyond a
        // double\" goes past the other end, about 1.8e308, and has no value rather than infinity.
        QTest::newRow("small exponent") << QByteArray("    1e-307") << std::optional<double>(1e-307);
        QTest::newRow("signed exponent") << QByteArray(" -2.5E+003") << std::optional<double>(-2500.0);
        QTest::newRow("beyond a double") << QByteArray("    1e+309") << std::optional<double>();
        QTest::newRow("exponent without digits") << QByteArray("       1e-") << std::optional<double>();
        QTest::newRow("minus inside") << QByteArray("     12-3") << std::optional<double>();
        QTest::newRow("letters") << QByteArray("  ***** ") << std::optional<double>();
    }
    void numberRule()
    {
        QFETCH(QByteArray, text);
        QFETCH(std::optional<double>, value);
        // Optionals are compared with ==, so the match is exact, without the tolerance QCOMPARE
        // applies to plain doubles.
        QCOMPARE(ReadDBFNumber(text), value);
    }

    // The exact digits the file holds, never a double's nearest neighbour.
    void decimalTextRule_data()
    {
        QTest::addColumn<QByteArray>("text");
        QTest::addColumn<QString>("decimal");
        // Doubles of this size lie 16 apart, so a detour through one would give
        // 123456789012345680. The text has to be carried over digit by digit.
        QTest::newRow("18 digits") << QByteArray("123456789012345678") << "123456789012345678";
        QTest::newRow("scaled, padded") << QByteArray("  -12.50") << "-12.50";
        QTest::newRow("comma") << QByteArray("    3,75") << "3.75";
        QTest::newRow("second separator") << QByteArray("   1.2.3") << "(no number)";
        QTest::newRow("blank") << QByteArray("        ") << "0";
        // A point without digits before it gains a 0, and in the next row a point without digits
        // after it is dropped. Zeros the file holds in front of a number stay, as \"00042\" shows.
        QTest::newRow("leading point") << QByteArray("  .5") << "0.5";
        QTest::newRow("trailing point") << QByteArray("  5.") << "5";
        QTest::newRow("zero padded") << QByteArray("00042") << "00042";
        QTest::newRow("17 significant decimals") << QByteArray("0.12345678901234567") << "0.12345678901234567";
        QTest::newRow("exponent") << QByteArray("       1e5") << "100000";
        // An exponent is resolved by moving the point in the text: 1.25E+1 moves it one place
        // right to 12.5, and -12E-4 moves it four places left, filling with zeros to -0.0012.
        QTest::newRow("point moved right") << QByteArray("  1.25E+1") << "12.5";
        QTest::newRow("negative exponent") << QByteArray("  -12E-4") << "-0.0012";
        // Written out, this would take a million digits, so an exponent this large counts as no
        // number.
        QTest::newRow("exponent beyond reach") << QByteArray("1e999999") << "(no number)";
        QTest::newRow("minus after digits") << QByteArray("    5-") << "(no number)";
        QTest::newRow("blank inside") << QByteArray("  1 2") << "(no number)";
    }
    void decimalTextRule()
    {
        QFETCH(QByteArray, text);
        QFETCH(QString, decimal);
        // The words in brackets stand for an empty optional, which lets one text column carry both
        // results.
        QCOMPARE(ReadDBFDecimalText(text).value_or(QStringLiteral("(no number)")), decimal);
    }

    // Every form dBase and FoxPro write; unset fields have no value, other text is refused.
    void dateAndLogicalRules_data()
    {
        QTest::addColumn<char>("type");
        QTest::addColumn<QByteArray>("text");
        QTest::addColumn<DBFReading>("reading");
        QTest::addColumn<QString>("value");
        QTest::newRow("date") << 'D' << QByteArray("19991231") << DBFReading::Value << "1999-12-31";
        QTest::newRow("blank date") << 'D' << QByteArray("        ") << DBFReading::Unset << "";
        QTest::newRow("zero date") << 'D' << QByteArray("00000000") << DBFReading::Unset << "";
        QTest::newRow("month 13") << 'D' << QByteArray("20231301") << DBFReading::Invalid << "";
        QTest::newRow("30 February") << 'D' << QByteArray("20000230") << DBFReading::Invalid << "";
        // Eight characters, the full width of a date field, so the length alone does not give it
        // away; the dashes have to be noticed.
        QTest::newRow("letters in a date") << 'D' << QByteArray("1999-1-1") << DBFReading::Invalid << "";
        for (const char* text : {"T", "t", "Y", "y"})
            QTest::addRow("true %s", text) << 'L' << QByteArray(text) << DBFReading::Value << "true";
        for (const char* text : {"F", "f", "N", "n"})
            QTest::addRow("false %s", text) << 'L' << QByteArray(text) << DBFReading::Value << "false";
        // The question mark and the blank both mean that nothing was entered. They must differ
        // from F, since a field not set reads as NULL and not as false.
        QTest::newRow("logical not set") << 'L' << QByteArray("?") << DBFReading::Unset << "";
        QTest::newRow("blank logical") << 'L' << QByteArray(" ") << DBFReading::Unset << "";
        QTest::newRow("other letter") << 'L' << QByteArray("X") << DBFReading::Invalid << "";
    }
    void dateAndLogicalRules()
    {
        QFETCH(char, type);
        QFETCH(QByteArray, text);
        QFETCH(DBFReading, reading);
        QFETCH(QString, value);
        QDate date;
        bool logical = false;
        // The two readers share one table of rows, and the type column picks which one runs. Both
        // report through DBFReading and put the result in their second argument, which is looked
        // at below only when the reading is Value.
        QCOMPARE(type == 'D' ? ReadDBFDate(text, date) : ReadDBFLogical(text, logical), reading);
        if (reading == DBFReading::Value)
            QCOMPARE(type == 'D' ? date.toString(Qt::ISODate) : QVariant(logical).toString(), value);
    }

    // A memo field names its block in one of two forms: ten characters of decimal text, or four
    // bytes of little-endian binary. The bytes 0C 01 00 00 give 12 + 1 * 256 = 268, and formatting
    // 268 for a field of length 4 gives the same bytes back. The length of the field decides the
    // form.
    void blockRule()
    {
        QCOMPARE(ReadDBFBlock("        12"), 12u);
        QCOMPARE(ReadDBFBlock("          "), 0u);
        // Garbled text gives 0 here, the same as blanks. The rule alone therefore cannot tell
        // damage from an empty field; the dataset does that, as memoFailures checks with the same
        // text.
        QCOMPARE(ReadDBFBlock("      x1  "), 0u);
        // The length is passed explicitly because the bytes contain NULs, at which a plain C
        // string would end.
        QCOMPARE(ReadDBFBlock(QByteArray("\x0C\x01\0\0", 4)), 268u);
        QCOMPARE(FormatDBFBlock(268, DBFDescriptor{QStringLiteral("M"), 'M', 1, 4, 0, 0}), QByteArray("\x0C\x01\0\0", 4));
    }

    // Numbers without decimals are filled with zeros and numbers with decimals with blanks, both
    // to the full field width. In these descriptors the fourth value is that width and the fifth
    // the decimals.
    void writeRules()
    {
        const DBFDescriptor whole{QStringLiteral("QTY"), 'N', 1, 5, 0, 0};
        const DBFDescriptor money{QStringLiteral("PRICE"), 'N', 1, 6, 2, 0};
        QCOMPARE(FormatDBFNumber(42, whole), QByteArray("00042"));
        QCOMPARE(FormatDBFNumber(41.6, whole), QByteArray("00042"));
        // The minus sign takes one of the five places and stands before the zeros, not after them.
        QCOMPARE(FormatDBFNumber(-42, whole), QByteArray("-0042"));
        QCOMPARE(FormatDBFNumber(3.14159, money), QByteArray("  3.14"));
        QCOMPARE(FormatDBFNumber(-3.14159, money), QByteArray(" -3.14"));
        // Rounding to two decimals leaves nothing of -0.001, and the sign goes with it, so no
        // \"-0.00\" reaches the file. The same holds for a negative zero and for -0.4 in a whole
        // field.
        QCOMPARE(FormatDBFNumber(-0.001, money), QByteArray("  0.00"));
        QCOMPARE(FormatDBFNumber(-0.0, money), QByteArray("  0.00"));
        QCOMPARE(FormatDBFNumber(-0.4, whole), QByteArray("00000"));
        // Six digits do not fit five places. A number is refused rather than cut, since losing a
        // digit would store a different value. The text quotes the value as it was given.
        QCOMPARE(ErrorOf([&] { FormatDBFNumber(123456, whole); }),
                 QStringLiteral("Value 123456 does not fit field QTY"));
        // With its two decimals the value becomes 1234.50, seven characters for a field of six.
        // The digits before the point would have fitted by themselves.
        QCOMPARE(ErrorOf([&] { FormatDBFNumber(1234.5, money); }),
                 QStringLiteral("Value 1234.5 does not fit field PRICE"));
        QCOMPARE(FormatDBFDate(QDate(999, 1, 2)), QByteArray("09990102"));
        QCOMPARE(FormatDBFBlock(7, DBFDescriptor{QStringLiteral("M"), 'M', 1, 10, 0, 0}), QByteArray("         7"));
        // Text, unlike a number, is cut to the field's width: twelve letters go in and ten are
        // kept.
        QCOMPARE(FormatDBFCharacters("ABCDEFGHIJKL", DBFDescriptor{QStringLiteral("C"), 'C', 1, 10, 0, 0}),
                 QByteArray("ABCDEFGHIJ"));
    }

    // Three records cover the plain case, the odd but readable forms and the refused ones. Records
    // are walked with next(), and each value is decoded when it is asked for, so one bad field
    // does not keep the others of its record from being read.
    void readsDBaseIIIWithMemo()
    {
        // 510 characters and the two end marks fill a 512-byte block exactly, the edge case where
        // the end mark occupies the block's last two bytes.
        const QByteArray exact(510, 'x');
        QVERIFY(dbffixture::Write(path("people.dbf"),
                                  dbffixture::Table(0x83, PeopleFields,
                                                    {PeopleRecord(' ', "Ann", "-12.50", "19991231", 'T', "1"),
                                                     PeopleRecord('*', "\xD6\xE5\xED\xE0", "3,75", "", 't', "2"),
                                                     PeopleRecord(' ', "Bob", "1.2.3", "20000230", 'Y', "")},
                                                    {}, 0, true)));
        QVERIFY(dbffixture::Write(path("people.dbt"),
                                  dbffixture::DBaseIIIMemo({QByteArray("one\x8D\ntwo"), exact})));
        auto table = openTable(QStringLiteral("people.dbf"));
        QCOMPARE(table->recordSet()->memoKind(), MemoKind::DBaseIII);
        QCOMPARE(table->fieldCount(), 5);
        QCOMPARE(table->recordCount(), 3);
        // A character value keeps the blanks that pad its field; comparisons elsewhere trim them
        // when the width does not matter.
        QCOMPARE(table->value(0).toString(), QStringLiteral("Ann       "));
        QCOMPARE(table->value(1).toDouble(), -12.5);
        QCOMPARE(table->value(2).toDate(), QDate(1999, 12, 31));
        QCOMPARE(table->value(3).toBool(), true);
        // The pair 8D 0A, dBase's soft line break, comes back as an ordinary CR LF.
        QCOMPARE(table->value(4).toString(), QStringLiteral("one\r\ntwo"));
        QVERIFY(!table->isDeleted());
        QVERIFY(table->next());
        // A record flagged with an asterisk stays part of the walk and of the count of 3; it is up
        // to the caller to ask isDeleted().
        QVERIFY(table->isDeleted());
        // The header carries no code page mark, so the bytes D6 E5 ED E0 are read as WIN1251.
        QCOMPARE(table->value(0).toString().trimmed(), QStringLiteral("Цена"));
        QCOMPARE(table->value(1).toDouble(), 3.75);
        QVERIFY(table->value(2).isNull());
        QCOMPARE(table->value(3), QVariant(true));
        QCOMPARE(table->value(4).toString(), QString::fromLatin1(exact));
        QVERIFY(table->next());
        // The error rises from value(), after open() and next() have gone through. It quotes the
        // stored text and the field, and the logical field of the same record still reads below.
        QCOMPARE(ErrorOf([&] { table->value(1); }), QStringLiteral("The text \"1.2.3\" of the field AMOUNT is not a number."));
        QCOMPARE(ErrorOf([&] { table->value(2); }), QStringLiteral("The text \"20000230\" of the field BORN is not a date."));
        QCOMPARE(table->value(3), QVariant(true));
        // A memo field without a block holds no memo: NULL, not an empty text.
        QVERIFY(table->value(4).isNull());
        // Stepping past the last record returns false and sets eof. One prior() leads back to
        // record 3, as record numbers count from 1.
        QVERIFY(!table->next());
        QVERIFY(table->eof());
        QVERIFY(table->prior());
        QCOMPARE(table->recNo(), 3);
        table->setRecNo(1);
        QCOMPARE(table->value(0).toString().trimmed(), QStringLiteral("Ann"));
    }

    // The memo starts at offset 512 with 511 letters and one 1A, which fills block 1; the second
    // 1A opens block 2. A search that joined the blocks would stop there and return 511 bytes. The
    // expected value has 515: the letters, both 1A bytes and \"bc\", ended by the pair that lies
    // wholly within block 2.
    void dBaseIIIEndMarkStaysInsideOneBlock()
    {
        // 1A at the end of one block and 1A at the start of the next are no end mark.
        QByteArray memo = dbffixture::DBaseIIIMemo({}) + QByteArray(511, 'a') + '\x1A' + '\x1A' + "bc\x1A\x1A";
        // Filled up to three whole blocks, 1536 bytes. The first four bytes then name block 3, the
        // one after the end, as the next free block.
        memo = memo.leftJustified(3 * 512, '\0');
        memo.replace(0, 4, dbffixture::LittleEndian32(3));
        QVERIFY(dbffixture::Write(path("split.dbt"), memo));
        QVERIFY(dbffixture::Write(path("split.dbf"), dbffixture::Table(0x83, {{"NOTE", 'M', 10}}, {"          1"})));
        auto table = openTable(QStringLiteral("split.dbf"));
        QCOMPARE(table->value(0).toByteArray(), QByteArray(511, 'a') + "\x1A\x1A" + "bc");
    }

    // Both memo files use blocks of 64 bytes, so block 8 in the record means offset 8 * 64 = 512,
    // the first place behind a 512-byte header. The same record therefore serves both tables, and
    // the version byte decides which memo file belongs to each.
    void readsDBaseIVAndFoxProMemos()
    {
        const QList<Field> fields = {{"ID", 'N', 4, 0}, {"TEXT", 'M', 10}};
        const QByteArray record = " " + QByteArray("   1") + QByteArray("         8");
        QVERIFY(dbffixture::Write(path("four.dbf"), dbffixture::Table(0x8B, fields, {record})));
        QVERIFY(dbffixture::Write(path("four.dbt"),
                                  dbffixture::DBaseIVMemo(64, {QByteArray("dBase IV\x8D\nmemo")})));
        QVERIFY(dbffixture::Write(path("fox.dbf"), dbffixture::Table(0xF5, fields, {record})));
        QVERIFY(dbffixture::Write(path("fox.fpt"), dbffixture::FoxProMemo(64, {QByteArray("fox\x8D\npro")})));
        auto four = openTable(QStringLiteral("four.dbf"));
        QCOMPARE(four->recordSet()->memoKind(), MemoKind::DBaseIV);
        QCOMPARE(four->value(1).toString(), QStringLiteral("dBase IV\r\nmemo"));
        auto fox = openTable(QStringLiteral("fox.dbf"));
        QCOMPARE(fox->recordSet()->memoKind(), MemoKind::FoxPro);
        // FoxPro text keeps its bytes as stored: 8D stays (Ќ in WIN1251), no line break is made.
        QCOMPARE(fox->value(1).toString(), QStringLiteral("fox\u040C\npro"));
        // Changing the value is still accepted; the refusal comes at post(), where the memo would
        // have to be written. The expected text is compared letter for letter, spelling included.
        fox->edit();
        fox->setValue(1, QStringLiteral("new"));
        QCOMPARE(ErrorOf([&] { fox->post(); }),
                 QStringLiteral("Modification of the *.ftp file currently not supported!"));
    }

    // Two descriptors end at 32 + 2 * 32 + 1 = 97, but 263 more bytes follow, so the records begin
    // at 360. Filling that stretch with the letter Z makes a wrong start show at once: the first
    // record would read as Zs.
    void readsDataAfterTheDescriptors()
    {
        const QList<Field> fields = {{"CODE", 'C', 3}, {"QTY", 'N', 3}};
        QVERIFY(dbffixture::Write(path("backlink.dbf"),
                                  dbffixture::Table(0x30, fields, {" ABC 12", " XYZ  7"}, QByteArray(263, 'Z'))));
        auto table = openTable(QStringLiteral("backlink.dbf"));
        QCOMPARE(table->fieldCount(), 2);
        QCOMPARE(table->value(0).toString(), QStringLiteral("ABC"));
        QCOMPARE(table->value(1).toDouble(), 12.0);
        QVERIFY(table->next());
        QCOMPARE(table->value(0).toString(), QStringLiteral("XYZ"));
        QCOMPARE(table->value(1).toDouble(), 7.0);
    }

    // Mark 0x26 in the header outranks the default character set. The byte E0 is р in DOS866 but а
    // in WIN1251, so the expected word comes out only if the mark was followed.
    void codePageFromHeader()
    {
        const QList<Field> fields = {{"NAME", 'C', 4}};
        QVERIFY(dbffixture::Write(path("dos.dbf"), dbffixture::Table(0x03, fields, {" \x8F\xA8\xE0\xAE"}, {}, 0x26)));
        auto table = openTable(QStringLiteral("dos.dbf"));
        QCOMPARE(table->charset(), QStringLiteral("DOS866"));
        QCOMPARE(table->value(0).toString(), QStringLiteral("Пиро"));
    }

    // Every code page mark dBase and FoxPro write is known, and each one Firebird has a set for
    // is read here.
    void everyCodePageMarkIsKnown()
    {
        // Mark 0 is left out of the loop because it means that no code page is stated; it is
        // checked by itself at the end.
        int known = 0;
        for (int mark = 1; mark < 256; ++mark) {
            const std::optional<DBFLanguageDriver> driver = LanguageDriverOfMark(quint8(mark));
            if (!driver)
                continue;
            ++known;
            QString problem;
            const QString charset = CharsetOfLanguageDriver(quint8(mark), QStringLiteral("WIN1251"), problem);
            // A driver without a character set of its own passes here but still counts as known.
            // Where there is a set, it must come back unchanged and without a problem text, and
            // the WIN1251 fallback must not take its place.
            QVERIFY2(driver->charset.isEmpty() || (charset == driver->charset && problem.isEmpty()),
                     qPrintable(driver->name + QStringLiteral(": ") + problem));
        }
        // The total guards the table of marks in both directions: a mark that gets lost and one
        // that is added by mistake both change it. Extending the table means changing this number
        // too.
        QCOMPARE(known, 67);
        QString problem;
        // Without a mark the fallback is used as it is. An unusable mark, on the other hand, does
        // not fall back: it gives an empty name and a problem text with the mark in hex.
        QCOMPARE(CharsetOfLanguageDriver(0, QStringLiteral("WIN1251"), problem), QStringLiteral("WIN1251"));
        QCOMPARE(CharsetOfLanguageDriver(0x42, QStringLiteral("WIN1251"), problem), QString());
        QVERIFY(problem.contains(QStringLiteral("0x42")));
    }

    // With no descriptors the header is 32 + 1 = 33 bytes, less than the 64 that a header and a
    // single descriptor need. Such a table opens with no fields and stands at its end at once,
    // while the 20 bytes in openFailures are refused.
    void noFieldsBelowSixtyFourBytes()
    {
        QVERIFY(dbffixture::Write(path("empty.dbf"), dbffixture::Table(0x03, {}, {})));
        auto table = openTable(QStringLiteral("empty.dbf"));
        QCOMPARE(table->fieldCount(), 0);
        QCOMPARE(table->recordCount(), 0);
        QVERIFY(table->eof());
    }

    // One table goes through append, insert, edit and delete, and after each step the file is
    // compared byte for byte. The record is 21 bytes: flag 1, QTY 5, PRICE 6, DAY 8, OK 1. Record
    // n thus starts at header + (n - 1) * 21.
    void writesRecordBytes()
    {
        const QList<Field> fields = {{"QTY", 'N', 5, 0}, {"PRICE", 'N', 6, 2}, {"DAY", 'D', 8}, {"OK", 'L', 1}};
        QVERIFY(dbffixture::Write(path("write.dbf"), dbffixture::Table(0x03, fields, {}, {}, 0, true)));
        // 32 bytes of header, four descriptors of 32 and one byte that ends them, 161 in all.
        const int header = 32 + 4 * 32 + 1;
        {
            auto table = openTable(QStringLiteral("write.dbf"));
            table->append();
            table->setValue(0, 42);
            table->setValue(1, 3.14159);
            table->setValue(2, QDate(2024, 2, 29));
            table->setValue(3, true);
            table->post();
            // Read while the table is still open: both the record and the raised count must have
            // reached the file by the time post() returns.
            QByteArray file = dbffixture::Read(path("write.dbf"));
            QCOMPARE(CountOf(file), 1u);
            QCOMPARE(file.mid(header), QByteArray(" 00042  3.1420240229T"));

            table->append();
            table->setValue(0, 7);
            table->post();
            // Inserting at the first record moves the others back by 21 bytes, which gives the
            // order 1, 42, 7. An append would have put the new record last.
            table->first();
            table->insert();
            table->setValue(0, 1);
            table->post();
            file = dbffixture::Read(path("write.dbf"));
            QCOMPARE(CountOf(file), 3u);
            QCOMPARE(file.size(), header + 3 * 21);
            QCOMPARE(file.mid(header, 6), QByteArray(" 00001"));
            QCOMPARE(file.mid(header + 21, 6), QByteArray(" 00042"));
            // Fields that were not set on the new record are stored as blanks, 6 + 8 + 1 = 15 of
            // them, so no value from the record before leaks in.
            QCOMPARE(file.mid(header + 42), QByteArray(" 00007" + QByteArray(15, ' ')));

            // The inserted record is the current one after post(), so one step leads to the record
            // with 42. Editing its price must leave the other 15 bytes as they were.
            QVERIFY(table->next());
            table->edit();
            table->setValue(1, -1.5);
            table->post();
            QCOMPARE(dbffixture::Read(path("write.dbf")).mid(header + 21, 21), QByteArray(" 00042 -1.5020240229T"));

            table->setRecNo(2);
            // Deleting takes the bytes out instead of setting the flag: the file shrinks from
            // three records to two and the record with 7 moves up into second place.
            table->deleteRecord();
            file = dbffixture::Read(path("write.dbf"));
            QCOMPARE(CountOf(file), 2u);
            QCOMPARE(file.size(), header + 2 * 21);
            QCOMPARE(file.mid(header + 21, 6), QByteArray(" 00007"));
            // Now the last record goes, and then the only one left. A dataset without records
            // stands at its beginning and its end at once.
            table->setRecNo(2);
            table->deleteRecord();
            table->first();
            table->deleteRecord();
            QVERIFY(table->eof());
            QVERIFY(table->bof());
        }
        // Checked again after the dataset is gone, so closing must not append anything either: the
        // file is back to its 161 header bytes.
        const QByteArray file = dbffixture::Read(path("write.dbf"));
        QCOMPARE(CountOf(file), 0u);
        QCOMPARE(file.size(), header);
    }

    // The table has one record of six bytes, the flag and five digits, so the last six bytes of
    // the file are the whole record.
    void refusesEditingOutsideEditMode()
    {
        const QList<Field> fields = {{"QTY", 'N', 5, 0}};
        QVERIFY(dbffixture::Write(path("browse.dbf"), dbffixture::Table(0x03, fields, {" 00001"})));
        auto table = openTable(QStringLiteral("browse.dbf"));
        QCOMPARE(ErrorOf([&] { table->setValue(0, 5); }), QStringLiteral("Dataset not in edit or insert mode"));
        // Entering text is the user's way to edit and switches to edit mode by itself; setValue
        // just above expects the mode to be set already.
        table->setFieldText(0, QStringLiteral("12"));
        QCOMPARE(table->state(), DatasetState::Edit);
        table->post();
        QCOMPARE(dbffixture::Read(path("browse.dbf")).right(6), QByteArray(" 00012"));
        table->edit();
        // The value is taken without complaint and measured at post(). After the refusal the file
        // still holds 12 and the edit remains open, so cancel() has to drop it before the test
        // goes on.
        table->setValue(0, 123456);
        QCOMPARE(ErrorOf([&] { table->post(); }), QStringLiteral("Value 123456 does not fit field QTY"));
        QCOMPARE(dbffixture::Read(path("browse.dbf")).right(6), QByteArray(" 00012"));
        table->cancel();
        QCOMPARE(ErrorOf([&] { table->value(1); }), QStringLiteral("Index 1 out of bounds"));

        // Moving away keeps what was typed; an untouched edit writes nothing.
        table->edit();
        table->setValue(0, 77);
        // False says that there is no second record to move to, not that the write failed: 77 is
        // in the file by then.
        QVERIFY(!table->next());
        QCOMPARE(dbffixture::Read(path("browse.dbf")).right(6), QByteArray(" 00077"));
        QVERIFY(table->first());
        table->edit();
        QVERIFY(!table->next());
        QCOMPARE(table->state(), DatasetState::Browse);
    }

    // 700 characters and two end marks need 702 bytes, so the memo spans blocks 1 and 2. The next
    // free block becomes 3 and the file is filled up to 3 * 512 = 1536 bytes.
    void writesDBaseIIIMemo()
    {
        const QList<Field> fields = {{"NOTE", 'M', 10}};
        QVERIFY(dbffixture::Write(path("memo3.dbf"), dbffixture::Table(0x83, fields, {})));
        QVERIFY(dbffixture::Write(path("memo3.dbt"), dbffixture::DBaseIIIMemo({})));
        const QByteArray text = QByteArray(697, 'a') + "\r\nb";
        {
            auto table = openTable(QStringLiteral("memo3.dbf"));
            table->append();
            table->setValue(0, QString::fromLatin1(text));
            table->post();
            // Read back through the same open table, so the new block must be reachable without
            // closing the file first. The line break is CR LF again, although the file holds 8D
            // 0A.
            QCOMPARE(table->value(0).toString(), QString::fromLatin1(text));
        }
        const QByteArray memo = dbffixture::Read(path("memo3.dbt"));
        QCOMPARE(qFromLittleEndian<quint32>(memo.constData()), 3u);
        QCOMPARE(memo.size(), 3 * 512);
        QCOMPARE(memo.mid(512, 700), QByteArray(697, 'a') + "\x8D\nb");
        // The text starts at 512 and is 700 bytes long, which puts the end marks at 1212.
        QCOMPARE(memo.mid(1212, 2), QByteArray("\x1A\x1A"));
        QCOMPARE(dbffixture::Read(path("memo3.dbf")).right(10), QByteArray("         1"));
    }

    // The record exists already but its memo field is blank, so the text has to be given a new
    // block. With blocks of 64 bytes the first one behind the 512-byte header is number 8, and
    // after a memo of one block the next free one is 9.
    void writesDBaseIVMemo()
    {
        const QList<Field> fields = {{"NOTE", 'M', 10}};
        QVERIFY(dbffixture::Write(path("memo4.dbf"), dbffixture::Table(0x8B, fields, {" " + QByteArray(10, ' ')})));
        QVERIFY(dbffixture::Write(path("memo4.dbt"), dbffixture::DBaseIVMemo(64, {})));
        {
            auto table = openTable(QStringLiteral("memo4.dbf"));
            table->setFieldText(0, QStringLiteral("hi\r\nyou"));
            table->post();
            QCOMPARE(table->value(0).toString(), QStringLiteral("hi\r\nyou"));
        }
        const QByteArray memo = dbffixture::Read(path("memo4.dbt"));
        QCOMPARE(qFromLittleEndian<quint32>(memo.constData()), 9u);
        // The length 0F is 15: eight bytes of block header and seven of text. The two end marks
        // follow the text but are not counted, which makes 17 bytes in all.
        QCOMPARE(memo.mid(512, 17), QByteArray("\xFF\xFF\x08\x00\x0F\x00\x00\x00hi\x8D\nyou\x1A\x1A", 17));
        QCOMPARE(dbffixture::Read(path("memo4.dbf")).right(10), QByteArray("         8"));
    }

    // A memo header whose next free block lies far past the file's end (damage): a new memo
    // still goes to the file's end, and the file grows by that memo, not to where the header
    // points (terabytes, sparse at best).
    void newMemoGoesToTheFileEnd_data()
    {
        QTest::addColumn<int>("version");
        QTest::addColumn<QByteArray>("memo");
        QTest::addColumn<QByteArray>("record");
        QTest::addColumn<quint32>("nextFree");
        // Block 1 of 512 bytes and block 8 of 64 bytes are the same place, offset 512, where the
        // old memo lies in both files.
        QTest::newRow("dBase III") << 0x83 << dbffixture::DBaseIIIMemo({"old"}) << QByteArray("          1")
                                   << 0xFFFFFFF0u;
        QTest::newRow("dBase IV") << 0x8B << dbffixture::DBaseIVMemo(64, {"old"}) << QByteArray("          8")
                                  << 0x7FFFFFFFu;
    }

    void newMemoGoesToTheFileEnd()
    {
        QFETCH(int, version);
        QFETCH(QByteArray, memo);
        QFETCH(QByteArray, record);
        QFETCH(quint32, nextFree);
        // The version in hex keeps the rows apart: far83 and far8b.
        const QString name = QStringLiteral("far%1").arg(version, 0, 16);
        QVERIFY(dbffixture::Write(path(name + ".dbf"), dbffixture::Table(quint8(version), {{"NOTE", 'M', 10}}, {record})));
        memo.replace(0, 4, dbffixture::LittleEndian32(nextFree));
        QVERIFY(dbffixture::Write(path(name + ".dbt"), memo));
        {
            auto table = openTable(name + ".dbf");
            table->append();
            table->setValue(0, QStringLiteral("new\r\nmemo"));
            table->post();
            QCOMPARE(table->value(0).toString(), QStringLiteral("new\r\nmemo"));
            // The old memo must survive: a new block computed wrongly could overwrite it while the
            // new text still read back well.
            QVERIFY(table->first());
            QCOMPARE(table->value(0).toString(), QStringLiteral("old"));
        }
        const qint64 size = QFileInfo(path(name + ".dbt")).size();
        // The new memo needs 9 characters plus marks and, in dBase IV, 8 bytes of block header,
        // well below one step of 512. Growth beyond that would mean that the header's number was
        // followed.
        QVERIFY2(size > memo.size() && size <= memo.size() + 512, qPrintable(QString::number(size)));
        // Opened anew, so the second record must find its memo through the block number on disk
        // and not through anything kept in memory.
        auto table = openTable(name + ".dbf");
        QVERIFY(table->next());
        QCOMPARE(table->value(0).toString(), QStringLiteral("new\r\nmemo"));
    }

    // A memo set to NULL leaves its field without a block, as each layout writes that: blanks in
    // a dBase III field, the binary 0 in a four-byte Visual FoxPro one, where four blanks would
    // name block 0x20202020. The table reads back, through the engine and through dbfread.
    void nullMemoLeavesNoBlock_data()
    {
        QTest::addColumn<int>("length");
        QTest::addColumn<QByteArray>("stored");
        QTest::newRow("dBase III, ten characters") << 10 << QByteArray(10, ' ');
        QTest::newRow("Visual FoxPro, four bytes") << 4 << QByteArray(4, '\0');
    }
    // The length of the memo field selects the whole setup: 4 stands for a Visual FoxPro table
    // with an .fpt file and the 263 bytes behind its descriptors, 10 for a dBase III table with a
    // .dbt file.
    void nullMemoLeavesNoBlock()
    {
        QFETCH(int, length);
        QFETCH(QByteArray, stored);
        const QString name = QStringLiteral("nullmemo%1").arg(length);
        const QList<Field> fields = {{"ID", 'N', 4, 0}, {"NOTE", 'M', length, 0}};
        // The field starts out with a block number, so the test shows that setting NULL clears it
        // and does not merely leave a field that was empty before.
        const QByteArray block = length == 4 ? dbffixture::LittleEndian32(8) : QByteArray("8").rightJustified(10, ' ');
        QVERIFY(dbffixture::Write(path(name + ".dbf"),
                                  dbffixture::Table(length == 4 ? 0x30 : 0x83, fields, {" " + QByteArray("   1") + block},
                                                    length == 4 ? QByteArray(263, '\0') : QByteArray())));
        QVERIFY(dbffixture::Write(path(name + (length == 4 ? ".fpt" : ".dbt")),
                                  length == 4 ? dbffixture::FoxProMemo(64, {QByteArray("old memo")})
                                              : dbffixture::DBaseIIIMemo({QByteArray("old memo")})));
        {
            auto table = openTable(name + ".dbf");
            table->edit();
            table->setValue(1, QVariant());
            table->post();
            QVERIFY(table->value(1).isNull());
        }
        // The memo is the last field, so the file's last bytes are exactly that field.
        QCOMPARE(dbffixture::Read(path(name + ".dbf")).right(length), stored);
        auto table = openTable(name + ".dbf");
        // QVERIFY inside the lambda leaves just the lambda when it fails, though Qt Test still
        // records the failure. ErrorOf adds that reading an empty memo raises no error.
        QCOMPARE(ErrorOf([&] { QVERIFY(table->value(1).isNull()); }), QStringLiteral("(no error)"));
        QCOMPARE(table->value(0).toString(), QStringLiteral("1"));
        const QString python = peerreaders::DbfreadPython();
        // By now the engine's own checks have run; a machine without the reader loses the
        // cross-check and reports the row as skipped.
        if (python.isEmpty())
            QSKIP("python3-dbfread is not installed");
        QProcess reader;
        reader.start(python, {QStringLiteral("-c"),
                              QStringLiteral("import dbfread, sys\n"
                                             "for r in dbfread.DBF(sys.argv[1]):\n"
                                             "    print(r['ID'], r['NOTE'])\n"),
                              path(name + ".dbf")});
        // False after 30 seconds, and also when the interpreter could not be started.
        QVERIFY(reader.waitForFinished(30000));
        QVERIFY2(reader.exitCode() == 0, reader.readAllStandardError().constData());
        QCOMPARE(QString::fromLatin1(reader.readAllStandardOutput()).trimmed(), QStringLiteral("1 None"));
    }

    // What Visual FoxPro and Clipper lay out reads as dbfread reads it: a memo field of four
    // bytes holds its block as a binary number, and a character field longer than 255 keeps its
    // length's high byte where the decimals stand, so the fields after it stay in place.
    void readsFoxProAndClipperLayouts()
    {
        // 300 does not fit one byte: the length byte holds 44 and the decimals byte 1, and 44 + 1
        // * 256 = 300. TAIL proves the sum, because with a length of 44 it would be read from the
        // middle of LONG.
        const QList<Field> fields = {{"ID", 'N', 4, 0}, {"NOTE", 'M', 4, 0}, {"LONG", 'C', 300, 1}, {"TAIL", 'C', 3, 0}};
        // 37 * 8 + 3 = 299 characters, so the text reaches beyond 255 and its final \"end\" is
        // lost if the length is taken too short.
        const QByteArray text = QByteArray("Clipper ").repeated(37) + "end";
        QList<QByteArray> records;
        records << " " + QByteArray("   1") + dbffixture::LittleEndian32(8) + text.leftJustified(300, ' ') + "one";
        records << " " + QByteArray("   2") + QByteArray(4, '\0') + QByteArray(300, ' ') + "two";
        // Visual FoxPro keeps a 263-byte link to its database container after the descriptors.
        QVERIFY(dbffixture::Write(path("visual.dbf"), dbffixture::Table(0x30, fields, records, QByteArray(263, '\0'))));
        QVERIFY(dbffixture::Write(path("visual.fpt"), dbffixture::FoxProMemo(64, {QByteArray("visual memo")})));
        auto table = openTable(QStringLiteral("visual.dbf"));
        QCOMPARE(table->field(2).length, 300);
        QStringList read;
        // Both readers are brought to the same form, values joined by a bar with a word for NULL,
        // so that the two lists can be compared directly.
        do {
            QStringList values;
            for (int i = 0; i < 4; ++i)
                values << (table->value(i).isNull() ? QStringLiteral("<null>") : table->value(i).toString().trimmed());
            read << values.join(u'|');
        } while (table->next() && !table->eof());
        // In the second record the memo without a block is NULL while the blank character field is
        // an empty text.
        QCOMPARE(read, (QStringList{QStringLiteral("1|visual memo|") + QString::fromLatin1(text) + QStringLiteral("|one"),
                                    QStringLiteral("2|<null>||two")}));
        const QString python = peerreaders::DbfreadPython();
        if (python.isEmpty())
            QSKIP("python3-dbfread is not installed");
        QProcess reader;
        reader.start(python, {QStringLiteral("-c"),
                              QStringLiteral("import dbfread, sys\n"
                                             "for r in dbfread.DBF(sys.argv[1]):\n"
                                             "    print('|'.join('<null>' if v is None else str(v) for v in r.values()))\n"),
                              path("visual.dbf")});
        QVERIFY(reader.waitForFinished(30000));
        QVERIFY2(reader.exitCode() == 0, reader.readAllStandardError().constData());
        // Compared with what the engine read above, so the two readers must agree with each other
        // and not just with a constant.
        QCOMPARE(QString::fromLatin1(reader.readAllStandardOutput()).split(u'\n', Qt::SkipEmptyParts), read);
    }

    // A field's bytes are read as what its kind keeps, or refused naming them: a Visual FoxPro B
    // field holds a double, and bytes that are no memo block number or no number never read as
    // an empty field.
    void fieldBytesReadAsTheirKind_data()
    {
        QTest::addColumn<int>("version");
        QTest::addColumn<char>("type");
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QString>("read");
        // Writes the eight bytes in little-endian order on any host, as the table stores them.
        const auto binary = [](double value) {
            QByteArray bytes(8, '\0');
            qToLittleEndian<double>(value, bytes.data());
            return bytes;
        };
        QTest::newRow("Visual FoxPro double") << 0x30 << 'B' << binary(2.5) << "2.5";
        // The bytes are 00 00 00 00 00 00 F0 3F. Six NULs in front must not be taken for an empty
        // field; the value sits in the last two.
        QTest::newRow("Visual FoxPro 1.0, NULs first") << 0x30 << 'B' << binary(1.0) << "1";
        QTest::newRow("Visual FoxPro negative zero") << 0x31 << 'B' << binary(-0.0) << "-0";
        // Eight NULs are the number 0 in a B field of Visual FoxPro, but an empty field in an N or
        // M field, as the rows with NULs alone expect. The kind has to be settled before the bytes
        // are judged.
        QTest::newRow("Visual FoxPro zero") << 0x32 << 'B' << binary(0.0) << "0";
        // The letter B means a memo block in this version, so the bytes that make 1.0 above are
        // refused here.
        QTest::newRow("double in a dBase memo field")
            << 0x8B << 'B' << binary(1.0) << "The bytes 00 00 00 00 00 00 F0 3F of the field F are not a memo block.";
        QTest::newRow("binary after blanks in a memo field")
            << 0x83 << 'M' << QByteArray("    \0\x01\x02\0", 8) << "The bytes 20 20 20 20 00 01 02 00 of the field F are not a memo block.";
        QTest::newRow("NULs alone in a memo field") << 0x83 << 'M' << QByteArray(8, '\0') << "<null>";
        // NULs may pad a number at its end. Anything other than NUL after the first one makes the
        // field unreadable, as the next row shows.
        QTest::newRow("number padded with NULs") << 0x03 << 'N' << QByteArray("12\0\0\0\0\0\0", 8) << "12";
        QTest::newRow("bytes after a NUL in a number")
            << 0x03 << 'N' << QByteArray("12\0\x05\0\0\0\0", 8) << "The bytes 31 32 00 05 00 00 00 00 of the field F are not a number.";
        QTest::newRow("binary in a number") << 0x03 << 'N' << QByteArray("\0\x01\0\0\0\0\0\0", 8)
                                            << "The bytes 00 01 00 00 00 00 00 00 of the field F are not a number.";
        QTest::newRow("NULs alone in a number") << 0x03 << 'N' << QByteArray(8, '\0') << "<null>";
    }
    void fieldBytesReadAsTheirKind()
    {
        QFETCH(int, version);
        QFETCH(char, type);
        QFETCH(QByteArray, bytes);
        QFETCH(QString, read);
        // The row's name becomes the file name, without blanks and commas, so each row gets a
        // table of its own.
        const QString name = QStringLiteral("kind%1.dbf").arg(QTest::currentDataTag()).remove(u' ').remove(u',');
        // The range test picks the Visual FoxPro versions 0x30 to 0x32, which carry 263 bytes
        // behind the descriptors. No memo file is written for the memo rows: their fields are
        // refused or found empty before one is needed.
        QVERIFY(dbffixture::Write(path(name), dbffixture::Table(quint8(version), {{"F", type, 8, 0}}, {" " + bytes},
                                                                version < 0x80 && version >= 0x30 ? QByteArray(263, '\0')
                                                                                                  : QByteArray())));
        auto table = openTable(name);
        QString value;
        const QString error = ErrorOf([&] {
            const QVariant held = table->value(0);
            // 0.0 and -0.0 compare equal, so the sign bit is what tells them apart.
            const bool negativeZero = held.typeId() == QMetaType::Double && held.toDouble() == 0 && std::signbit(held.toDouble());
            value = held.isNull() ? QStringLiteral("<null>") : negativeZero ? QStringLiteral("-0") : held.toString();
        });
        // A row expects either a value or a refusal, and one column holds both: the error text
        // counts whenever there is one.
        QCOMPARE(error == QLatin1String("(no error)") ? value : error, read);
    }

    // A Visual FoxPro double is written as its eight bytes; a B field of another width, which
    // holds no double, refuses the table as other unknown kinds do.
    void writesVisualFoxProDoubles()
    {
        // The table starts without records, so everything behind the header comes from the engine.
        QVERIFY(dbffixture::Write(path("vfpwrite.dbf"),
                                  dbffixture::Table(0x30, {{"NR", 'N', 2, 0}, {"DB", 'B', 8, 0}}, {}, QByteArray(263, '\0'))));
        {
            auto table = openTable(QStringLiteral("vfpwrite.dbf"));
            table->append();
            table->setValue(0, 1);
            table->setValue(1, 1e308);
            table->post();
            table->append();
            table->setValue(0, 2);
            // NULL set on purpose is refused, since eight NUL bytes would read back as the number
            // 0. The refused record is not counted, and cancel() drops it.
            table->setValue(1, QVariant());
            QCOMPARE(ErrorOf([&] { table->post(); }), QStringLiteral("The field DB holds a double and cannot be left empty."));
            QCOMPARE(table->recordCount(), 1);
            table->cancel();
            // A record whose double is not set holds 0, as Visual FoxPro writes a blank record.
            table->append();
            table->setValue(0, 3);
            table->post();
            table->first();
            QCOMPARE(table->value(1).toDouble(), 1e308);
            table->next();
            // Compared as a variant, so NULL would not pass for 0.0.
            QCOMPARE(table->value(1), QVariant(0.0));
        }
        QByteArray bytes(8, '\0');
        qToLittleEndian<double>(1e308, bytes.data());
        // The two records follow each other directly, so the refused one left no bytes between
        // them. Each is a blank flag, two digits and eight bytes of double.
        QVERIFY(dbffixture::Read(path("vfpwrite.dbf")).endsWith(" 01" + bytes + " 03" + QByteArray(8, '\0')));
        // The width is checked when the table is opened, before any record exists that could be
        // misread.
        QVERIFY(dbffixture::Write(path("vfpnarrow.dbf"), dbffixture::Table(0x30, {{"DB", 'B', 4, 0}}, {}, QByteArray(263, '\0'))));
        QCOMPARE(ErrorOf([&] { openTable(QStringLiteral("vfpnarrow.dbf")); }),
                 QStringLiteral("Undefined data type B of 4 bytes: a Visual FoxPro double takes 8"));
    }

    // A table and memo this user may only read (a copy from a CD, another user's folder) are
    // read; a write to them is refused with the system's reason.
    void readsAReadOnlyTable()
    {
        QVERIFY(dbffixture::Write(path("kept.dbf"),
                                  dbffixture::Table(0x83, PeopleFields, {PeopleRecord(' ', "Ann", "1.50", "20240229", 'T', "1")})));
        QVERIFY(dbffixture::Write(path("kept.dbt"), dbffixture::DBaseIIIMemo({"kept memo"})));
        const auto readOnly = QFileDevice::ReadOwner | QFileDevice::ReadGroup | QFileDevice::ReadOther;
        QVERIFY(QFile::setPermissions(path("kept.dbf"), readOnly));
        QVERIFY(QFile::setPermissions(path("kept.dbt"), readOnly));
        // Permissions do not bind every user, the superuser for one. The probe asks the system
        // directly, and the test is skipped where the write would succeed.
        if (QFile probe(path("kept.dbf")); probe.open(QIODevice::ReadWrite))
            QSKIP("This user writes read-only files too");
        const QByteArray before = dbffixture::Read(path("kept.dbf"));
        {
            std::unique_ptr<TDBFDataset> table;
            // Opening has to manage with read access for both the table and its memo.
            QCOMPARE(ErrorOf([&] { table = openTable(QStringLiteral("kept.dbf")); }), QStringLiteral("(no error)"));
            QCOMPARE(table->value(0).toString().trimmed(), QStringLiteral("Ann"));
            QCOMPARE(table->value(4).toString(), QStringLiteral("kept memo"));
            table->edit();
            table->setValue(0, QStringLiteral("Bob"));
            // The text goes on with the path and the system's reason, which differs between
            // systems, so just the beginning is compared. Editing in memory is allowed; the write
            // at post() is what fails.
            QVERIFY(ErrorOf([&] { table->post(); }).startsWith(QStringLiteral("Cannot write file ")));
        }
        QCOMPARE(dbffixture::Read(path("kept.dbf")), before);
    }

    // The damaged files are refused by TRecordSet itself, while the unknown field type and the
    // lacking database are met through the dataset's open().
    void openFailures()
    {
        QCOMPARE(ErrorOf([&] { TRecordSet(path("missing.dbf")); }),
                 QStringLiteral("File not exist: %1").arg(path("missing.dbf")));
        // 20 bytes are fewer than the 32 of the fixed header.
        QVERIFY(dbffixture::Write(path("short.dbf"), QByteArray(20, '\x03')));
        QCOMPARE(ErrorOf([&] { TRecordSet(path("short.dbf")); }),
                 QStringLiteral("Given file is not correct (%1)").arg(path("short.dbf")));
        // Cut after 72 bytes: the header and the first descriptor are complete, the second has 8
        // of its 32 bytes.
        QVERIFY(dbffixture::Write(path("cut.dbf"),
                                  dbffixture::Table(0x03, {{"A", 'C', 2}, {"B", 'C', 2}}, {}).left(32 + 40)));
        QCOMPARE(ErrorOf([&] { TRecordSet(path("cut.dbf")); }),
                 QStringLiteral("Given file is disrupt (%1)").arg(path("cut.dbf")));
        QVERIFY(dbffixture::Write(path("odd.dbf"), dbffixture::Table(0x03, {{"A", 'X', 2}}, {})));
        QCOMPARE(ErrorOf([&] { openTable(QStringLiteral("odd.dbf")); }), QStringLiteral("Undefined data type X"));
        TDBFDataset orphan;
        QCOMPARE(ErrorOf([&] { orphan.open(); }),
                 QStringLiteral("Cannot perform this operation without Database property"));
        // A failed open must leave the dataset closed.
        QVERIFY(!orphan.isActive());
    }

    // Damage in a memo does not keep the table from opening; it is reported by value() for the
    // record concerned. The text names the table file, not the memo file.
    void memoFailures()
    {
        const QList<Field> fields = {{"NOTE", 'M', 10}};
        // This version keeps its memos in a .dbt file. The .fpt beside it does not stand in for
        // one, so the table opens without memos and fails once a memo is asked for.
        QVERIFY(dbffixture::Write(path("nomemo.dbf"), dbffixture::Table(0x83, fields, {"          1"})));
        QVERIFY(dbffixture::Write(path("nomemo.fpt"), dbffixture::FoxProMemo(64, {"x"})));
        auto lonely = openTable(QStringLiteral("nomemo.dbf"));
        QCOMPARE(lonely->recordSet()->memoKind(), MemoKind::None);
        QCOMPARE(ErrorOf([&] { lonely->value(0); }), QStringLiteral("Memo file does not exists!"));

        QVERIFY(dbffixture::Write(path("broken.dbf"),
                                  dbffixture::Table(0x83, fields, {"          1", "          5"})));
        // The memo would run from 512 to 1112, but the file ends at 900, before any end mark. The
        // second record names block 5, offset 2560, which lies past the end altogether.
        QVERIFY(dbffixture::Write(path("broken.dbt"), dbffixture::DBaseIIIMemo({QByteArray(600, 'q')}).left(900)));
        auto broken = openTable(QStringLiteral("broken.dbf"));
        const QString corrupted = QStringLiteral("File %1 is corrupted").arg(path("broken.dbf"));
        QCOMPARE(ErrorOf([&] { broken->value(0); }), corrupted);
        QVERIFY(broken->next());
        QCOMPARE(ErrorOf([&] { broken->value(0); }), corrupted);

        // A block field holding no number names no memo: refused as dbfread refuses it, where
        // blanks and 0 are a field without a memo.
        QVERIFY(dbffixture::Write(path("garbled.dbf"), dbffixture::Table(0x83, fields, {"        x1 ", "           ", "          0"})));
        QVERIFY(dbffixture::Write(path("garbled.dbt"), dbffixture::DBaseIIIMemo({"x"})));
        auto garbled = openTable(QStringLiteral("garbled.dbf"));
        // The quoted text comes without the blanks around it.
        QCOMPARE(ErrorOf([&] { garbled->value(0); }), QStringLiteral("The text \"x1\" of the field NOTE is not a memo block."));
        QVERIFY(garbled->next());
        QVERIFY(garbled->value(0).isNull());
        QVERIFY(garbled->next());
        QVERIFY(garbled->value(0).isNull());

        QVERIFY(dbffixture::Write(path("long4.dbf"), dbffixture::Table(0x8B, fields, {"          8"})));
        QByteArray memo = dbffixture::DBaseIVMemo(64, {"abc"});
        // Four bytes into the block stands the memo's length. 100000 reaches far beyond the file,
        // so it must be checked against the file's size before the text is read.
        memo.replace(512 + 4, 4, dbffixture::LittleEndian32(100000));
        QVERIFY(dbffixture::Write(path("long4.dbt"), memo));
        auto tooLong = openTable(QStringLiteral("long4.dbf"));
        QCOMPARE(ErrorOf([&] { tooLong->value(0); }), QStringLiteral("File %1 is corrupted").arg(path("long4.dbf")));
    }

    // The lock holds within one process too: the second open fails while the first object lives.
    // The inner block then ends the first one, and a new open shows that its destructor gave the
    // file back.
    void holdsTheFileExclusively()
    {
        QVERIFY(dbffixture::Write(path("locked.dbf"), dbffixture::Table(0x83, {{"A", 'C', 2}}, {})));
        QVERIFY(dbffixture::Write(path("locked.dbt"), dbffixture::DBaseIIIMemo({})));
        {
            TRecordSet first(path("locked.dbf"));
            QVERIFY(ErrorOf([&] { TRecordSet second(path("locked.dbf")); }).startsWith(QStringLiteral("Cannot open file")));
        }
        TRecordSet again(path("locked.dbf"));
        QVERIFY(again.isOpen());
    }

    // A name gets a slash at its end, and that form appears in the messages as well. The folder is
    // looked for when connecting, not when the name is set.
    void databaseFolder()
    {
        TDBFDatabase database;
        QCOMPARE(ErrorOf([&] { database.tableNames(); }), QStringLiteral("Could not get list of tables on close database"));
        const QString missing = m_dir.filePath(QStringLiteral("target"));
        database.setDatabaseName(missing);
        QCOMPARE(database.databaseName(), missing + u'/');
        QCOMPARE(ErrorOf([&] { database.setConnected(true); }),
                 QStringLiteral("Directory %1/ does not exist").arg(missing));
        database.setCreateIfMissing(true);
        database.setConnected(true);
        QVERIFY(QFileInfo(missing).isDir());
        QCOMPARE(ErrorOf([&] { database.setDatabaseName(m_dir.path()); }),
                 QStringLiteral("Don't change database name on open database"));
        // The files are empty, so the list is built from names alone without opening a table. The
        // ending counts in either case, and the memo file is left out.
        QVERIFY(dbffixture::Write(missing + QStringLiteral("/b.dbf"), {}));
        QVERIFY(dbffixture::Write(missing + QStringLiteral("/A.DBF"), {}));
        QVERIFY(dbffixture::Write(missing + QStringLiteral("/c.dbt"), {}));
        QCOMPARE(database.tableNames(), (QStringList{QStringLiteral("A.DBF"), QStringLiteral("b.dbf")}));
        database.setConnected(false);
        TDBFDatabase nested;
        // Neither x nor y exists. Just the last level of a path is created, so the missing parent
        // makes connecting fail even with creation allowed.
        nested.setDatabaseName(m_dir.filePath(QStringLiteral("x/y")));
        nested.setCreateIfMissing(true);
        QCOMPARE(ErrorOf([&] { nested.setConnected(true); }),
                 QStringLiteral("Cannot create directory %1/").arg(m_dir.filePath(QStringLiteral("x/y"))));
    }

    // The engine adds both records to an empty table, and dbfread, which shares no code with it,
    // has to find the same values. This catches an error that writing and reading in the engine
    // might share.
    void independentReaderAgrees()
    {
        const QString python = peerreaders::DbfreadPython();
        if (python.isEmpty())
            QSKIP("python3-dbfread is not installed");
        QVERIFY(dbffixture::Write(path("cross.dbf"), dbffixture::Table(0x83, PeopleFields, {})));
        QVERIFY(dbffixture::Write(path("cross.dbt"), dbffixture::DBaseIIIMemo({})));
        {
            auto table = openTable(QStringLiteral("cross.dbf"));
            table->append();
            table->setValue(0, QStringLiteral("Щука"));
            table->setValue(1, -12.5);
            table->setValue(2, QDate(1999, 12, 31));
            table->setValue(3, true);
            // 600 letters are 600 bytes in WIN1251, more than one block, so the reader must follow
            // the memo across a block boundary.
            table->setValue(4, QString(600, u'м'));
            table->post();
            // The date and the memo of this record are left unset; the reader must see the date as
            // null.
            table->append();
            table->setValue(0, QStringLiteral("Ann"));
            table->setValue(1, 3.75);
            table->setValue(3, false);
            table->post();
        }
        QProcess reader;
        // The table carries no code page mark, so the encoding is named to the reader. Dates have
        // no JSON form, and default=str turns them into text such as 1999-12-31. Letters beyond
        // ASCII leave the script as escapes, so the console's encoding plays no part.
        const QString script = QStringLiteral(
            "import dbfread, json, sys\n"
            "rows = [dict(r) for r in dbfread.DBF(sys.argv[1], encoding='cp1251')]\n"
            "print(json.dumps(rows, default=str))\n");
        reader.start(python, {QStringLiteral("-c"), script, path("cross.dbf")});
        QVERIFY(reader.waitForFinished(30000));
        QVERIFY2(reader.exitCode() == 0, reader.readAllStandardError().constData());
        const QJsonArray rows = QJsonDocument::fromJson(reader.readAllStandardOutput()).array();
        QCOMPARE(rows.size(), 2);
        const QJsonObject first = rows.at(0).toObject();
        QCOMPARE(first.value(QStringLiteral("NAME")).toString(), QStringLiteral("Щука"));
        QCOMPARE(first.value(QStringLiteral("AMOUNT")).toDouble(), -12.5);
        QCOMPARE(first.value(QStringLiteral("BORN")).toString(), QStringLiteral("1999-12-31"));
        QCOMPARE(first.value(QStringLiteral("OK")).toBool(), true);
        QCOMPARE(first.value(QStringLiteral("NOTE")).toString(), QString(600, u'м'));
        const QJsonObject second = rows.at(1).toObject();
        QCOMPARE(second.value(QStringLiteral("NAME")).toString(), QStringLiteral("Ann"));
        QCOMPARE(second.value(QStringLiteral("AMOUNT")).toDouble(), 3.75);
        QVERIFY(second.value(QStringLiteral("BORN")).isNull());
        QCOMPARE(second.value(QStringLiteral("OK")).toBool(), false);
    }
};

// No window system is needed, just a core application. The class with Q_OBJECT is declared in this
// source file, so the moc output has to be included at its end.
QTEST_GUILESS_MAIN(TestDbfEngine)
#include "tst_dbfengine.moc"

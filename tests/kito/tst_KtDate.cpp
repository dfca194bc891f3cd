#include "kito/EditMask.h"
#include "kito/FormatFloat.h"
#include "kito/KtDate.h"

#include <QTest>

using namespace kito;

namespace {

// The locale is fixed so that month names such as "Mar" do not depend on the machine running the
// tests. Only the short date format is replaced; the time format stays the locale's until a test
// overwrites it.
DateFormatSettings english(const QString& format)
{
    return DateFormatSettings::FromLocale(QLocale(QLocale::English, QLocale::UnitedKingdom)).WithShortDateFormat(format);
}

// Types keys at the caret the way the box does: a refused key changes nothing, an accepted
// one overwrites the character at the caret, and the caret skips literals.
QString typeKeys(const EditMask& mask, const QString& keys, TValueKind kind)
{
    QString text = mask.blankText();
    int caret = 0;
    for (QChar key : keys) {
        // The bounds check has to come first: once the last position is filled the caret equals
        // the text size, and the remaining keys are dropped without asking the mask about a
        // position that does not exist.
        if (caret >= text.size() || !mask.acceptsKey(text, caret, key, kind))
            continue;
        text[caret] = key;
        caret = qMin(int(text.size()), caret + 1);
        // Steps over one literal only, which is enough for masks whose literals stand singly. In
        // "hh:mm" the second hour digit moves the caret from 1 to 2, the colon there moves it on
        // to 3.
        if (caret < text.size() && mask.isLiteral(text.at(caret)))
            ++caret;
    }
    return text;
}

} // namespace

// Qt Test finds the private slots through the meta-object and pairs each table with its test by
// name, so a test and its _data slot have to be renamed together.
class TestKtDate : public QObject {
    Q_OBJECT
private slots:
    void parseDate_data();
    void parseDate();
    void emptyDate();
    void twoDigitYearFormatsReadBack();
    void dateOrder_data();
    void dateOrder();
    void dateTimeTexts();
    void isoMoments_data();
    void isoMoments();
    void formatMaskText_data();
    void formatMaskText();
    void formatFloat_data();
    void formatFloat();
    void blankText_data();
    void blankText();
    void maskDigitLimits_data();
    void maskDigitLimits();
    void maskSelectionAndArrows();
};

void TestKtDate::parseDate_data()
{
    QTest::addColumn<QString>("format");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QDate>("expected");
    QTest::newRow("dotted") << "dd.MM.yyyy" << "05.03.2001" << QDate(2001, 3, 5);
    // The day, month and year are all required; a missing year is not filled in from the current
    // one.
    QTest::newRow("two words") << "dd.MM.yyyy" << "05.03" << QDate();
    QTest::newRow("four words") << "dd.MM.yyyy" << "05.03.2001.7" << QDate();
    QTest::newRow("year no number") << "dd.MM.yyyy" << "05.03.20x1" << QDate();
    QTest::newRow("day no number") << "dd.MM.yyyy" << "a5.03.2001" << QDate();
    // Years are taken literally: 12 is the year 12, not 2012. This is why formats with a two-digit
    // year are widened before use.
    QTest::newRow("two-digit year as written") << "dd.MM.yyyy" << "05.03.12" << QDate(12, 3, 5);
    QTest::newRow("31 February is no date") << "dd.MM.yyyy" << "31.02.2001" << QDate();
    QTest::newRow("month 13 is no date") << "dd.MM.yyyy" << "01.13.2001" << QDate();
    QTest::newRow("empty") << "dd.MM.yyyy" << "" << QDate();
    QTest::newRow("short month") << "dd-MMM-yyyy" << "05-mar-2001" << QDate(2001, 3, 5);
    QTest::newRow("unknown short month") << "dd-MMM-yyyy" << "05-xyz-2001" << QDate();
    QTest::newRow("month first") << "M/d/yyyy" << "3/5/2001" << QDate(2001, 3, 5);
    QTest::newRow("year first") << "yyyy-MM-dd" << "2001-03-05" << QDate(2001, 3, 5);
    QTest::newRow("full month name") << "d MMMM yyyy" << "5 May 2001" << QDate(2001, 5, 5);
    QTest::newRow("may is not march") << "d MMMM yyyy" << "5 may 2001" << QDate(2001, 5, 5);
    QTest::newRow("july is not june") << "d MMMM yyyy" << "5 July 2001" << QDate(2001, 7, 5);
    QTest::newRow("unique prefix") << "d MMMM yyyy" << "5 sept 2001" << QDate(2001, 9, 5);
    // A month prefix counts only if it fits a single month. "ma" fits March and May and is
    // refused, while "sept" above and "mar" below each fit one.
    QTest::newRow("ambiguous prefix") << "d MMMM yyyy" << "5 ma 2001" << QDate();
    QTest::newRow("three letters fit one") << "d MMMM yyyy" << "5 mar 2001" << QDate(2001, 3, 5);
    QTest::newRow("three letters fit two") << "d MMMM yyyy" << "5 jun 2001" << QDate(2001, 6, 5);
    QTest::newRow("unknown long month") << "d MMMM yyyy" << "5 xy 2001" << QDate();
    // The ISO form is read whatever the short date format is, so this row passes although the
    // settings expect dots and the day first.
    QTest::newRow("ISO beside dots") << "dd.MM.yyyy" << "2001-03-05" << QDate(2001, 3, 5);
    QTest::newRow("ISO beside month names") << "d MMM yyyy" << " 2001-03-05 " << QDate(2001, 3, 5);
    QTest::newRow("ISO beside month first") << "M/d/yyyy" << "2001-03-05" << QDate(2001, 3, 5);
    QTest::newRow("ISO first day") << "dd.MM.yyyy" << "0001-01-01" << QDate(1, 1, 1);
    QTest::newRow("ISO last day") << "dd.MM.yyyy" << "9999-12-31" << QDate(9999, 12, 31);
    // Valid years run from 1 to 9999. The rows around this one test both ends and the first value
    // beyond each, in ISO form and in the settings' own format.
    QTest::newRow("ISO year 0") << "dd.MM.yyyy" << "0000-12-31" << QDate();
    QTest::newRow("ISO no such day") << "dd.MM.yyyy" << "2001-02-29" << QDate();
    QTest::newRow("year past 9999") << "dd.MM.yyyy" << "01.01.10000" << QDate();
    QTest::newRow("year before 1") << "dd.MM.yyyy" << "31.12.-1" << QDate();
    QTest::newRow("signed year first") << "yyyy-MM-dd" << "-0001-12-31" << QDate();
    // A separator at the end is not forgiven, even though the text before it is a complete date.
    QTest::newRow("trailing separator") << "dd.MM.yyyy" << "05.03.2001." << QDate();
}

void TestKtDate::parseDate()
{
    QFETCH(QString, format);
    QFETCH(QString, text);
    QFETCH(QDate, expected);
    // Null dates compare equal, so one comparison covers both the accepted and the refused rows.
    QCOMPARE(ParseDate(text, english(format)), expected);
}

void TestKtDate::emptyDate()
{
    const DateFormatSettings settings = english(QStringLiteral("dd.MM.yyyy"));
    // The empty text keeps the format's separators but has two zeros for the year, although the
    // format asks for four digits.
    QCOMPARE(EmptyDateText(settings), QStringLiteral("00.00.00"));
    QVERIFY(IsEmptyDate(QStringLiteral("   "), settings));
    QVERIFY(IsEmptyDate(QStringLiteral("00.00.00"), settings));
    QVERIFY(!IsEmptyDate(QStringLiteral("01.01.2001"), settings));
    QVERIFY(!TextToDate(QStringLiteral("00.00.00"), settings).isValid());
    // The null date and the zero text stand for each other in both directions, so an empty field
    // survives being written and read again.
    QCOMPARE(DateToText(QDate(), settings), QStringLiteral("00.00.00"));
}

void TestKtDate::twoDigitYearFormatsReadBack()
{
    QCOMPARE(WidenTwoDigitYear(QStringLiteral("M/d/yy")), QStringLiteral("M/d/yyyy"));
    QCOMPARE(WidenTwoDigitYear(QStringLiteral("dd.MM.yyyy")), QStringLiteral("dd.MM.yyyy"));
    const DateFormatSettings us = DateFormatSettings::FromLocale(QLocale(QLocale::English, QLocale::UnitedStates));
    // A year written as "87" would be read back as the year 87, so the settings built from a
    // locale must already carry four year digits for the round trip below to hold.
    QVERIFY(us.ShortDateFormat.contains(QLatin1String("yyyy")));
    // Day 23 cannot be a month, so swapping day and month between writing and reading could not go
    // unnoticed.
    const QDate date(1987, 11, 23);
    QCOMPARE(ParseDate(DateToText(date, us), us), date);
}

void TestKtDate::dateOrder_data()
{
    QTest::addColumn<QString>("format");
    QTest::addColumn<int>("order");
    // The result tells which part leads: 0 for the month, 1 for the day, 2 for the year. An "e"
    // counts as a year, and a format with none of these letters falls back to 0.
    QTest::newRow("month first") << "M/d/yyyy" << 0;
    QTest::newRow("day first") << "dd.MM.yyyy" << 1;
    QTest::newRow("year first") << "yyyy-MM-dd" << 2;
    QTest::newRow("era first") << "ee/MM" << 2;
    QTest::newRow("none") << "--" << 0;
}

void TestKtDate::dateOrder()
{
    QFETCH(QString, format);
    QFETCH(int, order);
    QCOMPARE(GetDateOrder(format), order);
}

void TestKtDate::dateTimeTexts()
{
    DateFormatSettings settings = english(QStringLiteral("dd-MMM-yyyy"));
    settings.TimeFormat = QStringLiteral("HH:mm:ss");
    const QDateTime moment(QDate(2001, 3, 5), QTime(14, 7, 9));
    QCOMPARE(DateTimeToText(moment, settings), QStringLiteral("05-Mar-2001 14:07:09"));
    QCOMPARE(TextToDateTime(QStringLiteral("05-Mar-2001 14:07:09"), settings), moment);
    // A bad time spoils the whole value; the valid date before it is not returned with midnight
    // instead.
    QVERIFY(!TextToDateTime(QStringLiteral("05-Mar-2001 25:07"), settings).isValid());
    // Reading is looser than writing: the hour needs no leading zero and the seconds may be left
    // out, although the time format is "HH:mm:ss".
    QCOMPARE(ParseTime(QStringLiteral("9:30"), settings), QTime(9, 30));
    QVERIFY(!ParseTime(QStringLiteral("  "), settings).isValid());
    // A date written with blanks, as the C locale writes it, reads back with its time.
    const DateFormatSettings c = DateFormatSettings::FromLocale(QLocale::c());
    // Splitting at the first blank would cut such a date in two, so the reader has to find the
    // blank that really separates date and time.
    const QString written = DateTimeToText(moment, c);
    QCOMPARE(TextToDateTime(written, c), moment);
    // A date without a time reads as midnight of that day.
    QCOMPARE(TextToDateTime(DateToText(moment.date(), c), c), QDateTime(moment.date(), QTime(0, 0)));
}

void TestKtDate::isoMoments_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QDateTime>("expected");
    const QDate day(2001, 3, 5);
    QTest::newRow("T") << "2001-03-05T14:07:09" << QDateTime(day, QTime(14, 7, 9));
    QTest::newRow("blank") << "2001-03-05 14:07" << QDateTime(day, QTime(14, 7));
    QTest::newRow("date alone") << "2001-03-05" << QDateTime(day, QTime(0, 0));
    // The digits after the point are a fraction of a second, not a count of milliseconds: ".5" is
    // 500 ms.
    QTest::newRow("milliseconds") << "2001-03-05T14:07:09.5" << QDateTime(day, QTime(14, 7, 9, 500));
    // A fourth digit of 0 can be dropped without changing the value, so it is accepted.
    QTest::newRow("fourth digit 0") << "2001-03-05 23:59:59.9990" << QDateTime(day, QTime(23, 59, 59, 999));
    // A QTime would round it: the value is refused rather than changed.
    QTest::newRow("fourth digit kept") << "2001-03-05 23:59:59.9999" << QDateTime();
    QTest::newRow("five digits") << "2001-03-05 23:59:59.12340" << QDateTime();
    // The "T" announces a time, so one has to follow. Without the "T" the same date is accepted as
    // midnight.
    QTest::newRow("T alone") << "2001-03-05T" << QDateTime();
    QTest::newRow("no time after T") << "2001-03-05Tnoon" << QDateTime();
    QTest::newRow("last moment") << "9999-12-31T23:59:59" << QDateTime(QDate(9999, 12, 31), QTime(23, 59, 59));
    QTest::newRow("year 0") << "0000-12-31T23:59:59" << QDateTime();
}

void TestKtDate::isoMoments()
{
    QFETCH(QString, text);
    QFETCH(QDateTime, expected);
    QCOMPARE(TextToDateTime(text, english(QStringLiteral("dd-MMM-yyyy"))), expected);
}

void TestKtDate::formatMaskText_data()
{
    QTest::addColumn<QString>("mask");
    QTest::addColumn<QString>("value");
    QTest::addColumn<QString>("expected");
    QTest::newRow("no mask") << "" << "abc" << "abc";
    // A mask has up to three parts split by semicolons: the pattern, a flag and the character for
    // blanks. Flag 0 means the value comes without literals, so the dash is inserted; with flag 1,
    // as in the date row below, the value already contains them.
    QTest::newRow("literals inserted") << "000-000;0;_" << "123456" << "123-456";
    QTest::newRow("short value blanks") << "000-000;0;_" << "12" << "12_-___";
    QTest::newRow("literals kept") << "00/00/0000;1;_" << "05/03/2001" << "05/03/2001";
    QTest::newRow("upper case") << ">LLL;0" << "abc" << "ABC";
    // "<" turns letters to lower case until "<>" ends it, so only the first two letters of "ABCD"
    // change.
    QTest::newRow("lower then none") << "<LL<>LL;0" << "ABCD" << "abCD";
    // The C++ literal holds one backslash, which makes the 0 after it a literal. It uses up no
    // character of the value, so "12" fills the two positions after the dash.
    QTest::newRow("escaped placeholder") << "\\0-00;0" << "12" << "0-12";
    QTest::newRow("underscore is blank") << "00_00;0" << "1234" << "12 34";
    // A character that does not fit is used up and its position left blank, so the 3 stays in
    // third place instead of moving up.
    QTest::newRow("wrong character blank") << "000;0;*" << "1a3" << "1*3";
}

void TestKtDate::formatMaskText()
{
    QFETCH(QString, mask);
    QFETCH(QString, value);
    QFETCH(QString, expected);
    QCOMPARE(FormatMaskText(mask, value), expected);
}

void TestKtDate::formatFloat_data()
{
    QTest::addColumn<QString>("pattern");
    QTest::addColumn<double>("value");
    QTest::addColumn<QString>("expected");
    QTest::newRow("thousands") << "#,##0.00" << 1234567.891 << "1,234,567.89";
    // 2.25 is exact in binary and therefore a true tie; rounding half to even would give 2.2.
    QTest::newRow("half away") << "0.0" << 2.25 << "2.3";
    QTest::newRow("negative") << "0.0" << -2.25 << "-2.3";
    QTest::newRow("optional decimals") << "0.##" << 1.5 << "1.5";
    QTest::newRow("no leading zero") << "#.00" << 0.5 << ".50";
    QTest::newRow("minimum digits") << "000" << 7.0 << "007";
    // Sections are for positive, negative and zero values. The negative section gets the value
    // without its sign, so -5 shows as "(5)" with no minus.
    QTest::newRow("negative section") << "0;(0)" << -5.0 << "(5)";
    QTest::newRow("zero section") << "0;-0;'none'" << 0.0 << "none";
    QTest::newRow("quoted suffix") << "0 'pcs'" << 12.0 << "12 pcs";
    // The sign is dropped when rounding leaves zero, so "-0" is not shown.
    QTest::newRow("rounds to zero") << "0" << -0.2 << "0";
    QTest::newRow("no pattern") << "" << 2.5 << "2.5";
}

void TestKtDate::formatFloat()
{
    QFETCH(QString, pattern);
    QFETCH(double, value);
    QFETCH(QString, expected);
    QCOMPARE(FormatFloat(pattern, value), expected);
}

void TestKtDate::blankText_data()
{
    QTest::addColumn<QString>("mask");
    QTest::addColumn<QString>("blank");
    QTest::addColumn<int>("kind");
    // The last column tells the styles of the day-half marker apart: 0 for none, 1 for "am/pm", 2
    // for "a/p", 3 for "ampm". The marker takes two positions, or one for "a/p".
    QTest::newRow("12-hour") << "hh:mm am/pm" << "__:__ __" << 1;
    QTest::newRow("a/p") << "hh:mm a/p" << "__:__ _" << 2;
    QTest::newRow("ampm") << "hh:mm ampm" << "__:__ __" << 3;
    QTest::newRow("date") << "dd.MM.yyyy" << "__.__.____" << 0;
    QTest::newRow("digits") << "00-00" << "__-__" << 0;
}

void TestKtDate::blankText()
{
    QFETCH(QString, mask);
    QFETCH(QString, blank);
    QFETCH(int, kind);
    const EditMask editMask(mask, QLatin1Char('_'));
    QCOMPARE(editMask.blankText(), blank);
    QCOMPARE(editMask.amPmKind(), kind);
}

void TestKtDate::maskDigitLimits_data()
{
    QTest::addColumn<QString>("mask");
    QTest::addColumn<QString>("keys");
    QTest::addColumn<QString>("expected");
    // A refused key leaves the position for the next key.
    QTest::newRow("12-hour first digit") << "hh:mm am/pm" << "2105" << "10:5_ __";
    QTest::newRow("am/pm letters") << "hh:mm am/pm" << "1030xpzm" << "10:30 pm";
    // The second hour digit depends on the first: after 2 the 4 is refused and the 3 taken, giving
    // 23, and 5 and 1 become the minutes.
    QTest::newRow("24-hour after 2") << "hh:mm" << "24351" << "23:51";
    QTest::newRow("24-hour after 1") << "hh:mm" << "1959" << "19:59";
    QTest::newRow("minutes to 5") << "hh:mm" << "129" << "12:__";
    QTest::newRow("month after 1") << "MM.dd" << "192" << "12.__";
    QTest::newRow("month first digit") << "MM.dd" << "2" << "__.__";
    QTest::newRow("day after 3") << "dd.MM" << "351" << "31.__";
    // A refused first digit does not use up its position: 4 cannot start a day, so the 2 lands in
    // the first place.
    QTest::newRow("day first digit") << "dd.MM" << "42" << "2_.__";
    QTest::newRow("any digit") << "00-00" << "9a87" << "98-7_";
    QTest::newRow("letters pass at year") << "yyyy" << "2x" << "2x__";
}

void TestKtDate::maskDigitLimits()
{
    QFETCH(QString, mask);
    QFETCH(QString, keys);
    QFETCH(QString, expected);
    const EditMask editMask(mask, QLatin1Char('_'));
    // Date masks are typed with the time kind too, so the day and month limits seen here come from
    // the mask's own letters.
    QCOMPARE(typeKeys(editMask, keys, TValueKind::vkTime), expected);
}

void TestKtDate::maskSelectionAndArrows()
{
    const EditMask mask(QStringLiteral("hh:mm"), QLatin1Char('_'));
    // Clearing positions 1 to 3 leaves the colon in place, since literals are not part of what the
    // user typed.
    QCOMPARE(mask.blankSelection(QStringLiteral("12:34"), 1, 3), QStringLiteral("1_:_4"));
    QCOMPARE(mask.caretAfterRight(QStringLiteral("12:34"), 1), 3);
    QCOMPARE(mask.caretAfterLeft(QStringLiteral("12:34"), 3), 1);
    QCOMPARE(mask.caretAfterLeft(QStringLiteral("12:34"), 0), 0);
    QCOMPARE(mask.caretAfterKey(QStringLiteral("12:34"), 2), 3);
    // Position 5 is past the end of the five characters, so the caret is brought back to the last
    // one, 4.
    QCOMPARE(mask.caretAfterKey(QStringLiteral("12:34"), 5), 4);
}

// The guiless main creates only a QCoreApplication, so the tests run without a display.
QTEST_GUILESS_MAIN(TestKtDate)
#include "tst_KtDate.moc"

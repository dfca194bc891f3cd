/*
 * Checks kito's number handling in both directions: reading typed integers and floats, rounding
 * and percentages, and writing numbers, dates and times through display masks. NumberForm ties the
 * two directions together, as it holds the decimal and grouping marks that the parsers accept and
 * the masks write. The central rule is that text written by a mask reads back through the same
 * form as the same number, while text that does not fit the form is refused rather than taken for
 * another value. Most tests run over rows filled in by the matching _data slot.
 */
#include "kito/DisplayMask.h"
#include "kito/NumberUtils.h"

#include <QLocale>
#include <QTest>
#include <cmath>
#include <limits>

using namespace kito;

class TestNumberUtils : public QObject {
    Q_OBJECT
private slots:
    void isIntegerText_data();
    void isIntegerText();
    void parseInteger();
    void parseFloat_data();
    void parseFloat();
    void roundHalfAway_data();
    void roundHalfAway();
    void roundTo_data();
    void roundTo();
    void percentOfRange_data();
    void percentOfRange();
    void scaleByPercent();
    void countedTextAgreesInNumber();
    void numberMasks_data();
    void numberMasks();
    void integerMasksAreExact();
    void masksWriteWhatTheFormReads_data();
    void masksWriteWhatTheFormReads();
    void formReadsOnlyItsOwnNumbers_data();
    void formReadsOnlyItsOwnNumbers();
    void dateTimeMasks_data();
    void dateTimeMasks();
};

void TestNumberUtils::countedTextAgreesInNumber()
{
    const QString one = QStringLiteral("value was cut");
    const QString many = QStringLiteral("values were cut");
    QCOMPARE(kito::CountedText(1, one, many), QStringLiteral("1 value was cut"));
    QCOMPARE(kito::CountedText(0, one, many), QStringLiteral("0 values were cut"));
    QCOMPARE(kito::CountedText(2, one, many), QStringLiteral("2 values were cut"));
    // The singular is used for exactly 1; zero and negative counts, -1 included, take the plural.
    QCOMPARE(kito::CountedText(-1, one, many), QStringLiteral("-1 values were cut"));
}

void TestNumberUtils::isIntegerText_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("accepted");
    QTest::newRow("negative") << "-12" << true;
    QTest::newRow("leading blank") << " 12" << true;
    QTest::newRow("plain") << "12" << true;
    // This check looks at which characters stand where, not at whether a number is complete: empty
    // text passes here, although ParseInteger reports an error for it.
    QTest::newRow("empty") << "" << true;
    QTest::newRow("trailing blank") << "12 " << false;
    QTest::newRow("inner blank") << "1 2" << false;
    QTest::newRow("inner minus") << "1-2" << false;
    QTest::newRow("letter") << "x" << false;
    QTest::newRow("double minus") << "--1" << false;
    QTest::newRow("blank then minus") << " -1" << false;
    // QChar::isDigit is true for this character, so a check built on it would let it through. Only
    // the digits 0 to 9 count.
    QTest::newRow("arabic-indic digit") << QStringLiteral("1\u0662") << false;
}

void TestNumberUtils::isIntegerText()
{
    QFETCH(QString, text);
    QFETCH(bool, accepted);
    QCOMPARE(IsIntegerText(text), accepted);
}

void TestNumberUtils::parseInteger()
{
    bool error = false;
    QCOMPARE(ParseInteger(" 42", error), 42);
    QVERIFY(!error);
    QCOMPARE(ParseInteger("-5000000000", error), Q_INT64_C(-5000000000));
    QVERIFY(!error);
    // A failed parse returns 0, which is also a valid result, so callers have to look at the error
    // flag to tell the two apart.
    QCOMPARE(ParseInteger("", error), 0);
    QVERIFY(error);
    QCOMPARE(ParseInteger("-", error), 0);
    QVERIFY(error);
    // Twenty digits exceed the 64-bit range. The text is refused, not cut to the largest value.
    QCOMPARE(ParseInteger("99999999999999999999", error), 0);
    QVERIFY(error);
    // As the grid groups them: "1.000" is 1000 where the comma is the decimal mark, no number
    // where it is the point (it would be 1).
    QCOMPARE(ParseInteger("1.000", error, NumberForm(QLatin1Char(','), QLatin1Char('.'))), 1000);
    QVERIFY(!error);
    QCOMPARE(ParseInteger("1.000", error, NumberForm::c()), 0);
    QVERIFY(error);
    // The smallest value has a magnitude one greater than the largest positive qint64, so reading
    // the digits as a positive qint64 and negating afterwards would overflow.
    QCOMPARE(ParseInteger("-9,223,372,036,854,775,808", error, NumberForm::c()), std::numeric_limits<qint64>::min());
    QVERIFY(!error);
}

// The separator is the form's decimal mark; the other of "." and "," groups thousands, as the
// grid writes them: under a comma locale the point is no decimal point ("1.500" is 1500).
void TestNumberUtils::parseFloat_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QChar>("separator");
    QTest::addColumn<double>("value");
    QTest::addColumn<bool>("error");
    // With a comma as decimal mark the point groups thousands and needs three digits after it.
    // "1.5" has one, so it is an error rather than 1.5 or 15.
    QTest::newRow("point with comma locale") << "1.5" << QChar(',') << 0.0 << true;
    QTest::newRow("grouped with comma locale") << "1.500" << QChar(',') << 1500.0 << false;
    QTest::newRow("grouped with a fraction, comma locale") << "-1.234.567,25" << QChar(',') << -1234567.25 << false;
    QTest::newRow("comma with comma locale") << "1,5" << QChar(',') << 1.5 << false;
    QTest::newRow("comma with point locale") << "1,5" << QChar('.') << 0.0 << true;
    QTest::newRow("grouped with point locale") << "1,500.25" << QChar('.') << 1500.25 << false;
    QTest::newRow("groups of two") << "1,50,000" << QChar('.') << 0.0 << true;
    // Blanks are allowed around the number but not inside it, neither between digits nor before
    // the decimal mark.
    QTest::newRow("blanks around") << "  2.25 " << QChar('.') << 2.25 << false;
    QTest::newRow("blank between digits") << "1 5" << QChar('.') << 0.0 << true;
    QTest::newRow("blank before the separator") << " 2 .25" << QChar('.') << 0.0 << true;
    QTest::newRow("exponent") << "1.5e3" << QChar('.') << 1500.0 << false;
    // An exponent needs digits, may appear once and must be whole, as this row and the ones below
    // show.
    QTest::newRow("exponent last") << "1e" << QChar('.') << 0.0 << true;
    QTest::newRow("two separators") << "1.2.3" << QChar('.') << 0.0 << true;
    QTest::newRow("separator after exponent") << "1e2.5" << QChar('.') << 0.0 << true;
    QTest::newRow("two exponents") << "1e2e3" << QChar('.') << 0.0 << true;
    QTest::newRow("stray minus") << "1-2" << QChar('.') << 0.0 << true;
    QTest::newRow("empty") << "" << QChar('.') << 0.0 << true;
    // The largest double is about 1.8e308. A larger number is reported as an error instead of
    // being returned as infinity.
    QTest::newRow("overflow") << "1e999" << QChar('.') << 0.0 << true;
}

void TestNumberUtils::parseFloat()
{
    QFETCH(QString, text);
    QFETCH(QChar, separator);
    QFETCH(double, value);
    QFETCH(bool, error);
    // The flag starts as the opposite of what is expected, so the test fails if ParseFloat leaves
    // it untouched on success or on failure.
    bool failed = !error;
    // The two marks must differ, so the grouping mark is whichever of point and comma is not the
    // decimal mark.
    const NumberForm form(separator, separator == QLatin1Char(',') ? QLatin1Char('.') : QLatin1Char(','));
    QCOMPARE(ParseFloat(text, failed, form), value);
    QCOMPARE(failed, error);
}

void TestNumberUtils::roundHalfAway_data()
{
    QTest::addColumn<double>("x");
    QTest::addColumn<qint64>("rounded");
    QTest::newRow("half up") << 2.5 << qint64(3);
    // Ties move away from zero on both sides: 2.5 gives 3 and -2.5 gives -3, where adding 0.5 and
    // taking the floor would give -2.
    QTest::newRow("half down") << -2.5 << qint64(-3);
    QTest::newRow("below half") << 2.49 << qint64(2);
    QTest::newRow("past 2^31") << 3000000000.5 << Q_INT64_C(3000000001);
    QTest::newRow("past -2^31") << -3000000000.5 << Q_INT64_C(-3000000001);
    // Converting a double outside the target range to an integer is undefined in C++, so the
    // limits have to be applied before the cast. The same holds for NaN, which gives 0.
    QTest::newRow("saturates high") << 1e30 << std::numeric_limits<qint64>::max();
    QTest::newRow("saturates low") << -1e30 << std::numeric_limits<qint64>::min();
    QTest::newRow("nan") << std::numeric_limits<double>::quiet_NaN() << qint64(0);
}

void TestNumberUtils::roundHalfAway()
{
    QFETCH(double, x);
    QFETCH(qint64, rounded);
    QCOMPARE(RoundHalfAway(x), rounded);
}

void TestNumberUtils::roundTo_data()
{
    QTest::addColumn<int>("digits");
    QTest::addColumn<double>("x");
    QTest::addColumn<double>("rounded");
    // The first column counts decimals, and negative counts round to the left of the point: -2
    // means hundreds, so 1250 is 12.5 hundreds and becomes 1300.
    QTest::newRow("hundreds") << -2 << 1250.0 << 1300.0;
    QTest::newRow("one decimal") << 1 << 0.25 << 0.3;
    QTest::newRow("whole") << 0 << -7.5 << -8.0;
    QTest::newRow("hundreds past 2^31") << -2 << 5000000050.0 << 5000000100.0;
    // Scaled by 100 this is 429496729612.5, a tie far beyond 32 bits that rounds to 429496729613
    // and back to .13.
    QTest::newRow("decimals past 2^31") << 2 << 4294967296.125 << 4294967296.13;
    // Doubles this large have no fraction, so the value comes back unchanged. Passing it through a
    // 64-bit integer would cut it to about 9.2e18.
    QTest::newRow("beyond fractions") << 2 << 1e300 << 1e300;
}

void TestNumberUtils::roundTo()
{
    QFETCH(int, digits);
    QFETCH(double, x);
    QFETCH(double, rounded);
    QCOMPARE(RoundTo(digits, x), rounded);
}

void TestNumberUtils::percentOfRange_data()
{
    QTest::addColumn<qint64>("part");
    QTest::addColumn<qint64>("whole");
    QTest::addColumn<int>("percent");
    // 200 / 3 is 66.67 and the fraction is cut off. Truncating means that 100 is reached only when
    // the part is at least the whole, as the 32-bit span row shows with 99.
    QTest::newRow("two of three truncates") << qint64(2) << qint64(3) << 66;
    // An empty range gives 0 instead of a division by zero.
    QTest::newRow("empty range") << qint64(5) << qint64(0) << 0;
    // Results are kept within 0 to 100, whether the part is larger than the whole or negative.
    QTest::newRow("above whole") << qint64(7) << qint64(5) << 100;
    QTest::newRow("negative") << qint64(-1) << qint64(5) << 0;
    QTest::newRow("range of 10^9") << qint64(777777777) << qint64(1000000000) << 77;
    QTest::newRow("full 32-bit span") << Q_INT64_C(4294967294) << Q_INT64_C(4294967295) << 99;
    // Multiplying this part by 100 first would overflow 64 bits. The exact ratio is 97.8 percent,
    // which truncates to 97.
    QTest::newRow("near the 64-bit end") << Q_INT64_C(9000000000000000000)
                                         << Q_INT64_C(9200000000000000000) << 97;
}

void TestNumberUtils::percentOfRange()
{
    QFETCH(qint64, part);
    QFETCH(qint64, whole);
    QFETCH(int, percent);
    QCOMPARE(PercentOfRange(part, whole), percent);
}

void TestNumberUtils::scaleByPercent()
{
    // The percentage comes first, then the amount: half of 99 is 49.5, cut to 49.
    QCOMPARE(ScaleByPercent(50, 99), 49);
    QCOMPARE(ScaleByPercent(100, 99), 99);
    // Guards against floating-point scaling: 0.29 * 100 is slightly below 29 in a double, and
    // truncating it would give 28.
    QCOMPARE(ScaleByPercent(29, 100), 29);
    QCOMPARE(ScaleByPercent(0, 99), 0);
}

void TestNumberUtils::numberMasks_data()
{
    QTest::addColumn<QString>("mask");
    QTest::addColumn<double>("value");
    QTest::addColumn<QString>("text");
    QTest::newRow("float grid mask") << "#,###,##0.000" << 1234567.891 << "1,234,567.891";
    QTest::newRow("float mask pads decimals") << "#,###,##0.000" << 0.5 << "0.500";
    QTest::newRow("negative") << "#,###,##0.000" << -1234.5 << "-1,234.500";
    // The sign is decided after rounding: -0.001 becomes 0.00 at two decimals, so no minus is
    // written.
    QTest::newRow("negative zero after rounding") << "#,##0.00" << -0.001 << "0.00";
    QTest::newRow("optional decimals") << "0.##" << 2.5 << "2.5";
    // Grouping appears only if the mask has a comma; the number of digits alone does not cause it.
    QTest::newRow("no grouping") << "0.0" << 12345.67 << "12345.7";
    QTest::newRow("literal suffix") << "#,##0 kg" << 1500.0 << "1,500 kg";
}

void TestNumberUtils::numberMasks()
{
    QFETCH(QString, mask);
    QFETCH(double, value);
    QFETCH(QString, text);
    QCOMPARE(kito::FormatNumberMask(mask, value, NumberForm::c()), text);
}

void TestNumberUtils::integerMasksAreExact()
{
    QCOMPARE(kito::FormatIntegerMask(QStringLiteral("#,###,##0"), 4611686018427387904LL, NumberForm::c()),
             QStringLiteral("4,611,686,018,427,387,904"));
    // This value has no positive counterpart in qint64, so the sign cannot be removed by plain
    // negation before the digits are grouped.
    QCOMPARE(kito::FormatIntegerMask(QStringLiteral("#,###,##0"), std::numeric_limits<qint64>::min(), NumberForm::c()),
             QStringLiteral("-9,223,372,036,854,775,808"));
    // No form is passed here and in the next line; neither result contains a grouping or decimal
    // mark, so the expected text does not depend on one.
    QCOMPARE(kito::FormatIntegerMask(QStringLiteral("#,###,##0"), 0), QStringLiteral("0"));
    QCOMPARE(kito::FormatIntegerMask(QStringLiteral("000"), 7), QStringLiteral("007"));
}

// A mask's "," and "." are the locale's grouping and decimal marks, and the text a mask writes
// reads back through the same form as the number it shows.
void TestNumberUtils::masksWriteWhatTheFormReads_data()
{
    QTest::addColumn<QString>("locale");
    QTest::addColumn<QString>("mask");
    QTest::addColumn<double>("value");
    QTest::addColumn<QString>("text");
    QTest::newRow("C integer") << "C" << "#,###,##0" << 1000.0 << "1,000";
    QTest::newRow("de_DE integer") << "de_DE" << "#,###,##0" << 1000.0 << "1.000";
    // The text "2,750" shows why writer and reader must share a form: it is 2.75 here but would be
    // 2750 in the C form.
    QTest::newRow("de_DE float") << "de_DE" << "#,###,##0.000" << 2.75 << "2,750";
    QTest::newRow("de_DE grouped float") << "de_DE" << "#,###,##0.000" << -1234567.5 << "-1.234.567,500";
    // Grouping marks are not limited to point and comma: French uses a narrow no-break space, and
    // the Swiss row below an apostrophe together with a decimal point.
    QTest::newRow("fr_FR grouped float") << "fr_FR" << "#,###,##0.00" << 1234567.5 << QStringLiteral("1\u202F234\u202F567,50");
    QTest::newRow("de_CH grouped float") << "de_CH" << "#,##0.00" << 1234.5 << QStringLiteral("1\u2019234.50");
}

void TestNumberUtils::masksWriteWhatTheFormReads()
{
    QFETCH(QString, locale);
    QFETCH(QString, mask);
    QFETCH(double, value);
    QFETCH(QString, text);
    const NumberForm form = NumberForm::of(QLocale(locale));
    QCOMPARE(kito::FormatNumberMask(mask, value, form), text);
    const std::optional<QString> read = form.toC(text);
    // Has to precede the dereference below: QVERIFY leaves the function on failure, so an empty
    // optional is not read.
    QVERIFY(read);
    QCOMPARE(read->toDouble(), value);
    // The integer functions are compared only where the value is whole and the mask has no
    // decimals. In a mask the point is the decimal mark in every locale, so this test works for
    // the German rows as well.
    if (value == std::trunc(value) && !mask.contains(QLatin1Char('.'))) {
        QCOMPARE(kito::FormatIntegerMask(mask, qint64(value), form), text);
        // Starts as true, so a successful parse has to clear it.
        bool error = true;
        QCOMPARE(ParseInteger(text, error, form), qint64(value));
        QVERIFY(!error);
    }
    // What the form writes of a number in the C form, it reads back.
    QCOMPARE(form.toC(form.fromC(QStringLiteral("-1234.5e-7"))), QStringLiteral("-1234.5e-7"));
}

// A text that is no number in the form is refused, never read as another number.
void TestNumberUtils::formReadsOnlyItsOwnNumbers_data()
{
    QTest::addColumn<QString>("locale");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("read"); // empty: refused
    // Surrounding blanks and grouping marks are removed, leaving a plain number in C notation.
    QTest::newRow("de_DE grouped") << "de_DE" << " 1.000 " << "1000";
    QTest::newRow("de_DE decimal comma") << "de_DE" << "+0,5" << "0.5";
    // The point groups in German, and a group needs three digits, so "0.5" is refused rather than
    // read as 5.
    QTest::newRow("de_DE the C point") << "de_DE" << "0.5" << "";
    QTest::newRow("de_DE a short group") << "de_DE" << "1.00" << "";
    // The comma starts the fraction here, and grouping marks are not allowed after it.
    QTest::newRow("de_DE a group in the fraction") << "de_DE" << "1,000.5" << "";
    QTest::newRow("de_DE exponent") << "de_DE" << "-1,5e-3" << "-1.5e-3";
    QTest::newRow("C grouped") << "C" << "32,767" << "32767";
    QTest::newRow("C the German comma") << "C" << "12,34" << "";
    QTest::newRow("C a leading group mark") << "C" << ",500" << "";
    QTest::newRow("C a trailing group mark") << "C" << "500," << "";
    QTest::newRow("C no digits") << "C" << "-." << "";
    QTest::newRow("C blank inside") << "C" << "1 000" << "";
    // The locale's own mark is hard to type, so an ordinary blank or a no-break space also groups
    // where the grouping mark is a kind of space. In the C form, the row above, a blank inside the
    // number is still refused.
    QTest::newRow("fr_FR typed blank") << "fr_FR" << "1 000,5" << "1000.5";
    QTest::newRow("fr_FR no-break space") << "fr_FR" << QStringLiteral("1\u00A0000") << "1000";
    QTest::newRow("empty") << "C" << "" << "";
    QTest::newRow("infinity") << "C" << "inf" << "";
}

void TestNumberUtils::formReadsOnlyItsOwnNumbers()
{
    QFETCH(QString, locale);
    QFETCH(QString, typed);
    QFETCH(QString, read);
    const std::optional<QString> number = NumberForm::of(QLocale(locale)).toC(typed);
    // A refusal arrives as an empty optional and is turned into an empty string, to match the
    // empty cells of the table.
    QCOMPARE(number.value_or(QString()), read);
}

void TestNumberUtils::dateTimeMasks_data()
{
    QTest::addColumn<QString>("mask");
    QTest::addColumn<QString>("text");
    // "mm" has two meanings: after the hours it stands for minutes, elsewhere for the month. The
    // same letters therefore give 03 in the date and 06 in the time.
    QTest::newRow("grid date and time") << "mm/dd/yyyy hh:mm:ss" << "03/04/2026 05:06:07";
    QTest::newRow("grid date") << "mm/dd/yyyy" << "03/04/2026";
    QTest::newRow("grid time") << "hh:mm:ss" << "05:06:07";
    // Single letters write no leading zero, and "n" stands for minutes wherever it appears.
    QTest::newRow("short forms") << "d.m.yy h:n:s" << "4.3.26 5:6:7";
    QTest::newRow("minutes with nn") << "yyyy-mm-dd hh:nn:ss.zzz" << "2026-03-04 05:06:07.089";
    QTest::newRow("quoted literal") << "dd 'of' mm" << "04 of 03";
}

void TestNumberUtils::dateTimeMasks()
{
    QFETCH(QString, mask);
    QFETCH(QString, text);
    // All parts differ from one another, so a mask that mixed up day and month or month and
    // minutes would show a wrong number. The 89 milliseconds also prove the padding to "089".
    const QDateTime value(QDate(2026, 3, 4), QTime(5, 6, 7, 89));
    QCOMPARE(kito::FormatDateTimeMask(mask, value), text);
}

// The test class is declared in a source file rather than a header, so the moc output included
// below is needed for its slots to be found and linked.
QTEST_GUILESS_MAIN(TestNumberUtils)
#include "tst_NumberUtils.moc"

#include "kito/DisplayMask.h"
#include "kito/NumberUtils.h"

#include <QTest>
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
    QCOMPARE(kito::CountedText(-1, one, many), QStringLiteral("-1 values were cut"));
}

void TestNumberUtils::isIntegerText_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("accepted");
    QTest::newRow("negative") << "-12" << true;
    QTest::newRow("leading blank") << " 12" << true;
    QTest::newRow("plain") << "12" << true;
    QTest::newRow("empty") << "" << true;
    QTest::newRow("trailing blank") << "12 " << false;
    QTest::newRow("inner blank") << "1 2" << false;
    QTest::newRow("inner minus") << "1-2" << false;
    QTest::newRow("letter") << "x" << false;
    QTest::newRow("double minus") << "--1" << false;
    QTest::newRow("blank then minus") << " -1" << false;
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
    QCOMPARE(ParseInteger("", error), 0);
    QVERIFY(error);
    QCOMPARE(ParseInteger("-", error), 0);
    QVERIFY(error);
    QCOMPARE(ParseInteger("99999999999999999999", error), 0);
    QVERIFY(error);
}

void TestNumberUtils::parseFloat_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QChar>("separator");
    QTest::addColumn<double>("value");
    QTest::addColumn<bool>("error");
    QTest::newRow("point with comma locale") << "1.5" << QChar(',') << 1.5 << false;
    QTest::newRow("comma with comma locale") << "1,5" << QChar(',') << 1.5 << false;
    QTest::newRow("comma with point locale") << "1,5" << QChar('.') << 0.0 << true;
    QTest::newRow("blanks around") << "  2.25 " << QChar('.') << 2.25 << false;
    QTest::newRow("blank between digits") << "1 5" << QChar('.') << 0.0 << true;
    QTest::newRow("blank before the separator") << " 2 .25" << QChar('.') << 0.0 << true;
    QTest::newRow("exponent") << "1.5e3" << QChar('.') << 1500.0 << false;
    QTest::newRow("exponent last") << "1e" << QChar('.') << 0.0 << true;
    QTest::newRow("two separators") << "1.2.3" << QChar('.') << 0.0 << true;
    QTest::newRow("separator after exponent") << "1e2.5" << QChar('.') << 0.0 << true;
    QTest::newRow("two exponents") << "1e2e3" << QChar('.') << 0.0 << true;
    QTest::newRow("stray minus") << "1-2" << QChar('.') << 0.0 << true;
    QTest::newRow("empty") << "" << QChar('.') << 0.0 << true;
    QTest::newRow("overflow") << "1e999" << QChar('.') << 0.0 << true;
}

void TestNumberUtils::parseFloat()
{
    QFETCH(QString, text);
    QFETCH(QChar, separator);
    QFETCH(double, value);
    QFETCH(bool, error);
    bool failed = !error;
    QCOMPARE(ParseFloat(text, failed, separator), value);
    QCOMPARE(failed, error);
}

void TestNumberUtils::roundHalfAway_data()
{
    QTest::addColumn<double>("x");
    QTest::addColumn<qint64>("rounded");
    QTest::newRow("half up") << 2.5 << qint64(3);
    QTest::newRow("half down") << -2.5 << qint64(-3);
    QTest::newRow("below half") << 2.49 << qint64(2);
    QTest::newRow("past 2^31") << 3000000000.5 << Q_INT64_C(3000000001);
    QTest::newRow("past -2^31") << -3000000000.5 << Q_INT64_C(-3000000001);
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
    QTest::newRow("hundreds") << -2 << 1250.0 << 1300.0;
    QTest::newRow("one decimal") << 1 << 0.25 << 0.3;
    QTest::newRow("whole") << 0 << -7.5 << -8.0;
    QTest::newRow("hundreds past 2^31") << -2 << 5000000050.0 << 5000000100.0;
    QTest::newRow("decimals past 2^31") << 2 << 4294967296.125 << 4294967296.13;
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
    QTest::newRow("two of three truncates") << qint64(2) << qint64(3) << 66;
    QTest::newRow("empty range") << qint64(5) << qint64(0) << 0;
    QTest::newRow("above whole") << qint64(7) << qint64(5) << 100;
    QTest::newRow("negative") << qint64(-1) << qint64(5) << 0;
    QTest::newRow("range of 10^9") << qint64(777777777) << qint64(1000000000) << 77;
    QTest::newRow("full 32-bit span") << Q_INT64_C(4294967294) << Q_INT64_C(4294967295) << 99;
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
    QCOMPARE(ScaleByPercent(50, 99), 49);
    QCOMPARE(ScaleByPercent(100, 99), 99);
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
    QTest::newRow("negative zero after rounding") << "#,##0.00" << -0.001 << "0.00";
    QTest::newRow("optional decimals") << "0.##" << 2.5 << "2.5";
    QTest::newRow("no grouping") << "0.0" << 12345.67 << "12345.7";
    QTest::newRow("literal suffix") << "#,##0 kg" << 1500.0 << "1,500 kg";
}

void TestNumberUtils::numberMasks()
{
    QFETCH(QString, mask);
    QFETCH(double, value);
    QFETCH(QString, text);
    QCOMPARE(kito::FormatNumberMask(mask, value), text);
}

void TestNumberUtils::integerMasksAreExact()
{
    QCOMPARE(kito::FormatIntegerMask(QStringLiteral("#,###,##0"), 4611686018427387904LL),
             QStringLiteral("4,611,686,018,427,387,904"));
    QCOMPARE(kito::FormatIntegerMask(QStringLiteral("#,###,##0"), std::numeric_limits<qint64>::min()),
             QStringLiteral("-9,223,372,036,854,775,808"));
    QCOMPARE(kito::FormatIntegerMask(QStringLiteral("#,###,##0"), 0), QStringLiteral("0"));
    QCOMPARE(kito::FormatIntegerMask(QStringLiteral("000"), 7), QStringLiteral("007"));
}

void TestNumberUtils::dateTimeMasks_data()
{
    QTest::addColumn<QString>("mask");
    QTest::addColumn<QString>("text");
    QTest::newRow("grid date and time") << "mm/dd/yyyy hh:mm:ss" << "03/04/2026 05:06:07";
    QTest::newRow("grid date") << "mm/dd/yyyy" << "03/04/2026";
    QTest::newRow("grid time") << "hh:mm:ss" << "05:06:07";
    QTest::newRow("short forms") << "d.m.yy h:n:s" << "4.3.26 5:6:7";
    QTest::newRow("minutes with nn") << "yyyy-mm-dd hh:nn:ss.zzz" << "2026-03-04 05:06:07.089";
    QTest::newRow("quoted literal") << "dd 'of' mm" << "04 of 03";
}

void TestNumberUtils::dateTimeMasks()
{
    QFETCH(QString, mask);
    QFETCH(QString, text);
    const QDateTime value(QDate(2026, 3, 4), QTime(5, 6, 7, 89));
    QCOMPARE(kito::FormatDateTimeMask(mask, value), text);
}

QTEST_GUILESS_MAIN(TestNumberUtils)
#include "tst_NumberUtils.moc"

/*
 * Tests a gauge widget through the numbers and texts it reports and through the pixels it draws,
 * read from grabbed images. Bar tests first strip the gauge to red on blue with makePlainBar and
 * then measure it with filledColumns, since a bevel or text would disturb the pixels sampled. The
 * later picture tests compare two grabs of the same gauge instead of a stored image, so they don't
 * depend on fonts or style.
 */
#include "kito/ui/TkitoGauge.h"

#include "support/WidgetSnapshot.h"

#include <QApplication>
#include <QTest>

using namespace kito;

namespace {

// A plain horizontal bar: no bevels and no text, so every pixel is bar or background.
void makePlainBar(TkitoGauge& gauge, int width)
{
    gauge.resize(width, 18);
    gauge.SetProgressBevel(TBevelShape::bshNone);
    gauge.SetShowText(false);
    gauge.SetForeColor(Qt::red);
    gauge.SetBackColor(Qt::blue);
}

// Samples row 9, the middle of the 18 pixel height, and counts red from the left edge. The rest
// must be blue; otherwise the result is -1, which matches no expected width.
int filledColumns(TkitoGauge& gauge)
{
    const QImage image = gauge.grab().toImage();
    int filled = 0;
    while (filled < image.width() && QColor(image.pixel(filled, 9)) == QColor(Qt::red))
        ++filled;
    for (int x = filled; x < image.width(); ++x) {
        if (QColor(image.pixel(x, 9)) != QColor(Qt::blue))
            return -1;  // neither bar nor background: a wrong picture
    }
    return filled;
}

} // namespace

class TestGauge : public QObject {
    Q_OBJECT
private slots:
    void percentages_data();
    void percentages();
    void progressOutsideRangeIgnored();
    void barFillsTruncatedWidth_data();
    void barFillsTruncatedWidth();
    void resizeRebuildsPicture();
    void textShownOverBar();
    void everyKindPaints();
};

void TestGauge::percentages_data()
{
    QTest::addColumn<int>("min");
    QTest::addColumn<int>("max");
    QTest::addColumn<int>("progress");
    QTest::addColumn<int>("percent");
    // 2 * 100 / 3 is 66.67, and the fraction is cut off, not rounded.
    QTest::newRow("two of three") << 0 << 3 << 2 << 66;
    // Minimum and maximum are equal, so a plain division would be by zero.
    QTest::newRow("empty range") << 5 << 5 << 5 << 0;
    QTest::newRow("range of 10^9") << 0 << 1000000000 << 777777777 << 77;
    // The span is 4000000000, more than an int holds, and 3000000000 of it is done, which gives
    // 75.
    QTest::newRow("whole 32-bit range") << -2000000000 << 2000000000 << 1000000000 << 75;
    QTest::newRow("full") << 10 << 20 << 20 << 100;
}

void TestGauge::percentages()
{
    QFETCH(int, min);
    QFETCH(int, max);
    QFETCH(int, progress);
    QFETCH(int, percent);
    TkitoGauge gauge;
    gauge.Start(min, max, "Tables");
    gauge.SetProgress(progress);
    QCOMPARE(gauge.PercentDone(), percent);
}

void TestGauge::progressOutsideRangeIgnored()
{
    TkitoGauge gauge;
    // A gauge on which nothing has been set reports -1, not 0.
    QCOMPARE(gauge.PercentDone(), -1);
    gauge.SetMaxValue(5);
    gauge.SetProgress(4);
    QCOMPARE(gauge.PercentDone(), 80);
    // 6 is above the maximum of 5, and the value is dropped, not clamped. The same goes for adding
    // 2 to 4 below, while adding 1 reaches 5 and 100 %.
    gauge.SetProgress(6);
    QCOMPARE(gauge.Progress(), 4);
    gauge.AddProgress(2);
    QCOMPARE(gauge.Progress(), 4);
    QCOMPARE(gauge.PercentDone(), 80);
    gauge.AddProgress(1);
    QCOMPARE(gauge.PercentDone(), 100);
    gauge.AddProgress(qint64(1) << 40);  // far beyond 32 bits: ignored, no wrap-around
    QCOMPARE(gauge.Progress(), 5);
}

void TestGauge::barFillsTruncatedWidth_data()
{
    QTest::addColumn<int>("width");
    QTest::addColumn<int>("progress");
    QTest::addColumn<int>("filled");
    // 99 * 50 / 100 is 49.5, so 49 columns are filled.
    QTest::newRow("half of 99 truncates") << 99 << 50 << 49;
    QTest::newRow("full width") << 99 << 100 << 99;
    QTest::newRow("nothing") << 99 << 0 << 0;
    // In floating point 0.29 * 100 comes out just below 29 and would truncate to 28.
    QTest::newRow("29 of 100") << 100 << 29 << 29;
}

void TestGauge::barFillsTruncatedWidth()
{
    QFETCH(int, width);
    QFETCH(int, progress);
    QFETCH(int, filled);
    TkitoGauge gauge;
    makePlainBar(gauge, width);
    gauge.SetProgress(1);  // moves away from 0 so that the next value is a change
    gauge.SetProgress(progress);
    QCOMPARE(filledColumns(gauge), filled);
}

void TestGauge::resizeRebuildsPicture()
{
    TkitoGauge gauge;
    makePlainBar(gauge, 40);
    gauge.SetProgress(50);
    QCOMPARE(filledColumns(gauge), 20);
    gauge.resize(80, 18);
    QCOMPARE(filledColumns(gauge), 40);
}

void TestGauge::textShownOverBar()
{
    TkitoGauge gauge;
    makePlainBar(gauge, 120);
    gauge.SetCaption("Tables");
    gauge.SetShowPercentSymbol(true);
    QCOMPARE(gauge.DisplayText(), QString());  // nothing at 0 %
    gauge.SetProgress(40);
    QCOMPARE(gauge.DisplayText(), "Tables 40%");
    gauge.SetShowPercentSymbol(false);
    QCOMPARE(gauge.DisplayText(), "Tables");
    gauge.SetKind(TGaugeKind::gkModernPie);
    // This kind shows the percentage without the caption, even with the percent symbol switched
    // off.
    QCOMPARE(gauge.DisplayText(), "40%");
    gauge.SetKind(TGaugeKind::gkHorizontalBar);

    const QImage plain = gauge.grab().toImage();
    gauge.SetShowText(true);
    const QImage withText = gauge.grab().toImage();
    testsupport::saveWidgetPng(&gauge, "gauge-text");
    int inverted = 0;
    int other = 0;
    for (int y = 0; y < plain.height(); ++y) {
        for (int x = 0; x < plain.width(); ++x) {
            const QRgb before = plain.pixel(x, y) & 0xFFFFFF;
            const QRgb after = withText.pixel(x, y) & 0xFFFFFF;
            // Text is drawn by inverting what lies under it: red FF0000 turns into 00FFFF. The
            // mask leaves out alpha. A blended edge pixel would count as other, which must stay 0.
            if (after == (before ^ 0xFFFFFF))
                ++inverted;
            else if (after != before)
                ++other;
        }
    }
    QVERIFY(inverted > 10);
    QCOMPARE(other, 0);
}

// Checks only that progress 0 and 60 give different pictures; the number in a failure message is
// the kind's enum value.
void TestGauge::everyKindPaints()
{
    for (TGaugeKind kind : {TGaugeKind::gkText, TGaugeKind::gkVerticalBar, TGaugeKind::gkPie,
                            TGaugeKind::gkModernPie, TGaugeKind::gkNeedle}) {
        TkitoGauge gauge;
        gauge.resize(60, 60);
        gauge.SetKind(kind);
        gauge.SetBevel(TBevelShape::bshFrame);
        gauge.SetBevelMargin(2);
        gauge.SetCaption("Views");
        gauge.SetForeColor(Qt::red);
        gauge.SetProgress(0);
        const QImage empty = gauge.grab().toImage();
        gauge.SetProgress(60);
        const QImage partly = gauge.grab().toImage();
        testsupport::saveWidgetPng(&gauge, QStringLiteral("gauge-kind-%1").arg(int(kind)));
        QVERIFY2(empty != partly, qPrintable(QString::number(int(kind))));
    }
}

QTEST_MAIN(TestGauge)
#include "tst_TkitoGauge.moc"

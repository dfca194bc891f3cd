/*
 * Checks rectangle centring and measuring, the ordering of a colour pair, and colour sampling
 * between pixels. The sampling cases are a table: Qt Test runs sampleColor once for each row that
 * sampleColor_data adds, and the columns are fetched by name.
 */
#include "kito/DrawingGeometry.h"

#include <QTest>
#include <array>

using namespace kito;

class TestDrawingGeometry : public QObject {
    Q_OBJECT
private slots:
    void centring();
    void selectColors();
    void sampleColor_data();
    void sampleColor();
};

void TestDrawingGeometry::centring()
{
    QCOMPARE(CenterVert(QRect(0, 0, 20, 10), 3), 3);
    QCOMPARE(CenterVert(QRect(0, 5, 20, 10), 4), 8);
    QCOMPARE(CenterHorz(QRect(2, 0, 9, 10), 4), 4);
    // An item wider than its rectangle starts before it, and the half is rounded towards zero: (3
    // - 10) / 2 gives -3, not -4.
    QCOMPARE(CenterHorz(QRect(0, 0, 3, 10), 10), -3);
    // Both corners belong to the rectangle, so the width is 11 - 2 + 1 = 10.
    QCOMPARE(WidthOf(QRect(QPoint(2, 3), QPoint(11, 7))), 10);
    QCOMPARE(HeightOf(QRect(2, 3, 10, 5)), 5);
}

void TestDrawingGeometry::selectColors()
{
    int first = 0;
    int second = 0;
    // Selector 0 hands out the pair swapped, 1 in the given order.
    SelectColors(0, first, second, 1, 2);
    QCOMPARE(first, 2);
    QCOMPARE(second, 1);
    SelectColors(1, first, second, 1, 2);
    QCOMPARE(first, 1);
    QCOMPARE(second, 2);
}

namespace {

// A 2 x 2 block at (10, 20): black, white / red (0xFF0000), blue (0x0000FF).
const std::array<quint32, 4> Block{0x000000, 0xFFFFFF, 0xFF0000, 0x0000FF};
const QRect BlockRect(10, 20, 2, 2);

} // namespace

void TestDrawingGeometry::sampleColor_data()
{
    QTest::addColumn<double>("x");
    QTest::addColumn<double>("y");
    QTest::addColumn<quint32>("color");
    QTest::newRow("first pixel exactly") << 10.0 << 20.0 << quint32(0x000000);
    QTest::newRow("second column exactly") << 11.0 << 20.0 << quint32(0xFFFFFF);
    QTest::newRow("last pixel exactly") << 11.0 << 21.0 << quint32(0x0000FF);
    QTest::newRow("halfway black to white") << 10.5 << 20.0 << quint32(0x808080);
    QTest::newRow("halfway black to red") << 10.0 << 20.5 << quint32(0x800000);
    // Each channel is averaged by itself: red and blue are 510 / 4 = 127.5, rounded to 0x80, green
    // is 255 / 4 = 63.75, rounded to 0x40.
    QTest::newRow("centre of all four") << 10.5 << 20.5 << quint32(0x804080 | 0x000000);
    // Column 11 is still inside; its missing right neighbour is replaced by column 11 itself.
    QTest::newRow("past the last column clamps") << 11.5 << 20.0 << quint32(0xFFFFFF);
    QTest::newRow("left of the block") << 9.5 << 20.0 << quint32(0);
    QTest::newRow("negative fraction outside") << -0.5 << 20.0 << quint32(0);
    QTest::newRow("below the block") << 10.0 << 22.0 << quint32(0);
}

void TestDrawingGeometry::sampleColor()
{
    QFETCH(double, x);
    QFETCH(double, y);
    QFETCH(quint32, color);
    QCOMPARE(QString::number(SampleColor(Block, BlockRect, x, y), 16),
             QString::number(color, 16));
}

QTEST_GUILESS_MAIN(TestDrawingGeometry)
#include "tst_DrawingGeometry.moc"

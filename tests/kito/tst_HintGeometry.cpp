/*
 * Checks the pure geometry behind hint windows, with plain numbers in place of a screen, font or
 * mouse. CalcHintRect turns a text size and style into a layout, and PlaceHint puts a window of
 * such a size near the mouse and inside the screen. HintQuadrant then tells on which side of the
 * mouse the window ended up, and that number steers PlaceBalloonBody and BalloonTail, which must
 * run in this order because the tail is built on the moved body. SlideStepRect stands apart and
 * gives the text position during a slide-in.
 */
#include "kito/HintGeometry.h"

#include <QtTest>

using namespace kito;

class HintGeometryTest : public QObject {
    Q_OBJECT
private slots:
    void calcHintRect_data()
    {
        // The enums travel as int, a type QTest can store and print without registration, and are
        // cast back in the test.
        QTest::addColumn<int>("shape");
        QTest::addColumn<int>("shadow");
        QTest::addColumn<bool>("balloon");
        QTest::addColumn<int>("align");
        QTest::addColumn<QSize>("window");
        QTest::addColumn<QRect>("body");
        QTest::addColumn<QRect>("text");
        // The text measures 100 × 14.
        QTest::newRow("rectangle") << int(THintShape::Rectangle) << 0 << false << int(THintTextAlign::Left)
                                   << QSize(108, 18) << QRect(0, 0, 108, 18) << QRect(1, 1, 106, 16);
        // The text rectangle is 6 wider and 2 higher than the measured text. Alignment moves only
        // its left edge, here from 1 to -3; body and window keep their size.
        QTest::newRow("right alignment measures 4 further left")
            << int(THintShape::Rectangle) << 0 << false << int(THintTextAlign::Right) << QSize(108, 18)
            << QRect(0, 0, 108, 18) << QRect(-3, 1, 106, 16);
        QTest::newRow("centring 1 further left") << int(THintShape::Rectangle) << 0 << false
                                                 << int(THintTextAlign::Center) << QSize(108, 18)
                                                 << QRect(0, 0, 108, 18) << QRect(0, 1, 106, 16);
        // The margin around the text rectangle is 2 per side here instead of 1: 106 + 4 = 110 and
        // 16 + 4 = 20.
        QTest::newRow("rounded") << int(THintShape::RoundRect) << 0 << false << int(THintTextAlign::Left)
                                 << QSize(110, 20) << QRect(0, 0, 110, 20) << QRect(2, 2, 106, 16);
        // The text rectangle sits centred: (164 - 106) / 2 = 29 and (24 - 16) / 2 = 4.
        QTest::newRow("ellipse through the corners") << int(THintShape::Ellipse) << 0 << false
                                                     << int(THintTextAlign::Left) << QSize(164, 24)
                                                     << QRect(0, 0, 164, 24) << QRect(29, 4, 106, 16);
        // The window grows by shadow and tail while the body stays the same: 108 + 4 + 6 = 118
        // wide and 18 + 4 + 14 = 36 high.
        QTest::newRow("shadow and balloon") << int(THintShape::Rectangle) << 4 << true << int(THintTextAlign::Left)
                                            << QSize(118, 36) << QRect(0, 0, 108, 18) << QRect(1, 1, 106, 16);
    }
    void calcHintRect()
    {
        QFETCH(int, shape);
        QFETCH(int, shadow);
        QFETCH(bool, balloon);
        QFETCH(int, align);
        QFETCH(QSize, window);
        QFETCH(QRect, body);
        QFETCH(QRect, text);
        const THintStyle style{.shape = THintShape(shape), .shadowSize = shadow, .balloon = balloon,
                               .alignment = THintTextAlign(align)};
        const THintLayout layout = CalcHintRect(QSize(100, 14), style);
        QCOMPARE(layout.windowSize, window);
        QCOMPARE(layout.body, body);
        QCOMPARE(layout.text, text);
        QCOMPARE(layout.cornerSize, 6);
        QCOMPARE(layout.tailHeight, balloon ? 14 : 0);
        QCOMPARE(layout.tailOffset, balloon ? 6 : 0);
    }

    void placementNearScreenEdges_data()
    {
        // Quadrants give the hint's place as seen from the mouse: 0 above right, 1 above left, 2
        // below right, 3 below left. A hint that spans the mouse's x, as in the wide row, counts
        // as right.
        QTest::addColumn<QSize>("size");
        QTest::addColumn<QPoint>("requested");
        QTest::addColumn<QPoint>("mouse");
        QTest::addColumn<bool>("balloon");
        QTest::addColumn<QPoint>("placed");
        QTest::addColumn<int>("quadrant");
        // The screen is 800 × 600.
        QTest::newRow("free") << QSize(108, 18) << QPoint(100, 100) << QPoint(100, 80) << false << QPoint(100, 102) << 2;
        // 750 + 108 passes the right edge at 800, so x becomes 750 - 108 - 3 = 639. The y is the
        // requested one plus 2.
        QTest::newRow("right edge: left of the mouse")
            << QSize(108, 18) << QPoint(750, 300) << QPoint(750, 280) << false << QPoint(639, 302) << 3;
        QTest::newRow("bottom edge, mouse above the hint")
            << QSize(108, 18) << QPoint(100, 590) << QPoint(100, 570) << false << QPoint(100, 582) << 2;
        // Pushing the hint up to 600 - 18 = 582 would cover the mouse at 590, so it goes above:
        // 590 - 18 - 3 = 569. In the row before, the mouse at 570 stays clear of 582.
        QTest::newRow("bottom edge: above the mouse")
            << QSize(108, 18) << QPoint(100, 595) << QPoint(100, 590) << false << QPoint(100, 569) << 0;
        // Left of the mouse would be 400 - 700 - 3 = -303, which is held at 0.
        QTest::newRow("too wide for either side stays on the screen")
            << QSize(700, 18) << QPoint(400, 100) << QPoint(400, 80) << false << QPoint(0, 102) << 2;
        QTest::newRow("too tall for either side stays on the screen")
            << QSize(100, 590) << QPoint(10, 300) << QPoint(10, 300) << false << QPoint(10, 0) << 2;
        // A balloon starts from the mouse, not from the requested point: x = 200 + 1 and y = 150 -
        // 36 - 3 = 111.
        QTest::newRow("balloon above right of the mouse")
            << QSize(118, 36) << QPoint(100, 100) << QPoint(200, 150) << true << QPoint(201, 111) << 0;
        // Above the mouse y would be 20 - 36 - 3 = -19, so the requested y plus 2 is used instead.
        QTest::newRow("balloon without room above")
            << QSize(118, 36) << QPoint(100, 100) << QPoint(200, 20) << true << QPoint(201, 102) << 2;
    }
    void placementNearScreenEdges()
    {
        QFETCH(QSize, size);
        QFETCH(QPoint, requested);
        QFETCH(QPoint, mouse);
        QFETCH(bool, balloon);
        QFETCH(QPoint, placed);
        QFETCH(int, quadrant);
        const QPoint at = PlaceHint(size, requested, mouse, QSize(800, 600), balloon);
        QCOMPARE(at, placed);
        QCOMPARE(HintQuadrant(QRect(at, size), mouse), quadrant);
    }

    void balloonBelowRightStartsATailLower()
    {
        THintLayout layout = CalcHintRect(QSize(100, 14), THintStyle{.balloon = true});
        // Below the mouse the tail needs the room at the top left, so body and text both shift by
        // the tail's offset of 6 and height of 14.
        PlaceBalloonBody(layout, 2);
        QCOMPARE(layout.body, QRect(6, 14, 108, 18));
        QCOMPARE(layout.text, QRect(7, 15, 106, 16));
        const auto tail = BalloonTail(layout, 2, 0);
        QCOMPARE(tail[0], QPoint(0, 0)); // the window's top-left corner points at the mouse
        QCOMPARE(tail[1], QPoint(9, 15));
        QCOMPARE(tail[2], QPoint(23, 15));
        THintLayout above = CalcHintRect(QSize(100, 14), THintStyle{.balloon = true});
        PlaceBalloonBody(above, 1);
        QCOMPARE(above.text, QRect(1, 1, 106, 16));
        const auto left = BalloonTail(above, 1, 0);
        // In quadrant 1 the body stays at the origin and the tail is mirrored. Its tip is the
        // window's bottom-right corner, 108 + 6 and 18 + 14.
        QCOMPARE(left[0], QPoint(114, 32));
        QCOMPARE(left[1], QPoint(105, 17));
    }

    void slideSteps()
    {
        const QRect text(1, 1, 106, 16);
        // The shift is the size less the part already shown, in whole pixels: 106 * 1 / 100 = 1,
        // so x = 1 - 106 + 1 = -104. Vertically, step 50 gives 1 - 16 + 8 = -7.
        QCOMPARE(SlideStepRect(text, 1, 100, true), QRect(-104, 1, 106, 16));
        QCOMPARE(SlideStepRect(text, 100, 100, true), text);
        QCOMPARE(SlideStepRect(text, 50, 100, false), QRect(1, -7, 106, 16));
        QCOMPARE(SlideStepRect(text, 1, 0, true), text); // steps below 1 act as 1
        QCOMPARE(SlideStepRect(text, 1, -5, false), text);
    }
};

QTEST_GUILESS_MAIN(HintGeometryTest)
#include "tst_HintGeometry.moc"

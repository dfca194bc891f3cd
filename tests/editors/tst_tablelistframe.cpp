// The lists of the table editor's pages (constraints, indices): the selected row stays readable,
// plain and with striped rows.
#include "editors/ui/TTableListFrame.h"

#include <QApplication>
#include <QImage>
#include <QTreeWidget>
#include <QtTest>
#include <map>

namespace {

// Gives the tests a list frame without a database: rows go straight into List() through fill, and
// editSelected does nothing, so only the painting of the rows is exercised.
class ListFrame : public editors::TTableListFrame {
public:
    ListFrame() : TTableListFrame(1, nullptr) {}
    void fill(const QStringList& rows)
    {
        for (const QString& row : rows)
            new QTreeWidgetItem(List(), {row, QStringLiteral("UNIQUE")});
    }

protected:
    void editSelected() override {}
};

// Pixels inside the row (borders left out) that stand out from the row's own background.
int textPixels(const QImage& image, QRect row)
{
    // A row 20 pixels high keeps its 14 inner lines, so a focus or grid line at the edge is not
    // counted as text.
    row = row.adjusted(4, 3, -4, -3);
    std::map<QRgb, int> counts;
    for (int y = row.top(); y <= row.bottom(); ++y)
        for (int x = row.left(); x <= row.right(); ++x)
            ++counts[image.pixel(x, y)];
    QRgb background = 0;
    int most = -1;
    // The commonest colour is taken as the background, which holds as long as the glyphs cover
    // less of the row than the ground does. On a tie the lower QRgb value stays, since only a
    // larger count replaces it.
    for (const auto& [colour, count] : counts)
        if (count > most)
            std::tie(background, most) = std::pair{colour, count};
    const QColor ground(background);
    int standing = 0;
    for (int y = row.top(); y <= row.bottom(); ++y) {
        for (int x = row.left(); x <= row.right(); ++x) {
            const QColor c(image.pixel(x, y));
            const int distance = std::abs(c.red() - ground.red()) + std::abs(c.green() - ground.green())
                                 + std::abs(c.blue() - ground.blue());
            // The distance sums the three channel differences. On a white ground, grey 200 gives
            // 165 and counts, while grey 210 gives 135 and does not, so faint smoothed edges are
            // left out.
            standing += distance > 150 ? 1 : 0;
        }
    }
    return standing;
}

} // namespace

class TableListFrameTest : public QObject {
    Q_OBJECT
private slots:
    void selectedRowIsReadable_data();
    void selectedRowIsReadable();
};

void TableListFrameTest::selectedRowIsReadable_data()
{
    QTest::addColumn<bool>("striped");
    QTest::addColumn<int>("row");
    QTest::newRow("plain, first row") << false << 0;
    QTest::newRow("striped, first row") << true << 0;
    QTest::newRow("striped, second row") << true << 1;
}

void TableListFrameTest::selectedRowIsReadable()
{
    QFETCH(bool, striped);
    QFETCH(int, row);
    ListFrame frame;
    frame.resize(500, 200);
    frame.List()->setColumnCount(2);
    frame.List()->setAlternatingRowColors(striped);
    // The data rows select only row 0 or 1, so the third entry is free to serve as the unselected
    // row.
    frame.fill({QStringLiteral("PK_ORDERS_WITH_A_LONG_NAME"), QStringLiteral("UNQ_ORDERS_CODE_AND_NUMBER"),
                QStringLiteral("FK_ORDERS_CUSTOMER")});
    frame.show();
    QVERIFY(QTest::qWaitForWindowExposed(&frame));
    frame.List()->setFocus();
    QTreeWidgetItem* item = frame.List()->topLevelItem(row);
    frame.List()->setCurrentItem(item);
    QVERIFY(item->isSelected());
    QApplication::processEvents();
    // visualItemRect answers in viewport coordinates, so the viewport is grabbed and not the whole
    // frame.
    const QImage image = frame.List()->viewport()->grab().toImage();
    const QRect rect = frame.List()->visualItemRect(item);
    QVERIFY2(textPixels(image, rect) > 40, "the selected row's text does not stand out from its background");
    // An unselected row reads as well.
    const QRect other = frame.List()->visualItemRect(frame.List()->topLevelItem(2));
    QVERIFY(textPixels(image, other) > 40);
}

QTEST_MAIN(TableListFrameTest)
#include "tst_tablelistframe.moc"

// The string grid's cells, views and column alignments.
#include "kito/KitoError.h"
#include "kito/StringGridStorage.h"

#include <QTest>

using namespace kito;

namespace {

// Runs the action and returns the message of the KitoError it throws, or an empty string when it
// throws nothing. One comparison thus checks both that a call raised and what it said; exceptions
// of other types are not caught here.
QString errorOf(const std::function<void()>& action)
{
    try {
        action();
    } catch (const KitoError& error) {
        return QString::fromStdString(error.what());
    }
    return {};
}

} // namespace

// Each test builds its own grid, so no state passes between them. The constructor takes the column
// count before the row count, and cells are addressed column first in the same way.
class StringGridStorageTest : public QObject {
    Q_OBJECT
private slots:
    void addFillsTheFirstEmptyCell()
    {
        StringGridStorage cells(3, 4);
        // Column 0 of row 1 is filled beforehand, so the first add to that row must land in column
        // 1. The returned number is the column used.
        cells.SetCell(0, 1, QStringLiteral("taken"));
        QCOMPARE(cells.AddToRow(1, QStringLiteral("a")), 1);
        QCOMPARE(cells.AddToRow(1, QString()), 2); // an empty text still takes the cell
        // The empty text was stored as one blank. That marks the cell as filled, so the next add
        // finds none of the three columns free and returns -1.
        QCOMPARE(cells.Cell(2, 1), QStringLiteral(" "));
        QCOMPARE(cells.AddToRow(1, QStringLiteral("c")), -1);
        // Adding to a column returns the row instead. In column 0, row 0 is free for x, row 1
        // holds "taken", so y goes to row 2.
        QCOMPARE(cells.AddToColumn(0, QStringLiteral("x")), 0);
        QCOMPARE(cells.AddToColumn(0, QStringLiteral("y")), 2);
        QCOMPARE(cells.Cell(0, 2), QStringLiteral("y"));
    }

    void insertAndDeleteRaise()
    {
        QCOMPARE(errorOf([] { StringGridStorage::InsertOrDelete(); }),
                 QStringLiteral("Cannot insert or delete rows from grid"));
    }

    void indexesOutsideRaise_data()
    {
        QTest::addColumn<int>("col");
        QTest::addColumn<int>("row");
        // With 3 columns and 4 rows the valid indexes are 0 to 2 and 0 to 3, so 3 and 4 are the
        // first ones past the end.
        QTest::newRow("column past the end") << 3 << 0;
        QTest::newRow("negative row") << 0 << -1;
        QTest::newRow("row past the end") << 0 << 4;
    }
    void indexesOutsideRaise()
    {
        QFETCH(int, col);
        QFETCH(int, row);
        StringGridStorage cells(3, 4);
        // The value read is dropped on purpose; what counts is that reading and writing raise the
        // same error.
        QCOMPARE(errorOf([&] { cells.Cell(col, row); }), QStringLiteral("Grid index out of range"));
        QCOMPARE(errorOf([&] { cells.SetCell(col, row, QStringLiteral("x")); }), QStringLiteral("Grid index out of range"));
    }

    void alignmentIndexesOutsideRaise()
    {
        StringGridStorage cells(2, 2);
        QCOMPARE(errorOf([&] { cells.ColAlign(2); }), QStringLiteral("Grid index out of range"));
        QCOMPARE(errorOf([&] { cells.SetColAlign(-1, TGridColAlign::Right); }), QStringLiteral("Grid index out of range"));
    }

    void objectsNeedAnItem()
    {
        StringGridStorage cells(2, 2);
        // An object can be attached only to a cell that has an item, and a fresh cell has none.
        QCOMPARE(errorOf([&] { cells.SetObject(1, 1, 42); }), QStringLiteral("PutObject to undefined item"));
        cells.SetObject(1, 1, QVariant()); // clearing nothing is no error
        // Setting a text creates the item, even when the text is empty, and from then on the
        // object is accepted.
        cells.SetCell(1, 1, QString());
        cells.SetObject(1, 1, 42);
        QCOMPARE(cells.Object(1, 1).toInt(), 42);
        // Clearing a row takes the attached objects away as well as the texts.
        cells.ClearRow(1);
        QVERIFY(!cells.Object(1, 1).isValid());
    }

    void movingAColumnCarriesCellsAndAlignment()
    {
        StringGridStorage cells(4, 2);
        for (int col = 0; col < 4; ++col)
            cells.SetCell(col, 1, QString::number(col));
        cells.SetColAlign(0, TGridColAlign::Right);
        cells.SetColAlign(3, TGridColAlign::Center);
        // The column is taken out and put back at index 2, not swapped: 0 1 2 3 becomes 1 2 0 3.
        // Its right alignment travels with it, while column 3 lies outside the move and keeps both
        // its text and its centring.
        cells.MoveColumn(0, 2);
        QCOMPARE(cells.Cell(0, 1), QStringLiteral("1"));
        QCOMPARE(cells.Cell(1, 1), QStringLiteral("2"));
        QCOMPARE(cells.Cell(2, 1), QStringLiteral("0"));
        QCOMPARE(cells.Cell(3, 1), QStringLiteral("3"));
        QCOMPARE(cells.ColAlign(2), TGridColAlign::Right);
        QCOMPARE(cells.ColAlign(0), TGridColAlign::Left);
        QCOMPARE(cells.ColAlign(3), TGridColAlign::Center);
    }

    void deletingAColumnShiftsTextsNotAlignments()
    {
        StringGridStorage cells(3, 1);
        cells.SetCell(0, 0, QStringLiteral("a"));
        cells.SetCell(1, 0, QStringLiteral("b"));
        cells.SetCell(2, 0, QStringLiteral("c"));
        cells.SetColAlign(1, TGridColAlign::Right);
        cells.SetColAlign(2, TGridColAlign::Center);
        // The texts a, b, c become a, c, but the alignments left, right, center become left,
        // right. Text c therefore moves from a centred column into a right-aligned one.
        cells.DeleteColumn(1);
        QCOMPARE(cells.ColCount(), 2);
        QCOMPARE(cells.Cell(1, 0), QStringLiteral("c"));
        QCOMPARE(cells.ColAlign(1), TGridColAlign::Right); // stays by index; the last one goes
    }

    void growingKeepsAlignments()
    {
        StringGridStorage cells(2, 2);
        cells.SetColAlign(1, TGridColAlign::Center);
        // Added columns start left-aligned and the existing ones keep their setting.
        cells.SetColCount(4);
        QCOMPARE(cells.ColAlign(1), TGridColAlign::Center);
        QCOMPARE(cells.ColAlign(3), TGridColAlign::Left);
        cells.SetCell(3, 1, QStringLiteral("edge"));
        // Shrinking discards column 3 for good, so growing back to four gives an empty cell and
        // not "edge".
        cells.SetColCount(3);
        cells.SetColCount(4);
        QCOMPARE(cells.Cell(3, 1), QString()); // dropped with its column
    }

    void movingRows()
    {
        StringGridStorage cells(1, 3);
        for (int row = 0; row < 3; ++row)
            cells.SetCell(0, row, QString::number(row));
        // The rows 0 1 2 become 2 0 1, so deleting the first row afterwards brings 0 back to the
        // top.
        cells.MoveRow(2, 0);
        QCOMPARE(cells.Cell(0, 0), QStringLiteral("2"));
        QCOMPARE(cells.Cell(0, 1), QStringLiteral("0"));
        cells.DeleteRow(0);
        QCOMPARE(cells.RowCount(), 2);
        QCOMPARE(cells.Cell(0, 0), QStringLiteral("0"));
    }
};

// The storage is plain data, so the tests run without an application object.
QTEST_APPLESS_MAIN(StringGridStorageTest)
#include "tst_StringGridStorage.moc"

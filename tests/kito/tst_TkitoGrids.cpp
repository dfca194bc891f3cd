// The library's grids on the offscreen platform: options, cell selection and editing events,
// column widths, button cells, column moves, the wheel and the string grid's colours.
#include "BoxAnswerer.h"
#include "kito/KitoError.h"
#include "kito/ui/TkitoStringGrid.h"

#include <QApplication>
#include <QLineEdit>
#include <QScrollBar>
#include <QTest>
#include <QWheelEvent>

using namespace kito;

namespace {

void clickCell(TkitoCustomGrid& grid, int col, int row, Qt::MouseButton button = Qt::LeftButton)
{
    QTest::mouseClick(grid.viewport(), button, {}, grid.CellRect(col, row).center());
}

void showGrid(TkitoCustomGrid& grid)
{
    grid.resize(400, 200);
    grid.show();
    QVERIFY(QTest::qWaitForWindowExposed(&grid));
    grid.activateWindow();
    grid.setFocus();
}

} // namespace

class GridsTest : public QObject {
    Q_OBJECT
private slots:
    void rowSelectIsNeverKept()
    {
        TkitoStringGrid grid;
        grid.SetOptions(grid.Options() | TGridOption::goRowSelect | TGridOption::goEditing);
        QVERIFY(!grid.Options().testFlag(TGridOption::goRowSelect));
        QVERIFY(grid.Options().testFlag(TGridOption::goEditing));
    }

    void refusedCellChangesNothing()
    {
        TkitoStringGrid grid;
        showGrid(grid);
        grid.OnSelectCell = [](int col, int row, bool& canSelect) { canSelect = !(col == 3 && row == 2); };
        QCOMPARE(grid.Col(), 1);
        QCOMPARE(grid.Row(), 1);
        clickCell(grid, 3, 2);
        QCOMPARE(grid.Col(), 1);
        QCOMPARE(grid.Row(), 1);
        QVERIFY(!grid.EditorMode());
        clickCell(grid, 2, 3);
        QCOMPARE(grid.Col(), 2);
        QCOMPARE(grid.Row(), 3);
        // Keys ask too.
        grid.FocusCell(3, 1);
        QTest::keyClick(&grid, Qt::Key_Down);
        QCOMPARE(grid.Row(), 1);
    }

    void fixedCellsAreNeverCurrent()
    {
        TkitoStringGrid grid;
        showGrid(grid);
        clickCell(grid, 0, 2);
        clickCell(grid, 2, 0);
        QCOMPARE(grid.Col(), 1);
        QCOMPARE(grid.Row(), 1);
        QTest::keyClick(&grid, Qt::Key_Up);
        QTest::keyClick(&grid, Qt::Key_Left);
        QCOMPARE(grid.Col(), 1);
        QCOMPARE(grid.Row(), 1);
    }

    void canEditFalseKeepsTheEditorShut()
    {
        TkitoStringGrid grid;
        grid.SetOptions(grid.Options() | TGridOption::goEditing);
        showGrid(grid);
        int asked = 0;
        grid.OnCanEdit = [&asked](int, int, bool& canEdit) {
            ++asked;
            canEdit = false;
        };
        QTest::keyClick(&grid, Qt::Key_Return);
        QTest::keyClick(&grid, Qt::Key_F2);
        QTest::keyClick(&grid, Qt::Key_A);
        QVERIFY(asked >= 3);
        QVERIFY(!grid.EditorMode());
        QVERIFY(!grid.InplaceEditor());
        QCOMPARE(grid.Cells(1, 1), QString());

        grid.OnCanEdit = {};
        QTest::keyClick(&grid, Qt::Key_F2);
        QVERIFY(grid.EditorMode());
        QVERIFY(grid.InplaceEditor());
    }

    void arrowMoveClosesTheOldCellBeforeOpeningTheNew()
    {
        TkitoStringGrid grid;
        grid.SetOptions(grid.Options() | TGridOption::goEditing);
        showGrid(grid);
        QStringList log;
        grid.OnBeforeCellEdit = [&](int col, int row) { log << QStringLiteral("before %1,%2").arg(col).arg(row); };
        grid.OnAfterCellEdit = [&](int col, int row) {
            log << QStringLiteral("after %1,%2 '%3'").arg(col).arg(row).arg(grid.Cells(col, row));
        };
        grid.ShowEditor();
        auto* editor = qobject_cast<QLineEdit*>(grid.InplaceEditor());
        QVERIFY(editor);
        editor->setText(QStringLiteral("typed"));
        QTest::keyClick(editor, Qt::Key_Down);
        QCOMPARE(grid.Row(), 2);
        // The stored text is seen by the old cell's notice.
        QCOMPARE(log, (QStringList{"before 1,1", "after 1,1 'typed'", "before 1,2"}));
        QVERIFY(grid.EditorMode());
        QCOMPARE(grid.EditedRow(), 2);
        QTest::keyClick(grid.InplaceEditor(), Qt::Key_Return); // Enter hides the editor
        QTRY_VERIFY(!grid.EditorMode());
        QVERIFY(!grid.InplaceEditor());
        QCOMPARE(log.last(), QStringLiteral("after 1,2 ''"));
    }

    void defaultColWidthFiresOnce()
    {
        TkitoStringGrid grid;
        int resized = 0;
        grid.OnColResize = [&resized] { ++resized; };
        grid.SetDefaultColWidth(80);
        QCOMPARE(resized, 1);
        QCOMPARE(grid.ColWidths(4), 80);
        QCOMPARE(grid.columnWidth(4), 80);
        grid.SetColWidths(2, 80); // unchanged
        QCOMPARE(resized, 1);
        grid.SetColWidths(2, 30);
        QCOMPARE(resized, 2);
        QVERIFY_THROWS_EXCEPTION(KitoError, grid.SetColWidths(5, 10));
    }

    void fixedButtonClickKeepsTheCurrentCell()
    {
        TkitoStringGrid grid;
        grid.SetFixedButtons(true);
        showGrid(grid);
        grid.FocusCell(2, 2);
        QList<QPoint> clicks;
        grid.OnButtonClick = [&clicks](int col, int row) { clicks << QPoint(col, row); };
        clickCell(grid, 3, 0);
        QCOMPARE(clicks, (QList<QPoint>{QPoint(3, 0)}));
        QCOMPARE(grid.Col(), 2);
        QCOMPARE(grid.Row(), 2);
        // Released elsewhere: still the pressed cell's click.
        QTest::mousePress(grid.viewport(), Qt::LeftButton, {}, grid.CellRect(0, 3).center());
        QVERIFY(grid.ButtonDown());
        QTest::mouseRelease(grid.viewport(), Qt::LeftButton, {}, grid.CellRect(3, 3).center());
        QCOMPARE(clicks.last(), QPoint(0, 3));
        QVERIFY(!grid.ButtonDown());
        QCOMPARE(grid.Col(), 2);
        QCOMPARE(grid.Row(), 2);
    }

    void movingAColumnCarriesItsAlignment()
    {
        TkitoStringGrid grid;
        grid.SetCells(0, 1, QStringLiteral("zero"));
        grid.SetColAlign(0, TGridColAlign::Right);
        grid.SetColWidths(0, 33);
        int moved = 0;
        grid.OnColumnMoved = [&moved](int from, int to) { moved = from * 10 + to; };
        grid.MoveColumn(0, 2);
        QCOMPARE(grid.GetColAlign(2), TGridColAlign::Right);
        QCOMPARE(grid.GetColAlign(0), TGridColAlign::Left);
        QCOMPARE(grid.Cells(2, 1), QStringLiteral("zero"));
        QCOMPARE(grid.ColWidths(2), 33);
        QCOMPARE(moved, 2);
    }

    void gridErrorsAreExceptionsOfTheApi()
    {
        TkitoStringGrid grid;
        QVERIFY_THROWS_EXCEPTION(KitoError, grid.GetColAlign(5));
        QVERIFY_THROWS_EXCEPTION(KitoError, grid.SetCells(0, 9, QStringLiteral("x")));
        QVERIFY_THROWS_EXCEPTION(KitoError, grid.SetObjects(2, 2, 5));
        QVERIFY_THROWS_EXCEPTION(KitoError, grid.SetFixedCols(5));
        grid.SetColCount(7);
        QCOMPARE(grid.GetColAlign(6), TGridColAlign::Left);
    }

    void handlerErrorsDoNotEscape()
    {
        BoxAnswerer boxes;
        TkitoStringGrid grid;
        showGrid(grid);
        grid.SetFixedButtons(true);
        grid.OnButtonClick = [](int, int) { throw KitoError("Grid index out of range"); };
        clickCell(grid, 2, 0);
        QCOMPARE(boxes.texts, (QStringList{"Grid index out of range"}));
        grid.OnSelectCell = [](int, int, bool&) { throw KitoError("refused"); };
        clickCell(grid, 3, 3);
        QCOMPARE(grid.Col(), 1); // a failing SelectCell refuses
    }

    void wheelScrolls()
    {
        TkitoStringGrid grid;
        grid.SetRowCount(200);
        showGrid(grid);
        QScrollBar* bar = grid.verticalScrollBar();
        QCOMPARE(bar->value(), 0);
        const QPoint at = grid.viewport()->rect().center();
        QWheelEvent wheel(at, grid.viewport()->mapToGlobal(at), QPoint(), QPoint(0, -120), Qt::NoButton,
                          Qt::NoModifier, Qt::NoScrollPhase, false);
        QApplication::sendEvent(grid.viewport(), &wheel);
        QVERIFY(bar->value() > 0);
    }

    void currentRowInSelectColor()
    {
        TkitoStringGrid grid;
        showGrid(grid);
        grid.FocusCell(2, 2);
        const auto colourAt = [&grid](int col, int row) {
            const QImage image = grid.viewport()->grab().toImage();
            return QColor(image.pixel(grid.CellRect(col, row).topLeft() + QPoint(3, 3)));
        };
        QCOMPARE(colourAt(3, 2), QColor(0x00, 0xFF, 0xFF)); // the whole row
        QVERIFY(colourAt(3, 3) != QColor(0x00, 0xFF, 0xFF));
        grid.SetSelectRow(false);
        QVERIFY(colourAt(3, 2) != QColor(0x00, 0xFF, 0xFF));
        QCOMPARE(colourAt(2, 2), QColor(0x00, 0xFF, 0xFF)); // only the current cell
        grid.OnCalcCellColors = [](int col, int, QFont&, QColor& color, TGridDrawStates) {
            if (col == 4)
                color = Qt::red;
        };
        QCOMPARE(colourAt(4, 3), QColor(Qt::red));
    }

    void drawFixedFalseDropsTheFrame()
    {
        TkitoStringGrid grid;
        grid.SetFixHighLight(Qt::red);
        showGrid(grid);
        const auto cornerOf = [&grid](int col) {
            const QImage image = grid.viewport()->grab().toImage();
            return QColor(image.pixel(grid.CellRect(col, 0).topLeft() + QPoint(4, 0)));
        };
        QCOMPARE(cornerOf(2), QColor(Qt::red));
        grid.OnDrawDataCell = [](int col, int row, const QRect&, TGridDrawStates, bool& drawFixed) {
            if (row == 0 && col == 2)
                drawFixed = false;
        };
        QVERIFY(cornerOf(2) != QColor(Qt::red));
        QCOMPARE(cornerOf(3), QColor(Qt::red));
    }
};

QTEST_MAIN(GridsTest)
#include "tst_TkitoGrids.moc"

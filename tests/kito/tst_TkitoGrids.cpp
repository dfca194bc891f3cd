// The library's grids on the offscreen platform: options, cell selection and editing events,
// column widths, button cells, column moves, the wheel, the string grid's colours, fixed
// cells that stay while the data scrolls, and sizing and moving with the mouse.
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

// The widget that shows a point given in viewport coordinates (the viewport itself, or the
// fixed area left of and above it), and the point in that widget.
QWidget* widgetAt(TkitoCustomGrid& grid, QPoint point, QPoint& local)
{
    const QPoint inGrid = grid.viewport()->mapTo(&grid, point);
    // childAt finds visible children only, so the grid must be shown first. Over the grid's own
    // frame it returns null, and the grid itself then takes the point.
    QWidget* widget = grid.childAt(inGrid);
    if (!widget)
        widget = &grid;
    local = widget->mapFrom(&grid, inGrid);
    return widget;
}

void clickAt(TkitoCustomGrid& grid, QPoint point, Qt::MouseButton button = Qt::LeftButton)
{
    QPoint local;
    QWidget* widget = widgetAt(grid, point, local);
    QTest::mouseClick(widget, button, {}, local);
}

// CellRect gives viewport coordinates, in which fixed cells lie left of or above the origin. That
// is why the click goes through widgetAt instead of straight to the viewport. The cell must be
// scrolled into sight.
void clickCell(TkitoCustomGrid& grid, int col, int row, Qt::MouseButton button = Qt::LeftButton)
{
    clickAt(grid, grid.CellRect(col, row).center(), button);
}

// Presses at one point, moves through the half-way point to another and releases there, the
// moves and the release going to the pressed widget as the mouse grab would send them.
void drag(TkitoCustomGrid& grid, QPoint from, QPoint to)
{
    QPoint local;
    QWidget* pressed = widgetAt(grid, from, local);
    // Points are mapped to the widget that was pressed even when they lie outside it, so its
    // coordinates may be negative or past its size.
    const auto inPressed = [&](QPoint point) { return pressed->mapFrom(&grid, grid.viewport()->mapTo(&grid, point)); };
    QTest::mousePress(pressed, Qt::LeftButton, {}, local);
    QTest::mouseMove(pressed, inPressed((from + to) / 2));
    QTest::mouseMove(pressed, inPressed(to));
    QTest::mouseRelease(pressed, Qt::LeftButton, {}, inPressed(to));
}

// The colour on screen at a point given in viewport coordinates.
QColor colourAt(TkitoCustomGrid& grid, QPoint point)
{
    // The whole grid is grabbed, not just the viewport, because the fixed cells are drawn outside
    // the viewport.
    const QImage image = grid.grab().toImage();
    return QColor(image.pixel(grid.viewport()->mapTo(&grid, point)));
}

// The size decides how many cells are in sight, and the scrolling tests rely on their columns and
// rows not fitting into 400 by 200. Waiting for exposure makes sure that the layout is done before
// a test asks for cell positions.
void showGrid(TkitoCustomGrid& grid)
{
    grid.resize(400, 200);
    grid.show();
    QVERIFY(QTest::qWaitForWindowExposed(&grid));
    grid.activateWindow();
    grid.setFocus();
}

} // namespace

// Tests start from a new grid with five columns 64 wide, rows 24 high, and one fixed column and
// row. Its current cell is therefore 1,1, and many expected numbers below build on these defaults.
class GridsTest : public QObject {
    Q_OBJECT
private slots:
    void rowSelectIsNeverKept()
    {
        TkitoStringGrid grid;
        // Both flags are set in one call, so the test shows that goRowSelect is dropped alone and
        // doesn't cause the whole set to be rejected.
        grid.SetOptions(grid.Options() | TGridOption::goRowSelect | TGridOption::goEditing);
        QVERIFY(!grid.Options().testFlag(TGridOption::goRowSelect));
        QVERIFY(grid.Options().testFlag(TGridOption::goEditing));
    }

    void refusedCellChangesNothing()
    {
        TkitoStringGrid grid;
        showGrid(grid);
        // Only column 3 of row 2 is refused. The later click on 2,3 is accepted, which shows that
        // the handler, and not a lost click, stopped the first one.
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
        // From 3,1 the Down key leads to 3,2, the refused cell, so the row stays 1.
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
        // From 1,1 one step up or left would enter the fixed row or column, so both keys leave the
        // cell where it is.
        QTest::keyClick(&grid, Qt::Key_Up);
        QTest::keyClick(&grid, Qt::Key_Left);
        QCOMPARE(grid.Col(), 1);
        QCOMPARE(grid.Row(), 1);
    }

    // Return, F2 and a typed letter are three ways to open the editor, and each has to ask
    // OnCanEdit first.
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
        // A lower bound, since the grid may ask more than once for a key.
        QVERIFY(asked >= 3);
        QVERIFY(!grid.EditorMode());
        QVERIFY(!grid.InplaceEditor());
        // The typed letter must not reach the cell by another way either.
        QCOMPARE(grid.Cells(1, 1), QString());

        // Clearing the handler lets F2 open the editor, so nothing but the handler had kept it
        // shut.
        grid.OnCanEdit = {};
        QTest::keyClick(&grid, Qt::Key_F2);
        QVERIFY(grid.EditorMode());
        QVERIFY(grid.InplaceEditor());
    }

    // Moving with an editor open has a fixed order: store the text, report the old cell as
    // finished, then report and open the new one.
    void arrowMoveClosesTheOldCellBeforeOpeningTheNew()
    {
        TkitoStringGrid grid;
        grid.SetOptions(grid.Options() | TGridOption::goEditing);
        showGrid(grid);
        QStringList log;
        grid.OnBeforeCellEdit = [&](int col, int row) { log << QStringLiteral("before %1,%2").arg(col).arg(row); };
        // The cell is read inside the callback, so the log shows whether the text was stored
        // before the notice or only after it.
        grid.OnAfterCellEdit = [&](int col, int row) {
            log << QStringLiteral("after %1,%2 '%3'").arg(col).arg(row).arg(grid.Cells(col, row));
        };
        grid.ShowEditor();
        auto* editor = qobject_cast<QLineEdit*>(grid.InplaceEditor());
        QVERIFY(editor);
        editor->setText(QStringLiteral("typed"));
        // The key goes to the editor, not to the grid, as it would while the user is typing.
        QTest::keyClick(editor, Qt::Key_Down);
        QCOMPARE(grid.Row(), 2);
        // The stored text is seen by the old cell's notice.
        QCOMPARE(log, (QStringList{"before 1,1", "after 1,1 'typed'", "before 1,2"}));
        QVERIFY(grid.EditorMode());
        QCOMPARE(grid.EditedRow(), 2);
        QTest::keyClick(grid.InplaceEditor(), Qt::Key_Return); // Enter hides the editor
        // QTRY_VERIFY runs the event loop while it waits, so the editor may close after the key
        // event has returned.
        QTRY_VERIFY(!grid.EditorMode());
        QVERIFY(!grid.InplaceEditor());
        // The notice comes even though nothing was typed into this cell.
        QCOMPARE(log.last(), QStringLiteral("after 1,2 ''"));
    }

    void defaultColWidthFiresOnce()
    {
        TkitoStringGrid grid;
        int resized = 0;
        grid.OnColResize = [&resized] { ++resized; };
        // Changes the width of all five columns but may notify only once.
        grid.SetDefaultColWidth(80);
        QCOMPARE(resized, 1);
        QCOMPARE(grid.ColWidths(4), 80);
        // The library's own width and the width of the underlying Qt view must agree.
        QCOMPARE(grid.columnWidth(4), 80);
        grid.SetColWidths(2, 80); // unchanged
        QCOMPARE(resized, 1);
        grid.SetColWidths(2, 30);
        QCOMPARE(resized, 2);
        // Columns run from 0 to 4, so 5 is the first index out of range.
        QVERIFY_THROWS_EXCEPTION(KitoError, grid.SetColWidths(5, 10));
    }

    void fixedButtonClickKeepsTheCurrentCell()
    {
        TkitoStringGrid grid;
        grid.SetFixedButtons(true);
        showGrid(grid);
        // A current cell other than the initial 1,1 is chosen, so that a reset to the start would
        // be noticed too.
        grid.FocusCell(2, 2);
        QList<QPoint> clicks;
        grid.OnButtonClick = [&clicks](int col, int row) { clicks << QPoint(col, row); };
        clickCell(grid, 3, 0);
        QCOMPARE(clicks, (QList<QPoint>{QPoint(3, 0)}));
        QCOMPARE(grid.Col(), 2);
        QCOMPARE(grid.Row(), 2);
        // Released elsewhere: still the pressed cell's click.
        QTest::mousePress(grid.viewport(), Qt::LeftButton, {}, grid.CellRect(0, 3).center());
        // The press went to the viewport with a point left of its edge, so the grid has to find
        // the fixed cell 0,3 from the coordinates. ButtonDown holds until the release.
        QVERIFY(grid.ButtonDown());
        QTest::mouseRelease(grid.viewport(), Qt::LeftButton, {}, grid.CellRect(3, 3).center());
        QCOMPARE(clicks.last(), QPoint(0, 3));
        QVERIFY(!grid.ButtonDown());
        QCOMPARE(grid.Col(), 2);
        QCOMPARE(grid.Row(), 2);
    }

    // Column 0 goes to position 2, and columns 1 and 2 each shift one to the left. Text, alignment
    // and width must all travel, or a column would show its data in another's format.
    void movingAColumnCarriesItsAlignment()
    {
        TkitoStringGrid grid;
        grid.SetCells(0, 1, QStringLiteral("zero"));
        grid.SetColAlign(0, TGridColAlign::Right);
        grid.SetColWidths(0, 33);
        int moved = 0;
        // Packs both indexes into one number: from 0 to 2 gives 0 * 10 + 2 = 2.
        grid.OnColumnMoved = [&moved](int from, int to) { moved = from * 10 + to; };
        grid.MoveColumn(0, 2);
        QCOMPARE(grid.GetColAlign(2), TGridColAlign::Right);
        QCOMPARE(grid.GetColAlign(0), TGridColAlign::Left);
        QCOMPARE(grid.Cells(2, 1), QStringLiteral("zero"));
        QCOMPARE(grid.ColWidths(2), 33);
        QCOMPARE(moved, 2);
    }

    void fixedCellsStayWhileTheDataScrolls()
    {
        TkitoStringGrid grid;
        grid.SetColCount(20);
        grid.SetRowCount(60);
        grid.SetFixedColor(Qt::yellow);
        grid.SetFixedButtons(true);
        for (int row = 0; row < grid.RowCount(); ++row)
            grid.SetCells(0, row, QString::number(row));
        showGrid(grid);
        int topLeftChanges = 0;
        grid.OnTopLeftChanged = [&topLeftChanges] { ++topLeftChanges; };
        const QRect corner = grid.CellRect(0, 0);
        grid.horizontalScrollBar()->setValue(5);
        grid.verticalScrollBar()->setValue(25);
        // The scroll bars count whole columns and rows from the first one that isn't fixed: value
        // 5 plus one fixed column is column 6, and 25 plus one fixed row is row 26.
        QCOMPARE(grid.LeftCol(), 6);
        QCOMPARE(grid.TopRow(), 26);
        // One notice for each scroll bar that was moved.
        QCOMPARE(topLeftChanges, 2);
        // The corner stays; the fixed column goes along with the rows, the fixed row with the
        // columns, and the data start right of and below them.
        QCOMPARE(grid.CellRect(0, 0), corner);
        for (int row : {26, 29}) {
            QCOMPARE(grid.CellRect(0, row).left(), corner.left());
            QCOMPARE(grid.CellRect(0, row).top(), grid.CellRect(6, row).top());
        }
        QCOMPARE(grid.CellRect(7, 0).top(), corner.top());
        QCOMPARE(grid.CellRect(7, 0).left(), grid.CellRect(7, 27).left());
        // The first visible data cell sits at the viewport's origin, so fixed cells have negative
        // coordinates.
        QCOMPARE(grid.CellRect(6, 26).topLeft(), QPoint(0, 0));
        int col = -1;
        int row = -1;
        // The centre of 0,27 has a negative x, and MouseToCell must still resolve it to the fixed
        // column and not reject it.
        QVERIFY(grid.MouseToCell(grid.CellRect(0, 27).center(), col, row));
        QCOMPARE(QPoint(col, row), QPoint(0, 27));
        QVERIFY(grid.MouseToCell(QPoint(1, 1), col, row));
        QCOMPARE(QPoint(col, row), QPoint(6, 26));
        // What the user sees and clicks.
        QCOMPARE(colourAt(grid, grid.CellRect(0, 27).center()), QColor(Qt::yellow));
        QCOMPARE(colourAt(grid, grid.CellRect(7, 0).center()), QColor(Qt::yellow));
        QVERIFY(colourAt(grid, grid.CellRect(7, 27).center()) != QColor(Qt::yellow));
        QList<QPoint> clicks;
        grid.OnButtonClick = [&clicks](int col, int row) { clicks << QPoint(col, row); };
        clickCell(grid, 0, 28);
        clickCell(grid, 8, 0);
        clickCell(grid, 0, 0);
        QCOMPARE(clicks, (QList<QPoint>{QPoint(0, 28), QPoint(8, 0), QPoint(0, 0)}));
        // The current cell is still 1,1, scrolled out of sight, and clicking fixed cells neither
        // moves it nor scrolls back to it.
        QCOMPARE(grid.Col(), 1);
        QCOMPARE(grid.Row(), 1);
        QCOMPARE(grid.LeftCol(), 6);
    }

    // With two fixed columns and rows the current cell starts at 2,2. Scrolling by key has to
    // bring the new cell fully into the data area, not merely into the grid, where the fixed cells
    // take up room.
    void keysKeepTheCurrentCellClearOfTheFixedArea()
    {
        TkitoStringGrid grid;
        grid.SetColCount(20);
        grid.SetRowCount(60);
        grid.SetFixedCols(2);
        grid.SetFixedRows(2);
        showGrid(grid);
        QCOMPARE(grid.Col(), 2);
        QCOMPARE(grid.Row(), 2);
        const QRect data = grid.viewport()->rect();
        for (int step = 0; step < 40; ++step)
            QTest::keyClick(&grid, Qt::Key_Down);
        QTest::keyClick(&grid, Qt::Key_End);
        // Forty steps down from row 2 give row 42, and End goes to the last of 20 columns, index
        // 19.
        QCOMPARE(grid.Row(), 42);
        QCOMPARE(grid.Col(), 19);
        QVERIFY(grid.TopRow() > 2);
        QVERIFY(grid.LeftCol() > 2);
        QVERIFY(data.contains(grid.CellRect(19, 42)));
        // Home stops at the first column that isn't fixed and scrolls back to it; with Ctrl it
        // returns to the first such row as well.
        QTest::keyClick(&grid, Qt::Key_Home);
        QCOMPARE(grid.Col(), 2);
        QCOMPARE(grid.LeftCol(), 2);
        QTest::keyClick(&grid, Qt::Key_Home, Qt::ControlModifier);
        QCOMPARE(grid.Row(), 2);
        QCOMPARE(grid.TopRow(), 2);
        QTest::keyClick(&grid, Qt::Key_Up);
        QTest::keyClick(&grid, Qt::Key_Left);
        QCOMPARE(QPoint(grid.Col(), grid.Row()), QPoint(2, 2));
        QCOMPARE(grid.CellRect(2, 2).topLeft(), QPoint(0, 0));
    }

    void linesInTheFixedAreaSize_data()
    {
        QTest::addColumn<int>("options");
        QTest::addColumn<bool>("columns");
        QTest::addColumn<bool>("rows");
        // The two flags are tried one at a time, so that a flag acting on the wrong direction
        // would show. They are held as int and turned back with fromInt.
        QTest::newRow("columns") << int(TGridOption::goColSizing) << true << false;
        QTest::newRow("rows") << int(TGridOption::goRowSizing) << false << true;
        QTest::newRow("neither") << 0 << false << false;
    }

    void linesInTheFixedAreaSize()
    {
        QFETCH(int, options);
        QFETCH(bool, columns);
        QFETCH(bool, rows);
        TkitoStringGrid grid;
        grid.SetOptions(grid.Options() | TGridOptions::fromInt(options));
        showGrid(grid);
        int resized = 0;
        grid.OnColResize = [&resized] { ++resized; };
        int moved = 0;
        grid.OnColumnMoved = [&moved](int, int) { ++moved; };
        grid.OnRowMoved = [&moved](int, int) { ++moved; };

        // The line right of column 2 where it crosses the fixed row.
        const QPoint columnLine(grid.CellRect(2, 0).right() + 1, grid.CellRect(2, 0).center().y());
        QPoint local;
        QWidget* area = widgetAt(grid, columnLine, local);
        // Hovering without a button must already show the split cursor, and only where the option
        // allows sizing.
        QTest::mouseMove(area, local);
        QCOMPARE(area->cursor().shape(), columns ? Qt::SplitHCursor : Qt::ArrowCursor);
        drag(grid, columnLine, columnLine + QPoint(30, 0));
        // The default of 64 plus a drag of 30 gives 94.
        QCOMPARE(grid.ColWidths(2), columns ? 94 : 64);
        QCOMPARE(grid.columnWidth(2), grid.ColWidths(2));
        // The drag sends two moves and a release, yet a resize is reported once.
        QCOMPARE(resized, columns ? 1 : 0);

        // The line below row 2 where it crosses the fixed column.
        const QPoint rowLine(grid.CellRect(0, 2).center().x(), grid.CellRect(0, 2).bottom() + 1);
        drag(grid, rowLine, rowLine + QPoint(0, 10));
        // The default of 24 plus a drag of 10 gives 34.
        QCOMPARE(grid.RowHeights(2), rows ? 34 : 24);
        QCOMPARE(grid.rowHeight(2), grid.RowHeights(2));
        QCOMPARE(resized, columns ? 1 : 0); // row heights notify nobody
        QCOMPARE(moved, 0);                 // a sizing line is no handle for moving

        // The same lines in the data area size nothing.
        const QPoint dataLine(grid.CellRect(3, 2).right() + 1, grid.CellRect(3, 2).center().y());
        drag(grid, dataLine, dataLine + QPoint(20, 0));
        QCOMPARE(grid.ColWidths(3), 64);

        // A wider fixed column pushes the data right.
        const int dataLeft = grid.viewport()->x();
        const QPoint fixedLine(grid.CellRect(0, 0).right() + 1, grid.CellRect(0, 0).center().y());
        // Column 0 grows from 64 to 84, so the viewport starts 20 further right. In viewport
        // coordinates the column's left edge is then -84, and its right end still meets the data.
        drag(grid, fixedLine, fixedLine + QPoint(20, 0));
        QCOMPARE(grid.ColWidths(0), columns ? 84 : 64);
        QCOMPARE(grid.viewport()->x(), dataLeft + (columns ? 20 : 0));
        QCOMPARE(grid.CellRect(0, 0).left(), -grid.ColWidths(0)); // and ends where they begin
    }

    void dragInTheFixedAreaMoves_data()
    {
        QTest::addColumn<int>("options");
        QTest::addColumn<QStringList>("moves");
        QTest::newRow("columns") << int(TGridOption::goColMoving) << QStringList{"column 1 to 3"};
        QTest::newRow("rows") << int(TGridOption::goRowMoving) << QStringList{"row 1 to 3"};
        QTest::newRow("both") << int(TGridOption::goColMoving | TGridOption::goRowMoving)
                              << QStringList{"column 1 to 3", "row 1 to 3"};
        // Sizing is switched on here instead of nothing, to show that it doesn't permit moving as
        // well.
        QTest::newRow("neither") << int(TGridOption::goColSizing) << QStringList{};
    }

    void dragInTheFixedAreaMoves()
    {
        QFETCH(int, options);
        QFETCH(QStringList, moves);
        TkitoStringGrid grid;
        grid.SetOptions(grid.Options() | TGridOptions::fromInt(options));
        // Labels in the fixed row and column show afterwards which column or row ended up where.
        for (int index = 1; index < 5; ++index) {
            grid.SetCells(index, 0, QStringLiteral("c%1").arg(index));
            grid.SetCells(0, index, QStringLiteral("r%1").arg(index));
        }
        grid.SetColAlign(1, TGridColAlign::Center);
        showGrid(grid);
        QStringList log;
        grid.OnColumnMoved = [&log](int from, int to) { log << QStringLiteral("column %1 to %2").arg(from).arg(to); };
        grid.OnRowMoved = [&log](int from, int to) { log << QStringLiteral("row %1 to %2").arg(from).arg(to); };
        int resized = 0;
        grid.OnColResize = [&resized] { ++resized; };

        drag(grid, grid.CellRect(0, 0).center(), grid.CellRect(3, 0).center()); // the corner is no handle
        // Column 1 goes to 3, so c2 and c3 each shift one to the left. The drag runs between cell
        // centres, away from the lines that would size a column.
        drag(grid, grid.CellRect(1, 0).center(), grid.CellRect(3, 0).center());
        drag(grid, grid.CellRect(0, 1).center(), grid.CellRect(0, 3).center());
        // The columns are dragged before the rows, so the "both" case expects its entries in that
        // order.
        QCOMPARE(log, moves);
        const bool columns = moves.contains(QStringLiteral("column 1 to 3"));
        const bool rows = moves.contains(QStringLiteral("row 1 to 3"));
        QCOMPARE(grid.Cells(3, 0), columns ? QStringLiteral("c1") : QStringLiteral("c3"));
        QCOMPARE(grid.Cells(1, 0), columns ? QStringLiteral("c2") : QStringLiteral("c1"));
        QCOMPARE(grid.GetColAlign(3), columns ? TGridColAlign::Center : TGridColAlign::Left);
        // A column move also reports a resize, because the widths change places; a row move
        // doesn't.
        QCOMPARE(resized, columns ? 1 : 0);
        QCOMPARE(grid.Cells(0, 3), rows ? QStringLiteral("r1") : QStringLiteral("r3"));
        QCOMPARE(grid.Col(), columns ? 3 : 1); // the current cell goes along with its data
        QCOMPARE(grid.Row(), rows ? 3 : 1);
    }

    // Uses separate mouse events because drag() releases at once, and here the button must stay
    // down while the grid scrolls.
    void movedColumnHeldPastTheEdgeScrolls()
    {
        TkitoStringGrid grid;
        grid.SetColCount(30);
        grid.SetOptions(grid.Options() | TGridOption::goColMoving);
        for (int col = 0; col < grid.ColCount(); ++col)
            grid.SetCells(col, 0, QStringLiteral("c%1").arg(col));
        showGrid(grid);
        QList<QPoint> moves;
        grid.OnColumnMoved = [&moves](int from, int to) { moves << QPoint(from, to); };
        const QPoint from = grid.CellRect(2, 0).center();
        // Ten pixels past the right edge of the data area, at the height of the fixed row.
        const QPoint beyond(grid.viewport()->width() + 10, from.y());
        QPoint local;
        QWidget* area = widgetAt(grid, from, local);
        const auto inArea = [&](QPoint point) { return area->mapFrom(&grid, grid.viewport()->mapTo(&grid, point)); };
        QTest::mousePress(area, Qt::LeftButton, {}, local);
        QTest::mouseMove(area, inArea(beyond));
        // No further mouse move is sent, so the scrolling has to go on by itself while QTRY_VERIFY
        // runs the event loop.
        QTRY_VERIFY(grid.LeftCol() > 4);
        QTest::mouseRelease(area, Qt::LeftButton, {}, inArea(beyond));
        QCOMPARE(moves.size(), 1);
        QCOMPARE(moves[0].x(), 2);
        // How far the grid has scrolled depends on timing, so the target is taken from the notice
        // and only checked against a lower bound.
        const int to = moves[0].y();
        QVERIFY(to > 6);
        QVERIFY(grid.CellRect(to, 0).left() < grid.viewport()->width()); // where it was dropped, in sight
        QCOMPARE(grid.Cells(to, 0), QStringLiteral("c2"));
    }

    void fillerRightOfTheLastColumn()
    {
        TkitoStringGrid grid;
        grid.SetColCount(3);
        grid.SetFixedColor(Qt::yellow);
        showGrid(grid);
        // Three columns of 64 leave much of the 400 pixels empty, and x lies in that empty part.
        const int x = grid.CellRect(2, 0).right() + 20;
        QVERIFY(x < grid.viewport()->width());
        const auto fillerAt = [&](int row) { return colourAt(grid, QPoint(x, grid.CellRect(0, row).center().y())); };
        QCOMPARE(fillerAt(0), grid.palette().color(QPalette::Base));
        grid.SetSmashColumn(true);
        QCOMPARE(fillerAt(0), QColor(Qt::yellow));                   // fixed-looking on the fixed row
        QCOMPARE(fillerAt(1), grid.SelectColor());                   // the current row goes on
        QCOMPARE(fillerAt(2), grid.palette().color(QPalette::Base)); // background on data rows
        // The filler must keep its fixed look after a request to scroll as well.
        grid.horizontalScrollBar()->setValue(1);
        QCOMPARE(fillerAt(0), QColor(Qt::yellow));
    }

    void joinedCellsDrawAsOne()
    {
        TkitoStringGrid grid;
        grid.SetColCount(12);
        grid.SetFixedColor(Qt::yellow);
        grid.SetCells(1, 0, QStringLiteral("Joined"));
        // Both corners belong to the range, so this joins columns 1 to 3 of row 0.
        grid.JoinedCells << QRect(QPoint(1, 0), QPoint(3, 0));
        showGrid(grid);
        const int middle = grid.CellRect(1, 0).center().y() + 6; // below the text
        // No line between the joined cells, the text centred over the range.
        QCOMPARE(colourAt(grid, QPoint(grid.CellRect(1, 0).right() + 1, middle)), QColor(Qt::yellow));
        QCOMPARE(colourAt(grid, QPoint(grid.CellRect(2, 0).right() + 1, middle)), QColor(Qt::yellow));
        // The line right of column 4 lies outside the range and is drawn as usual, which shows
        // that lines are visible at this height at all.
        QCOMPARE(colourAt(grid, QPoint(grid.CellRect(4, 0).right() + 1, middle)), QColor(Qt::black));
        // Scrolled partly under the fixed column, the rest of the range is still one cell.
        grid.horizontalScrollBar()->setValue(1);
        // Column 1 is now out of sight. The line between 2 and 3 must still be missing, and the
        // one right of 3, where the range ends, must be there.
        QCOMPARE(grid.LeftCol(), 2);
        QCOMPARE(colourAt(grid, QPoint(grid.CellRect(2, 0).right() + 1, middle)), QColor(Qt::yellow));
        QCOMPARE(colourAt(grid, QPoint(grid.CellRect(3, 0).right() + 1, middle)), QColor(Qt::black));
    }

    void withoutFixedCellsTheDataTakeTheWholeGrid()
    {
        TkitoStringGrid grid;
        grid.SetFixedCols(0);
        grid.SetFixedRows(0);
        showGrid(grid);
        // With no fixed area to make room for, the viewport begins at the grid's contents, and the
        // current cell moves to 0,0.
        QCOMPARE(grid.viewport()->geometry().topLeft(), grid.contentsRect().topLeft());
        QCOMPARE(grid.CellRect(0, 0).topLeft(), QPoint(0, 0));
        QCOMPARE(QPoint(grid.Col(), grid.Row()), QPoint(0, 0));
        clickCell(grid, 2, 3);
        QCOMPARE(QPoint(grid.Col(), grid.Row()), QPoint(2, 3));
        grid.SetFixedRows(2);
        // Two fixed rows push the data down by 2 * 24 = 48, while the left edge stays, as there is
        // still no fixed column.
        QCOMPARE(grid.viewport()->y(), grid.contentsRect().top() + 2 * grid.DefaultRowHeight());
        QCOMPARE(grid.viewport()->x(), grid.contentsRect().left());
    }

    void gridErrorsAreExceptionsOfTheApi()
    {
        TkitoStringGrid grid;
        QVERIFY_THROWS_EXCEPTION(KitoError, grid.GetColAlign(5));
        QVERIFY_THROWS_EXCEPTION(KitoError, grid.SetCells(0, 9, QStringLiteral("x")));
        QVERIFY_THROWS_EXCEPTION(KitoError, grid.SetObjects(2, 2, 5));
        // Five fixed columns out of five would leave none for data.
        QVERIFY_THROWS_EXCEPTION(KitoError, grid.SetFixedCols(5));
        grid.SetColCount(7);
        // Columns added by growing the grid start with left alignment.
        QCOMPARE(grid.GetColAlign(6), TGridColAlign::Left);
    }

    // An exception must not travel through Qt's event delivery. The grid has to catch what a
    // handler throws and show its message in a box, whose text boxes records.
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
        // An angle delta of -120 is one notch towards the user, which scrolls down.
        QWheelEvent wheel(at, grid.viewport()->mapToGlobal(at), QPoint(), QPoint(0, -120), Qt::NoButton,
                          Qt::NoModifier, Qt::NoScrollPhase, false);
        QApplication::sendEvent(grid.viewport(), &wheel);
        QVERIFY(bar->value() > 0);
        // Also over the fixed column.
        const int before = bar->value();
        QPoint local;
        QWidget* area = widgetAt(grid, grid.CellRect(0, grid.TopRow() + 1).center(), local);
        // Makes sure that the second event really goes to the fixed area and not to the viewport
        // again.
        QVERIFY(area != grid.viewport());
        QWheelEvent overFixed(local, area->mapToGlobal(local), QPoint(), QPoint(0, -120), Qt::NoButton,
                              Qt::NoModifier, Qt::NoScrollPhase, false);
        QApplication::sendEvent(area, &overFixed);
        QVERIFY(bar->value() > before);
    }

    void currentRowInSelectColor()
    {
        TkitoStringGrid grid;
        showGrid(grid);
        grid.FocusCell(2, 2);
        // Hides the file's colourAt and grabs the viewport alone. The offset of 3 stays clear of
        // the cell's edge.
        const auto colourAt = [&grid](int col, int row) {
            const QImage image = grid.viewport()->grab().toImage();
            return QColor(image.pixel(grid.CellRect(col, row).topLeft() + QPoint(3, 3)));
        };
        QCOMPARE(colourAt(3, 2), QColor(0x00, 0xFF, 0xFF)); // the whole row
        QVERIFY(colourAt(3, 3) != QColor(0x00, 0xFF, 0xFF));
        grid.SetSelectRow(false);
        QVERIFY(colourAt(3, 2) != QColor(0x00, 0xFF, 0xFF));
        QCOMPARE(colourAt(2, 2), QColor(0x00, 0xFF, 0xFF)); // only the current cell
        // The handler colours column 4 only, and 4,3 lies outside the current row, so the red can
        // come from nothing else. Each check grabs a new picture, so no repaint is requested.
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
        // Samples the top edge of a fixed cell, where the frame's highlight runs.
        const auto cornerOf = [&grid](int col) { return colourAt(grid, grid.CellRect(col, 0).topLeft() + QPoint(4, 0)); };
        QCOMPARE(cornerOf(2), QColor(Qt::red));
        grid.OnDrawDataCell = [](int col, int row, const QRect&, TGridDrawStates, bool& drawFixed) {
            if (row == 0 && col == 2)
                drawFixed = false;
        };
        // Only column 2 was told to leave out the frame; column 3 keeps it, so the flag applies
        // cell by cell.
        QVERIFY(cornerOf(2) != QColor(Qt::red));
        QCOMPARE(cornerOf(3), QColor(Qt::red));
    }
};

QTEST_MAIN(GridsTest)
#include "tst_TkitoGrids.moc"

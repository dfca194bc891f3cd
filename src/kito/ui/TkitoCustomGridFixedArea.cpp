// The fixed area of the library's grids: where cells lie, how the fixed rows and columns are
// painted beside the scrolled data, and the mouse, which sizes and moves columns and rows there.
#include "TkitoCustomGrid.h"

#include "GridFixedHeader.h"
#include "GuardedCall.h"

#include <QMouseEvent>
#include <QPainter>
#include <QScopedValueRollback>
#include <QScrollBar>

namespace kito {

namespace {
// Pixels on either side of a line that still count as on it: with a column's right edge at 180, x
// from 177 to 183 takes hold of it.
constexpr int SizingGrip = 3;
constexpr int SmallestDraggedSize = 2; // a line dragged closer than this to the other side stops there
} // namespace

// Must run after a change to the number or the sizes of the fixed columns and rows. The areas get
// their sizes first, because updateGeometries places the corner from them.
void TkitoCustomGrid::applyFixedAreas()
{
    m_fixedRowsArea->setFixedHeight(fixedHeight());
    m_fixedRowsArea->setVisible(m_fixedRows > 0);
    m_fixedColsArea->setFixedWidth(fixedWidth());
    m_fixedColsArea->setVisible(m_fixedCols > 0);
    updateGeometries();
    InvalidateGrid();
}

void TkitoCustomGrid::updateGeometries()
{
    // The base call may lay the viewport out again, so it comes before the viewport's geometry is
    // read.
    QTableView::updateGeometries();
    // Over the table view's own corner button.
    const QRect data = viewport()->geometry();
    // With the viewport at (50, 40) and fixed areas 50 wide and 40 high, the corner lies at (0, 0)
    // and is 50 by 40.
    m_corner->setGeometry(data.left() - m_fixedColsArea->width(), data.top() - m_fixedRowsArea->height(),
                          m_fixedColsArea->width(), m_fixedRowsArea->height());
    m_corner->setVisible(m_fixedCols > 0 && m_fixedRows > 0);
    m_corner->raise();
}

int TkitoCustomGrid::fixedWidth() const
{
    int width = 0;
    for (int col = 0; col < m_fixedCols; ++col)
        width += m_colWidths[col];
    return width;
}

int TkitoCustomGrid::fixedHeight() const
{
    int height = 0;
    for (int row = 0; row < m_fixedRows; ++row)
        height += m_rowHeights[row];
    return height;
}

int TkitoCustomGrid::LeftCol() const
{
    // columnAt gives -1 when no column lies at x 0; the first index after the fixed columns then
    // stands in, so the result is never negative.
    const int col = columnAt(0);
    return col >= 0 ? col : m_fixedCols;
}

int TkitoCustomGrid::TopRow() const
{
    const int row = rowAt(0);
    return row >= 0 ? row : m_fixedRows;
}

// Left edge in viewport coordinates. Data columns follow the scroll position, while fixed ones are
// laid out to end at 0: fixed widths of 20 and 30 give -50 and -30. A data column scrolled partly
// out also has a negative edge, so the index, not the sign, tells the two kinds apart.
int TkitoCustomGrid::colLeft(int col) const
{
    if (col >= m_fixedCols)
        return columnViewportPosition(col);
    int x = -fixedWidth();
    for (int before = 0; before < col; ++before)
        x += m_colWidths[before];
    return x;
}

int TkitoCustomGrid::rowTop(int row) const
{
    if (row >= m_fixedRows)
        return rowViewportPosition(row);
    int y = -fixedHeight();
    for (int before = 0; before < row; ++before)
        y += m_rowHeights[before];
    return y;
}

// Fixed cells take their lines from their own options; data cells follow the table view's grid
// setting.
bool TkitoCustomGrid::hasVertLine(int col, int row) const
{
    return IsFixed(col, row) ? m_options.testFlag(TGridOption::goFixedVertLine) : showGrid();
}

bool TkitoCustomGrid::hasHorzLine(int col, int row) const
{
    return IsFixed(col, row) ? m_options.testFlag(TGridOption::goFixedHorzLine) : showGrid();
}

// The whole cell with its grid lines, in viewport coordinates; an index outside the grid gives a
// null rectangle.
QRect TkitoCustomGrid::CellBox(int col, int row) const
{
    if (col < 0 || col >= m_colCount || row < 0 || row >= m_rowCount)
        return {};
    return QRect(colLeft(col), rowTop(row), m_colWidths[col], m_rowHeights[row]);
}

// The part of the box left for content. Lines take the last pixel at the right and bottom, so a 60
// by 20 box with both lines leaves 59 by 19.
QRect TkitoCustomGrid::CellRect(int col, int row) const
{
    const QRect box = CellBox(col, row);
    if (box.isNull())
        return box;
    return box.adjusted(0, 0, hasVertLine(col, row) ? -1 : 0, hasHorzLine(col, row) ? -1 : 0);
}

// All fixed columns, then the data columns showing at least in part, in ascending order. In a
// viewport 200 wide, columns of 80 starting at -10 lie at -10, 70 and 150 and are listed; the
// next, at 230, is not. Without a column at x 0 only the fixed ones are returned.
QList<int> TkitoCustomGrid::VisibleCols() const
{
    QList<int> cols;
    for (int col = 0; col < m_fixedCols; ++col)
        cols << col;
    const int first = columnAt(0);
    for (int col = first; first >= 0 && col < m_colCount && colLeft(col) < viewport()->width(); ++col)
        cols << col;
    return cols;
}

QList<int> TkitoCustomGrid::VisibleRows() const
{
    QList<int> rows;
    for (int row = 0; row < m_fixedRows; ++row)
        rows << row;
    const int first = rowAt(0);
    for (int row = first; first >= 0 && row < m_rowCount && rowTop(row) < viewport()->height(); ++row)
        rows << row;
    return rows;
}

// Accepts negative coordinates for the fixed area. Either both indexes are set and the result is
// true, or both are -1 and it is false.
bool TkitoCustomGrid::MouseToCell(QPoint point, int& col, int& row) const
{
    col = -1;
    row = -1;
    if (point.x() < 0) {
        // Each column covers its left edge up to, but not including, the next one's. With fixed
        // widths of 20 and 30, x -25 misses -50 to -31 and falls in -30 to -1, which is column 1.
        for (int x = -fixedWidth(), fixed = 0; fixed < m_fixedCols && col < 0; x += m_colWidths[fixed++])
            if (point.x() >= x && point.x() < x + m_colWidths[fixed])
                col = fixed;
    } else {
        col = columnAt(point.x());
    }
    if (point.y() < 0) {
        for (int y = -fixedHeight(), fixed = 0; fixed < m_fixedRows && row < 0; y += m_rowHeights[fixed++])
            if (point.y() >= y && point.y() < y + m_rowHeights[fixed])
                row = fixed;
    } else {
        row = rowAt(point.y());
    }
    if (col < 0 || row < 0) {
        col = -1;
        row = -1;
        return false;
    }
    return true;
}

TkitoCustomGrid::SizingHit TkitoCustomGrid::sizingAt(QPoint point) const
{
    // Lines are sized where they cross the fixed area: column lines in the fixed rows, row
    // lines in the fixed columns. The nearest line within the grip wins.
    SizingHit hit;
    // One more than the grip, so that the strict comparison still accepts a distance of 3. Column
    // and row lines share this value and compete in the corner; at equal distances the line found
    // first stays, a column before a row.
    int nearest = SizingGrip + 1;
    if (m_options.testFlag(TGridOption::goColSizing) && point.y() < 0 && point.y() >= -fixedHeight()) {
        for (int col : VisibleCols()) {
            const int distance = std::abs(colLeft(col) + m_colWidths[col] - point.x());
            if (distance < nearest) {
                nearest = distance;
                hit = {GridState::ColSizing, col};
            }
        }
    }
    if (m_options.testFlag(TGridOption::goRowSizing) && point.x() < 0 && point.x() >= -fixedWidth()) {
        for (int row : VisibleRows()) {
            const int distance = std::abs(rowTop(row) + m_rowHeights[row] - point.y());
            if (distance < nearest) {
                nearest = distance;
                hit = {GridState::RowSizing, row};
            }
        }
    }
    return hit;
}

Qt::CursorShape TkitoCustomGrid::CursorAt(QPoint point) const
{
    switch (sizingAt(point).state) {
    case GridState::ColSizing: return Qt::SplitHCursor;
    case GridState::RowSizing: return Qt::SplitVCursor;
    default: return Qt::ArrowCursor;
    }
}

// The viewport, both fixed areas and the corner are separate widgets with a cursor each, so the
// shape is set on all four. Comparing first spares a change on every mouse move.
void TkitoCustomGrid::setGridCursor(Qt::CursorShape shape)
{
    for (QWidget* area : {viewport(), m_fixedRowsArea->viewport(), m_fixedColsArea->viewport(),
                          static_cast<QWidget*>(m_corner)}) {
        if (area->cursor().shape() != shape)
            area->setCursor(shape);
    }
}

// A press in the fixed rows above a data column moves that column, and one in the fixed columns
// beside a data row moves that row. Corner cells move nothing. On false the state is untouched.
bool TkitoCustomGrid::startMoving(QPoint point)
{
    int col = -1;
    int row = -1;
    if (!MouseToCell(point, col, row))
        return false;
    if (m_options.testFlag(TGridOption::goColMoving) && row < m_fixedRows && col >= m_fixedCols) {
        m_state = GridState::ColMoving;
        m_dragIndex = col;
    } else if (m_options.testFlag(TGridOption::goRowMoving) && col < m_fixedCols && row >= m_fixedRows) {
        m_state = GridState::RowMoving;
        m_dragIndex = row;
    } else {
        return false;
    }
    HideEditor();
    setFocus(Qt::MouseFocusReason);
    // The target starts at the source, so a release without a drag moves nothing in finishDrag.
    m_moveTo = m_dragIndex;
    m_dragTimer->start();
    InvalidateGrid();
    return true;
}

void TkitoCustomGrid::dragTo(QPoint point)
{
    switch (m_state) {
    case GridState::ColSizing:
        // m_dragStart is the press position less the old size, so the difference is the new size.
        // With a start of 102, the mouse at 210 gives a width of 108, and at 90 the result of -12
        // is raised to 2.
        storeColWidth(m_dragIndex, std::max(SmallestDraggedSize, point.x() - m_dragStart));
        break;
    case GridState::RowSizing:
        SetRowHeights(m_dragIndex, std::max(SmallestDraggedSize, point.y() - m_dragStart));
        break;
    case GridState::ColMoving:
        // Left of the data the first visible column is the target. To the right the point is held
        // to the last viewport pixel, so only a visible column can be hit; if none lies there,
        // columnAt gives -1 and moveTargetTo takes the last one.
        moveTargetTo(point.x() < 0 ? LeftCol() : columnAt(std::min(point.x(), viewport()->width() - 1)),
                     m_fixedCols, m_colCount);
        break;
    case GridState::RowMoving:
        moveTargetTo(point.y() < 0 ? TopRow() : rowAt(std::min(point.y(), viewport()->height() - 1)),
                     m_fixedRows, m_rowCount);
        break;
    case GridState::Normal: break;
    }
}

void TkitoCustomGrid::moveTargetTo(int index, int fixedCount, int count)
{
    if (index < 0)
        index = count - 1; // beyond the last column or row
    // Keeps the target out of the fixed part: with 2 fixed of 10 columns, 0 becomes 2 and -1 has
    // become 9. std::clamp needs fixedCount to be at most count - 1, which holds as a move starts
    // only on a data column or row.
    index = std::clamp(index, fixedCount, count - 1);
    if (index != m_moveTo) {
        m_moveTo = index;
        InvalidateGrid();
    }
}

void TkitoCustomGrid::scrollWhileMoving()
{
    // A moved column or row held beyond the data area scrolls the data towards it.
    QScrollBar* bar = nullptr;
    int step = 0;
    if (m_state == GridState::ColMoving) {
        bar = horizontalScrollBar();
        step = m_lastPoint.x() >= viewport()->width() ? 1 : (m_lastPoint.x() < 0 ? -1 : 0);
    } else if (m_state == GridState::RowMoving) {
        bar = verticalScrollBar();
        step = m_lastPoint.y() >= viewport()->height() ? 1 : (m_lastPoint.y() < 0 ? -1 : 0);
    }
    if (!bar || step == 0)
        return;
    // The scroll bar limits the value to its own range, so holding the mouse outside at the end of
    // the data does no harm.
    bar->setValue(bar->value() + step * bar->singleStep());
    // The data has shifted under a mouse that may be still, so the target is worked out again from
    // the last known point.
    dragTo(m_lastPoint);
}

void TkitoCustomGrid::finishDrag()
{
    const GridState state = m_state;
    // The drag is over before any of the calls below run, so they find the grid in its normal
    // state, and it stays so even if one of them throws.
    m_state = GridState::Normal;
    m_dragTimer->stop();
    InvalidateGrid();
    switch (state) {
    case GridState::ColSizing:
        // m_dragSize is the width at the press; a column dragged back to it counts as unchanged.
        if (m_colWidths[m_dragIndex] != m_dragSize)
            ColWidthsChanged();
        break;
    case GridState::ColMoving:
        if (m_moveTo != m_dragIndex)
            MoveColumn(m_dragIndex, m_moveTo);
        break;
    case GridState::RowMoving:
        if (m_moveTo != m_dragIndex)
            MoveRow(m_dragIndex, m_moveTo);
        break;
    case GridState::RowSizing: // row heights notify nobody
    case GridState::Normal: break;
    }
}

void TkitoCustomGrid::mousePressEvent(QMouseEvent* event)
{
    const QPoint point = event->position().toPoint();
    // Another button pressed during a drag must not replace the drag's index and start.
    if (m_state != GridState::Normal)
        return;
    if (event->button() == Qt::LeftButton) {
        // Sizing is tried before moving, so a press within the grip of a line sizes even where the
        // cell could also be moved.
        const SizingHit hit = sizingAt(point);
        if (hit.state != GridState::Normal) {
            HideEditor();
            setFocus(Qt::MouseFocusReason);
            m_state = hit.state;
            m_dragIndex = hit.index;
            const bool col = hit.state == GridState::ColSizing;
            m_dragSize = col ? m_colWidths[hit.index] : m_rowHeights[hit.index];
            // Keeps the offset between the mouse and the line. A column from 100 to 180 pressed at
            // 182 gives 102, so its width stays 80 until the mouse moves instead of jumping by 2.
            m_dragStart = (col ? point.x() : point.y()) - m_dragSize;
            return;
        }
    }
    if (point.x() < 0 || point.y() < 0) {
        // The fixed area: its cells are never current; a drag there may move a column or row.
        if (event->button() == Qt::LeftButton)
            startMoving(point);
        return;
    }
    const QModelIndex index = indexAt(point);
    if (!index.isValid()) {
        QTableView::mousePressEvent(event);
        return;
    }
    // Stays false when SelectCell throws, so the base class then gets no press and the current
    // cell does not move.
    bool allowed = false;
    RunGuarded([&] { allowed = SelectCell(index.column(), index.row()); });
    if (allowed)
        movingWith([&] { QTableView::mousePressEvent(event); });
}

void TkitoCustomGrid::mouseMoveEvent(QMouseEvent* event)
{
    const QPoint point = event->position().toPoint();
    // Kept for scrollWhileMoving, which has no mouse event of its own to read a position from.
    m_lastPoint = point;
    if (m_state != GridState::Normal) {
        dragTo(point);
        return;
    }
    if (event->buttons() == Qt::NoButton)
        setGridCursor(CursorAt(point));
    // Events from the fixed areas stop here: their points lie outside the viewport, and the base
    // class would take them for its own.
    if (!m_areaEvent)
        QTableView::mouseMoveEvent(event);
}

void TkitoCustomGrid::mouseReleaseEvent(QMouseEvent* event)
{
    if (m_state != GridState::Normal) {
        RunGuarded([this] { finishDrag(); });
        return;
    }
    if (!m_areaEvent)
        QTableView::mouseReleaseEvent(event);
}

// With a fixed column area 50 wide directly left of the viewport, x 20 in that area becomes -30
// here.
void TkitoCustomGrid::fixedAreaMouse(QWidget* area, QMouseEvent* event)
{
    // The fixed areas hand their mouse to the grid's handlers in viewport coordinates, as if
    // the fixed cells lay in the viewport left of and above the data.
    const QPoint point = viewport()->mapFrom(this, area->mapTo(this, event->position().toPoint()));
    // A double click counts as a further press, so a drag can also start on the second of two
    // quick clicks.
    const QEvent::Type type =
        event->type() == QEvent::MouseButtonDblClick ? QEvent::MouseButtonPress : event->type();
    QMouseEvent forwarded(type, point, event->scenePosition(), event->globalPosition(), event->button(),
                          event->buttons(), event->modifiers(), event->pointingDevice());
    // Tells the handlers where the event came from, and is restored however this method is left.
    QScopedValueRollback fromArea(m_areaEvent, true);
    switch (type) {
    case QEvent::MouseButtonPress: mousePressEvent(&forwarded); break;
    case QEvent::MouseMove: mouseMoveEvent(&forwarded); break;
    case QEvent::MouseButtonRelease: mouseReleaseEvent(&forwarded); break;
    default: break;
    }
    // The handlers saw only the copy; accepting the original keeps it from going on to the parent
    // widget.
    event->accept();
}

// True means the event is fully handled and the area's own handling is skipped; other events of
// the areas pass through with false.
bool TkitoCustomGrid::eventFilter(QObject* watched, QEvent* event)
{
    const bool area = watched == m_fixedRowsArea->viewport() || watched == m_fixedColsArea->viewport()
                      || watched == m_corner;
    if (!area)
        return QTableView::eventFilter(watched, event);
    switch (event->type()) {
    case QEvent::Paint:
        paintFixedArea(static_cast<QWidget*>(watched), static_cast<QPaintEvent*>(event)->rect());
        return true;
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonDblClick:
    case QEvent::MouseMove:
    case QEvent::MouseButtonRelease:
        fixedAreaMouse(static_cast<QWidget*>(watched), static_cast<QMouseEvent*>(event));
        return true;
    default: return false;
    }
}

void TkitoCustomGrid::scrollContentsBy(int dx, int dy)
{
    QTableView::scrollContentsBy(dx, dy);
    // Joined ranges are cut at the fixed columns, so a scroll redraws the fixed area whole.
    if (dx != 0)
        m_fixedRowsArea->viewport()->update();
    if (dy != 0)
        m_fixedColsArea->viewport()->update();
    // Read after the base class has scrolled. TopLeftChanged runs only when another column or row
    // comes first, not for a shift within the same one, and the new values are stored before it so
    // that a scroll from inside it compares with them.
    const int left = LeftCol();
    const int top = TopRow();
    if (left != m_leftCol || top != m_topRow) {
        m_leftCol = left;
        m_topRow = top;
        RunGuarded([this] { TopLeftChanged(); });
    }
}

void TkitoCustomGrid::paintEvent(QPaintEvent* event)
{
    QTableView::paintEvent(event);
    // Created after the base class has painted, since a widget takes only one active painter at a
    // time; what is drawn here lies over the cells.
    QPainter painter(viewport());
    RunGuarded([&] { DrawOverCells(painter); });
    paintMoveLine(painter);
}

// Serves the fixed rows, the fixed columns and the corner alike: each goes through the visible
// cells and keeps the fixed ones that meet its own rectangle.
void TkitoCustomGrid::paintFixedArea(QWidget* area, const QRect& dirty)
{
    QPainter painter(area);
    // Painted in viewport coordinates, as the cell rectangles are.
    const QPoint origin = area->mapTo(this, QPoint()) - viewport()->mapTo(this, QPoint());
    const QRect areaRect(origin, area->size());
    // For a corner whose origin is (-50, -40) this shifts by 50 and 40, so the first fixed cell
    // lands at the widget's (0, 0). The dirty rectangle comes in widget coordinates and is moved
    // the other way.
    painter.translate(-origin);
    painter.setClipRect(dirty.translated(origin));
    painter.fillRect(areaRect, palette().color(QPalette::Base));
    RunGuarded([&] {
        const QList<int> cols = VisibleCols();
        for (int row : VisibleRows()) {
            for (int col : cols) {
                const QRect box = CellBox(col, row);
                if (!IsFixed(col, row) || !box.intersects(areaRect))
                    continue;
                // Whatever PaintCell changes in the painter, such as pen or font, must not carry
                // over to the lines or the next cell.
                painter.save();
                PaintCell(painter, col, row, CellRect(col, row));
                painter.restore();
                paintFixedLines(painter, box, hasVertLine(col, row), hasHorzLine(col, row));
            }
        }
        DrawOverCells(painter);
    });
    paintMoveLine(painter);
}

// Takes the full box, not the content rectangle: its right and bottom edges are the very pixels
// CellRect leaves free.
void TkitoCustomGrid::paintFixedLines(QPainter& painter, const QRect& box, bool vert, bool horz) const
{
    painter.setPen(Qt::black);
    if (vert)
        painter.drawLine(box.topRight(), box.bottomRight());
    if (horz)
        painter.drawLine(box.bottomLeft(), box.bottomRight());
}

void TkitoCustomGrid::paintMoveLine(QPainter& painter) const
{
    // Where the moved column or row would land: before the target, or after it when it moves on.
    QRect line;
    if (m_state == GridState::ColMoving) {
        const QRect box = CellBox(m_moveTo, 0);
        const int x = m_moveTo > m_dragIndex ? box.right() : box.left();
        // Three pixels centred on the edge. For a target covering 100 to 179, a column coming from
        // the left gives 178 to 180, one from the right 99 to 101. The line spans fixed rows and
        // data; each widget paints the part that falls in it.
        line = QRect(x - 1, -fixedHeight(), 3, fixedHeight() + viewport()->height());
    } else if (m_state == GridState::RowMoving) {
        const QRect box = CellBox(0, m_moveTo);
        const int y = m_moveTo > m_dragIndex ? box.bottom() : box.top();
        line = QRect(-fixedWidth(), y - 1, fixedWidth() + viewport()->width(), 3);
    } else {
        return;
    }
    painter.fillRect(line, palette().color(QPalette::Highlight));
}

} // namespace kito

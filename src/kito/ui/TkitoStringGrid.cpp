/*
 * Adds text storage, styling and push-button fixed cells to the drawing grid. Texts live in
 * m_cells, whose size and order must match the grid: SizeChanged, ColumnMoved and RowMoved carry
 * the grid's changes over to it. Setters change the state and then invalidate, and the painting
 * happens later through DrawCell, DrawOverCells and DrawJoinedCells. Editing reads through
 * GetEditText and stores through SetEditText, while a press on a fixed cell may become a button
 * click that the base grid does not see as a press. Two flags, m_storingEdit and m_fillerDrawing,
 * change how SetCells and DrawCell behave for the length of one operation.
 */
#include "TkitoStringGrid.h"

#include "GuardedCall.h"

#include <QKeyEvent>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPainter>

namespace kito {

// The base grid is built first, so the storage starts with its column and row counts. Both fonts
// are copies taken here and do not follow a later change of the grid's own font.
TkitoStringGrid::TkitoStringGrid(QWidget* parent)
    : TkitoDrawGrid(parent),
      m_cells(ColCount(), RowCount()),
      m_fixedFont(font()),
      m_selectFont(font()),
      m_fixHighLight(palette().color(QPalette::Light))
{
}

void TkitoStringGrid::SetCells(int col, int row, const QString& text)
{
    m_cells.SetCell(col, row, text);
    InvalidateCell(col, row);
    auto* editor = qobject_cast<QLineEdit*>(InplaceEditor());
    // While the editor's own text is being stored it is not written back, because setText would
    // move the cursor to the end.
    if (editor && !m_storingEdit && col == Col() && row == Row())
        editor->setText(text);
}

void TkitoStringGrid::SetColAlign(int col, TGridColAlign align)
{
    m_cells.SetColAlign(col, align);
    InvalidateGrid();
}

int TkitoStringGrid::AddToRow(int row, const QString& text)
{
    const int col = m_cells.AddToRow(row, text);
    InvalidateGrid();
    return col;
}

int TkitoStringGrid::AddToColumn(int col, const QString& text)
{
    const int row = m_cells.AddToColumn(col, text);
    InvalidateGrid();
    return row;
}

void TkitoStringGrid::ClearRow(int row)
{
    m_cells.ClearRow(row);
    InvalidateGrid();
}

void TkitoStringGrid::ClearColumn(int col)
{
    m_cells.ClearColumn(col);
    InvalidateGrid();
}

void TkitoStringGrid::DeleteColumn(int col)
{
    // The storage drops the column first and the grid then takes its count. The other way round, a
    // SizeChanged would cut the last column from the storage before the intended one is deleted.
    m_cells.DeleteColumn(col);
    SetColCount(m_cells.ColCount());
}

void TkitoStringGrid::RepaintRow(int)
{
    // The row number is ignored; the whole grid is repainted.
    InvalidateGrid();
}

void TkitoStringGrid::SetFixedFont(const QFont& font)
{
    m_fixedFont = font;
    InvalidateGrid();
}

void TkitoStringGrid::SetSelectRow(bool on)
{
    m_selectRow = on;
    InvalidateGrid();
}

void TkitoStringGrid::SetSelectColor(const QColor& color)
{
    m_selectColor = color;
    styleEditor();
    InvalidateGrid();
}

void TkitoStringGrid::SetSelectFont(const QFont& font)
{
    m_selectFont = font;
    styleEditor();
    InvalidateGrid();
}

void TkitoStringGrid::SetFixHighLight(const QColor& color)
{
    m_fixHighLight = color;
    InvalidateGrid();
}

void TkitoStringGrid::SetFixShadow(const QColor& color)
{
    m_fixShadow = color;
    InvalidateGrid();
}

void TkitoStringGrid::SetSmashColumn(bool on)
{
    m_smashColumn = on;
    InvalidateGrid();
}

void TkitoStringGrid::SetDefaultDrawing(bool on)
{
    m_defaultDrawing = on;
    InvalidateGrid();
}

// Restyles an editor that already exists; CreateEditor gives new ones the same colour and font.
void TkitoStringGrid::styleEditor()
{
    QWidget* editor = InplaceEditor();
    if (!editor)
        return;
    QPalette colours = editor->palette();
    colours.setColor(QPalette::Base, m_selectColor);
    editor->setPalette(colours);
    editor->setFont(m_selectFont);
}

QWidget* TkitoStringGrid::CreateEditor(QWidget* parent)
{
    QWidget* editor = TkitoDrawGrid::CreateEditor(parent);
    QPalette colours = editor->palette();
    colours.setColor(QPalette::Base, m_selectColor);
    editor->setPalette(colours);
    editor->setFont(m_selectFont);
    return editor;
}

QString TkitoStringGrid::GetEditText(int col, int row)
{
    QString value = Cells(col, row);
    // The handler can change the text that goes into the editor; the stored cell stays as it is.
    if (OnGetEditText)
        OnGetEditText(col, row, value);
    return value;
}

void TkitoStringGrid::SetEditText(int col, int row, const QString& text)
{
    m_storingEdit = true;
    try {
        if (text != Cells(col, row))
            SetCells(col, row, text);
    } catch (...) {
        m_storingEdit = false;
        throw;
    }
    m_storingEdit = false;
    // The base is told even when the text is unchanged, and after the store, so code it runs reads
    // the new cell text.
    TkitoDrawGrid::SetEditText(col, row, text);
}

void TkitoStringGrid::drawFrame(QPainter& painter, const QRect& rect, bool pressed) const
{
    const QRect edge = rect.adjusted(0, 0, -1, -1);
    painter.setPen(pressed ? m_fixShadow : m_fixHighLight);
    painter.drawLine(edge.topLeft(), edge.topRight());
    painter.drawLine(edge.topLeft(), edge.bottomLeft());
    // Swapping the two colours makes the frame look sunken. These lines come second, so the top
    // right and bottom left corners take this colour.
    painter.setPen(pressed ? m_fixHighLight : m_fixShadow);
    painter.drawLine(edge.bottomLeft(), edge.bottomRight());
    painter.drawLine(edge.topRight(), edge.bottomRight());
}

void TkitoStringGrid::DrawCell(QPainter& painter, int col, int row, const QRect& rect, TGridDrawStates state,
                               bool& drawFixed)
{
    const bool fixed = state.testFlag(TGridDrawState::gdFixed);
    if (m_defaultDrawing) {
        QColor color = painter.brush().color();
        QFont font = painter.font();
        if (fixed) {
            color = FixedColor();
            font = m_fixedFont;
        } else {
            // For the filler right of the last column this runs with col equal to ColCount(), a
            // column that has no cell, so a handler must not look up its text. The selection below
            // overrides the colour and font chosen here.
            if (OnCalcCellColors)
                OnCalcCellColors(col, row, font, color, state);
            // The filler passes the row test too, so with SelectRow on the highlight runs to the
            // right edge of the view.
            if ((m_selectRow && row == Row()) || (col == Col() && row == Row())) {
                color = m_selectColor;
                font = m_selectFont;
            }
        }
        painter.fillRect(rect, color);
        painter.setFont(font);
        if (!m_fillerDrawing) {
            DrawCellText(painter, col, row, rect);
            if (OnDrawDataCell)
                OnDrawDataCell(col, row, rect, state, drawFixed);
        }
    } else {
        TkitoDrawGrid::DrawCell(painter, col, row, rect, state, drawFixed);
    }
    // drawFixed starts with the caller and may be cleared by OnDrawDataCell or the base drawing,
    // which then leaves out the frame.
    if (fixed && drawFixed)
        drawFrame(painter, rect, m_buttonDown && col == m_buttonCol && row == m_buttonRow);
}

void TkitoStringGrid::DrawCellText(QPainter& painter, int col, int row, const QRect& rect)
{
    // Cells() throws on an index outside the grid, so such a cell is skipped here.
    if (col < 0 || row < 0 || col >= ColCount() || row >= RowCount())
        return;
    Qt::Alignment alignment = Qt::AlignLeft;
    switch (m_cells.ColAlign(col)) {
    case TGridColAlign::Right: alignment = Qt::AlignRight; break;
    case TGridColAlign::Center: alignment = Qt::AlignHCenter; break;
    case TGridColAlign::Left: break;
    }
    painter.drawText(rect.adjusted(2, 2, -2, -2), int(alignment | Qt::AlignTop | Qt::TextSingleLine), Cells(col, row));
}

void TkitoStringGrid::SmashColumns(QPainter& painter)
{
    if (!m_smashColumn || ColCount() == 0)
        return;
    // The filler starts one pixel past the last column: if that column ends at pixel 299 in a view
    // 400 wide, x is 300 and the filler is 100 wide. Nothing is drawn when the columns already
    // reach the edge.
    const int x = CellBox(ColCount() - 1, 0).right() + 1;
    const int right = viewport()->width();
    if (x >= right)
        return;
    m_fillerDrawing = true;
    for (int row : VisibleRows()) {
        const QRect box = CellBox(0, row);
        const QRect rect(x, box.top(), right - x, box.height());
        TGridDrawStates state;
        if (row < FixedRows())
            state |= TGridDrawState::gdFixed;
        bool drawFixed = true;
        painter.save();
        // DrawCell takes its starting colour from the brush, so ordinary filler rows get the base
        // colour.
        painter.setBrush(palette().color(QPalette::Base));
        RunGuarded([&] { DrawCell(painter, ColCount(), row, rect, state, drawFixed); });
        painter.restore();
    }
    // DrawCell paints no texts while this is set, so it must be cleared before the next ordinary
    // cell.
    m_fillerDrawing = false;
}

void TkitoStringGrid::DrawJoinedCells(QPainter& painter)
{
    if (JoinedCells.isEmpty() || FixedCols() == 0)
        return;
    const int edge = CellRect(FixedCols() - 1, 0).right() + 1;
    // The rectangles hold cell numbers, not pixels, and QRect's right and bottom are inclusive:
    // QRect(1, 0, 3, 1) joins columns 1 to 3 of row 0. The text comes from the top left cell.
    for (const QRect& range : JoinedCells) {
        QRect area = CellRect(range.left(), range.top()).united(CellRect(range.right(), range.bottom()));
        // A range that starts in the scrolling columns can slide under the fixed ones, so it is
        // cut at their edge.
        if (range.left() >= FixedCols() && area.left() < edge)
            area.setLeft(edge);
        painter.fillRect(area, FixedColor());
        painter.setFont(m_fixedFont);
        painter.setPen(palette().color(QPalette::ButtonText));
        painter.drawText(area.adjusted(2, 2, -2, -2), Qt::AlignCenter, Cells(range.left(), range.top()));
        drawFrame(painter, area, false);
    }
}

void TkitoStringGrid::ColumnMoved(int from, int to)
{
    // The texts move before the base is called, so code it runs finds them at their new places.
    m_cells.MoveColumn(from, to);
    InvalidateGrid();
    TkitoDrawGrid::ColumnMoved(from, to);
}

void TkitoStringGrid::RowMoved(int from, int to)
{
    m_cells.MoveRow(from, to);
    TkitoDrawGrid::RowMoved(from, to);
}

void TkitoStringGrid::SizeChanged(int, int)
{
    m_cells.SetColCount(ColCount());
    m_cells.SetRowCount(RowCount());
}

void TkitoStringGrid::DrawOverCells(QPainter& painter)
{
    // The filler goes on after whatever the base draws over the cells.
    TkitoDrawGrid::DrawOverCells(painter);
    SmashColumns(painter);
}

Qt::CursorShape TkitoStringGrid::CursorAt(QPoint point) const
{
    const Qt::CursorShape shape = TkitoDrawGrid::CursorAt(point); // sizing lines win
    if (shape != Qt::ArrowCursor || !m_fixedButtons)
        return shape;
    int col = -1;
    int row = -1;
    // MouseToCell fills col and row, so it must run before IsFixed. The hand shape is also what
    // mousePressEvent tests, so changing this condition changes which cells act as buttons.
    return MouseToCell(point, col, row) && IsFixed(col, row) ? Qt::PointingHandCursor : shape;
}

void TkitoStringGrid::keyPressEvent(QKeyEvent* event)
{
    TkitoDrawGrid::keyPressEvent(event);
    InvalidateGrid(); // the old and the new current row
}

void TkitoStringGrid::mousePressEvent(QMouseEvent* event)
{
    const QPoint point = event->position().toPoint();
    int col = -1;
    int row = -1;
    // The cursor test keeps presses on sizing lines out, as those have another shape.
    if (State() == GridState::Normal && CursorAt(point) == Qt::PointingHandCursor && MouseToCell(point, col, row)) {
        m_buttonDown = true;
        m_buttonCol = col;
        m_buttonRow = row;
        InvalidateCell(col, row); // drawn pressed; the press goes no further
        return;
    }
    TkitoDrawGrid::mousePressEvent(event);
    InvalidateGrid();
}

void TkitoStringGrid::mouseReleaseEvent(QMouseEvent* event)
{
    if (m_buttonDown) {
        // Cleared before the handler runs, so ButtonDown() already reads false there. The cell is
        // copied to locals, so a new press during the handler cannot change which cell is redrawn.
        // The click counts for the pressed cell wherever the mouse is released.
        m_buttonDown = false;
        const int col = m_buttonCol;
        const int row = m_buttonRow;
        RunGuarded([&] {
            if (OnButtonClick)
                OnButtonClick(col, row);
        });
        InvalidateCell(col, row);
    }
    TkitoDrawGrid::mouseReleaseEvent(event);
}

} // namespace kito

#pragma once
// The library's text grid: cell texts and objects, a text alignment per column, its own
// colours and fonts for fixed cells and for the current row (SelectRow) or cell, fixed cells
// that act as push buttons (FixedButtons → OnButtonClick, the current cell stays), a filler
// right of the last column (SmashColumn) and joined fixed-cell ranges. Index errors throw
// KitoError ("Grid index out of range", "PutObject to undefined item").
#include "TkitoDrawGrid.h"
#include "kito/StringGridStorage.h"

#include <QFont>

namespace kito {

class TkitoStringGrid : public TkitoDrawGrid {
    Q_OBJECT
public:
    explicit TkitoStringGrid(QWidget* parent = nullptr);

    QString Cells(int col, int row) const { return m_cells.Cell(col, row); }
    // Repaints the cell, and reloads the editor when it shows that cell.
    void SetCells(int col, int row, const QString& text);
    QVariant Objects(int col, int row) const { return m_cells.Object(col, row); }
    void SetObjects(int col, int row, const QVariant& object) { m_cells.SetObject(col, row, object); }
    TGridColAlign GetColAlign(int col) const { return m_cells.ColAlign(col); }
    void SetColAlign(int col, TGridColAlign align);
    // The row and column views: Add fills the first empty cell (-1 when none is empty).
    int AddToRow(int row, const QString& text);
    int AddToColumn(int col, const QString& text);
    void ClearRow(int row);
    void ClearColumn(int col);
    // Texts right of the column move one to the left; the last column goes.
    void DeleteColumn(int col);
    void RepaintRow(int row);

    bool FixedButtons() const { return m_fixedButtons; }
    void SetFixedButtons(bool on) { m_fixedButtons = on; }
    QFont FixedFont() const { return m_fixedFont; }
    void SetFixedFont(const QFont& font);
    bool SelectRow() const { return m_selectRow; }
    void SetSelectRow(bool on);
    QColor SelectColor() const { return m_selectColor; }
    void SetSelectColor(const QColor& color);
    QFont SelectFont() const { return m_selectFont; }
    void SetSelectFont(const QFont& font);
    QColor FixHighLight() const { return m_fixHighLight; }
    void SetFixHighLight(const QColor& color);
    QColor FixShadow() const { return m_fixShadow; }
    void SetFixShadow(const QColor& color);
    bool SmashColumn() const { return m_smashColumn; }
    void SetSmashColumn(bool on);
    bool DefaultDrawing() const { return m_defaultDrawing; }
    void SetDefaultDrawing(bool on);
    // Fixed-cell ranges drawn as one cell: left column, top row, right column, bottom row.
    QList<QRect> JoinedCells;
    bool ButtonDown() const { return m_buttonDown; }

    std::function<void(int col, int row, QFont& font, QColor& color, TGridDrawStates state)> OnCalcCellColors;
    std::function<void(int col, int row, const QRect& rect, TGridDrawStates state, bool& drawFixed)> OnDrawDataCell;
    std::function<void(int col, int row)> OnButtonClick;

    QString GetEditText(int col, int row) override;
    void SetEditText(int col, int row, const QString& text) override;
    void DrawCell(QPainter& painter, int col, int row, const QRect& rect, TGridDrawStates state,
                  bool& drawFixed) override;
    virtual void DrawCellText(QPainter& painter, int col, int row, const QRect& rect);
    virtual void SmashColumns(QPainter& painter);
    void DrawJoinedCells(QPainter& painter) override;

protected:
    QWidget* CreateEditor(QWidget* parent) override;
    void ColumnMoved(int from, int to) override;
    void RowMoved(int from, int to) override;
    void SizeChanged(int oldColCount, int oldRowCount) override;
    // Over fixed cells of button grids: the hand.
    Qt::CursorShape CursorAt(QPoint point) const override;
    void DrawOverCells(QPainter& painter) override;
    void keyPressEvent(QKeyEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    void drawFrame(QPainter& painter, const QRect& rect, bool pressed) const;
    void styleEditor();

    StringGridStorage m_cells;
    bool m_fixedButtons = false;
    bool m_buttonDown = false;
    int m_buttonCol = 0;
    int m_buttonRow = 0;
    QFont m_fixedFont;
    bool m_selectRow = true;
    QColor m_selectColor = QColor(0x00, 0xFF, 0xFF);
    QFont m_selectFont;
    QColor m_fixHighLight;
    QColor m_fixShadow = Qt::black;
    bool m_smashColumn = false;
    bool m_defaultDrawing = true;
    bool m_fillerDrawing = false;
    bool m_storingEdit = false;
};

} // namespace kito

#pragma once
// The engine of the library's grids on a table view: ColCount × RowCount cells of which the
// first FixedCols columns and FixedRows rows are fixed (drawn raised, never current), column
// widths and row heights, a current cell that SelectCell may refuse, and an in-place editor
// that CanEditCell may keep shut and whose loading and hiding fire OnBeforeCellEdit and
// OnAfterCellEdit. Cells are painted by DrawCell; the model only carries the edit texts.
// The fixed rows and columns stay in place while the data scrolls: they are shown by two
// headers and a corner, while the table view itself shows only the data cells. Positions are
// in viewport coordinates, so fixed cells lie left of and above the viewport. With the options
// for it, the lines between fixed cells size columns and rows, and a drag in the fixed area
// moves a column or a row. goRowSelect is never kept in Options. Index errors throw KitoError
// with the grid's messages; no event handler lets one escape. The mouse wheel scrolls.
#include <QColor>
#include <QFlags>
#include <QPointer>
#include <QTableView>
#include <QTimer>
#include <QVector>
#include <functional>

namespace kito {

class GridFixedHeader;
class GridModel;

enum class TGridOption : unsigned {
    goFixedVertLine = 1u << 0,
    goFixedHorzLine = 1u << 1,
    goVertLine = 1u << 2,
    goHorzLine = 1u << 3,
    goRangeSelect = 1u << 4,
    goDrawFocusSelected = 1u << 5,
    goRowSizing = 1u << 6,
    goColSizing = 1u << 7,
    goRowMoving = 1u << 8,
    goColMoving = 1u << 9,
    goEditing = 1u << 10,
    goTabs = 1u << 11,
    goRowSelect = 1u << 12,
    goAlwaysShowEditor = 1u << 13,
    goThumbTracking = 1u << 14,
};
Q_DECLARE_FLAGS(TGridOptions, TGridOption)

enum class TGridDrawState : unsigned { gdSelected = 1u << 0, gdFocused = 1u << 1, gdFixed = 1u << 2 };
Q_DECLARE_FLAGS(TGridDrawStates, TGridDrawState)

// (Sender's) column and row of a cell.
using TkitoOnCellEvent = std::function<void(int col, int row)>;

class TkitoCustomGrid : public QTableView {
    Q_OBJECT
public:
    explicit TkitoCustomGrid(QWidget* parent = nullptr);
    ~TkitoCustomGrid() override;

    int ColCount() const { return m_colCount; }
    void SetColCount(int count);
    int RowCount() const { return m_rowCount; }
    void SetRowCount(int count);
    // Adds rows at the bottom: the current cell, its open editor and the rows above stay as they
    // are (SetRowCount starts the grid over at its first cell).
    void AddRows(int count);
    int FixedCols() const { return m_fixedCols; }
    void SetFixedCols(int count);
    int FixedRows() const { return m_fixedRows; }
    void SetFixedRows(int count);
    int DefaultColWidth() const { return m_defaultColWidth; }
    // Every column takes the width; OnColResize fires once.
    void SetDefaultColWidth(int width);
    int DefaultRowHeight() const { return m_defaultRowHeight; }
    void SetDefaultRowHeight(int height);
    int ColWidths(int col) const;
    // A width equal to the current one changes nothing and fires nothing.
    void SetColWidths(int col, int width);
    int RowHeights(int row) const;
    void SetRowHeights(int row, int height);
    TGridOptions Options() const { return m_options; }
    void SetOptions(TGridOptions options);
    QColor FixedColor() const { return m_fixedColor; }
    void SetFixedColor(const QColor& color);

    int Col() const;
    int Row() const;
    // The first data column (row) shown right of the fixed columns (below the fixed rows).
    int LeftCol() const;
    int TopRow() const;
    // Makes the cell current when SelectCell allows it.
    void FocusCell(int col, int row);
    bool IsFixed(int col, int row) const { return col < m_fixedCols || row < m_fixedRows; }

    bool EditorMode() const { return m_editorMode; }
    void SetEditorMode(bool on);
    // Opens the editor on the current cell when CanEditCell allows it.
    void ShowEditor();
    void HideEditor();
    // The editor widget while it is shown.
    QWidget* InplaceEditor() const;
    int EditedCol() const { return m_editedCol; }
    int EditedRow() const { return m_editedRow; }

    // The cell's rectangle without its grid lines, in viewport coordinates.
    QRect CellRect(int col, int row) const;
    // The cell under a point in viewport coordinates; false (and -1) off the cells.
    bool MouseToCell(QPoint point, int& col, int& row) const;
    // Moves the column (or row) as a drag in the fixed area would; the current cell goes along
    // with its data.
    void MoveColumn(int from, int to);
    void MoveRow(int from, int to);

    TkitoOnCellEvent OnBeforeCellEdit;
    TkitoOnCellEvent OnAfterCellEdit;
    std::function<void()> OnColResize;

    // Overridable steps, as the grid engine calls them.
    virtual bool SelectCell(int col, int row);
    virtual bool CanEditCell(int col, int row);
    virtual QString GetEditText(int col, int row);
    virtual void SetEditText(int col, int row, const QString& text);
    virtual int GetEditLimit() { return 0; }
    // Draws one cell; leaving drawFixed true lets a fixed cell get its raised edge.
    virtual void DrawCell(QPainter& painter, int col, int row, const QRect& rect, TGridDrawStates state,
                          bool& drawFixed) = 0;

    // Paints a cell as the grid's cell loop does (background, DrawCell, raised edge).
    void PaintCell(QPainter& painter, int col, int row, const QRect& rect);
    // Fixed-cell ranges drawn over the cells; runs after every paint, also of the fixed area.
    virtual void DrawJoinedCells(QPainter& painter);

protected:
    enum class GridState { Normal, RowSizing, ColSizing, RowMoving, ColMoving };
    GridState State() const { return m_state; }
    // The cursor the mouse shows over a point: the sizing cursors over a sizing line.
    virtual Qt::CursorShape CursorAt(QPoint point) const;
    // Draws over the painted cells (painter in viewport coordinates, clipped to the area).
    virtual void DrawOverCells(QPainter& painter);
    virtual void TopLeftChanged();
    // The cell's rectangle with its grid lines, in viewport coordinates.
    QRect CellBox(int col, int row) const;
    // The columns (rows) with a part on screen: the fixed ones, then the data ones.
    QList<int> VisibleCols() const;
    QList<int> VisibleRows() const;
    // Repaints the data and the fixed area.
    void InvalidateGrid();

    virtual void DoBeforeCellEdit();
    virtual void DoAfterCellEdit();
    virtual void ColWidthsChanged();
    virtual void ColumnMoved(int from, int to);
    virtual void RowMoved(int from, int to);
    virtual void SizeChanged(int oldColCount, int oldRowCount);
    virtual QWidget* CreateEditor(QWidget* parent);
    // The grid's model changed shape or every cell changed.
    void ResetCells();
    void InvalidateCell(int col, int row);

    bool edit(const QModelIndex& index, EditTrigger trigger, QEvent* event) override;
    QModelIndex moveCursor(CursorAction cursorAction, Qt::KeyboardModifiers modifiers) override;
    void currentChanged(const QModelIndex& current, const QModelIndex& previous) override;
    void closeEditor(QWidget* editor, QAbstractItemDelegate::EndEditHint hint) override;
    void keyPressEvent(QKeyEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void updateGeometries() override;
    void scrollContentsBy(int dx, int dy) override;
    // The fixed areas are painted, and their mouse handled, by the grid.
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    friend class GridDelegate;
    friend class GridModel;
    struct SizingHit {
        GridState state = GridState::Normal;
        int index = -1;
    };
    SizingHit sizingAt(QPoint point) const;
    bool startMoving(QPoint point);
    void dragTo(QPoint point);
    void moveTargetTo(int index, int fixedCount, int count);
    // Stores a width without notice; true when it changed.
    bool storeColWidth(int col, int width);
    void finishDrag();
    void scrollWhileMoving();
    void setGridCursor(Qt::CursorShape shape);
    void applyFixedAreas();
    int colLeft(int col) const;
    int rowTop(int row) const;
    int fixedWidth() const;
    int fixedHeight() const;
    bool hasVertLine(int col, int row) const;
    bool hasHorzLine(int col, int row) const;
    void paintFixedArea(QWidget* area, const QRect& dirty);
    void paintFixedLines(QPainter& painter, const QRect& box, bool vert, bool horz) const;
    void paintMoveLine(QPainter& painter) const;
    void fixedAreaMouse(QWidget* area, QMouseEvent* event);
    void editorLoaded(QWidget* editor);
    void applyOptions();
    void movingWith(const std::function<void()>& step);
    // Where a column or row index ends up when the one at from moves to to.
    static int movedIndex(int index, int from, int to);
    void followMove(int col, int row);
    void applyExtents();
    void checkColumn(int col) const;
    void checkRow(int row) const;

    GridModel* m_model;
    GridFixedHeader* m_fixedRowsArea;
    GridFixedHeader* m_fixedColsArea;
    QWidget* m_corner;
    QTimer* m_dragTimer;
    QPointer<QWidget> m_editor;
    int m_colCount = 5;
    int m_rowCount = 5;
    int m_fixedCols = 1;
    int m_fixedRows = 1;
    int m_defaultColWidth = 64;
    int m_defaultRowHeight = 24;
    QVector<int> m_colWidths;
    QVector<int> m_rowHeights;
    TGridOptions m_options;
    QColor m_fixedColor;
    bool m_editorMode = false;
    bool m_moving = false;
    int m_editedCol = -1;
    int m_editedRow = -1;
    GridState m_state = GridState::Normal;
    bool m_areaEvent = false;
    int m_dragIndex = -1;  // the column or row being sized or moved
    int m_dragStart = 0;   // sizing: the line's offset from the pointer; moving: unused
    int m_dragSize = 0;    // sizing: the size when the drag began
    int m_moveTo = -1;     // moving: where the column or row would go
    QPoint m_lastPoint;
    int m_leftCol = -1;
    int m_topRow = -1;
};

} // namespace kito

Q_DECLARE_OPERATORS_FOR_FLAGS(kito::TGridOptions)
Q_DECLARE_OPERATORS_FOR_FLAGS(kito::TGridDrawStates)

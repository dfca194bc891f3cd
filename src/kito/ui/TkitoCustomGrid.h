#pragma once
// The engine of the library's grids on a table view: ColCount × RowCount cells of which the
// first FixedCols columns and FixedRows rows are fixed (drawn raised, never current), column
// widths and row heights, a current cell that SelectCell may refuse, and an in-place editor
// that CanEditCell may keep shut and whose loading and hiding fire OnBeforeCellEdit and
// OnAfterCellEdit. Cells are painted by DrawCell; the model only carries the edit texts.
// goRowSelect is never kept in Options. Index errors throw KitoError with the grid's
// messages; no event handler lets one escape. The mouse wheel scrolls.
#include <QColor>
#include <QFlags>
#include <QPointer>
#include <QTableView>
#include <QVector>
#include <functional>

namespace kito {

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

    QRect CellRect(int col, int row) const;
    bool MouseToCell(QPoint point, int& col, int& row) const;
    // Moves the column (or row) as a drag in the fixed area would.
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

protected:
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

private:
    friend class GridDelegate;
    friend class GridModel;
    void editorLoaded(QWidget* editor);
    void applyOptions();
    void movingWith(const std::function<void()>& step);
    void applyExtents();
    int sizingColumnAt(QPoint point) const;
    void checkColumn(int col) const;
    void checkRow(int row) const;

    GridModel* m_model;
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
    int m_sizingCol = -1;
    int m_sizingStart = 0;
};

} // namespace kito

Q_DECLARE_OPERATORS_FOR_FLAGS(kito::TGridOptions)
Q_DECLARE_OPERATORS_FOR_FLAGS(kito::TGridDrawStates)

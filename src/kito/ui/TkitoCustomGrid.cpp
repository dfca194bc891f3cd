/*
 * Runs a cell grid on QTableView: a thin model reports the grid's own counts and edit texts, a
 * delegate hands painting and editing back to the grid, and the grid keeps sizes, options and the
 * rules for the current cell. Setters change the grid's fields first and push them to the view
 * afterwards through ResetCells or applyExtents, so m_colWidths and m_rowHeights must already
 * match the counts by then. An edit runs from edit through createEditor, editorLoaded and
 * setModelData to closeEditor, sharing m_editor, m_editorMode and m_moving. Grid methods take the
 * column first, model indexes the row first.
 */
#include "TkitoCustomGrid.h"

#include "GridFixedHeader.h"
#include "GuardedCall.h"
#include "TkitoInplaceEdit.h"
#include "kito/KitoError.h"

#include <QAbstractTableModel>
#include <QApplication>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPainter>
#include <QStyledItemDelegate>

namespace kito {

namespace {
// Milliseconds, as QTimer takes them.
constexpr int DragScrollInterval = 60;
const char* const IndexError = "Grid index out of range";
} // namespace

// Carries the shape and the edit texts; the cells themselves are painted by the grid.
class GridModel : public QAbstractTableModel {
public:
    // May only store the pointer: m_model is declared ahead of the counts in the grid, so they are
    // not yet initialised when this runs.
    explicit GridModel(TkitoCustomGrid* grid) : QAbstractTableModel(grid), m_grid(grid) {}

    int rowCount(const QModelIndex& parent = {}) const override { return parent.isValid() ? 0 : m_grid->m_rowCount; }
    int columnCount(const QModelIndex& parent = {}) const override { return parent.isValid() ? 0 : m_grid->m_colCount; }
    QVariant data(const QModelIndex& index, int role) const override
    {
        if (!index.isValid() || (role != Qt::DisplayRole && role != Qt::EditRole))
            return {};
        QString text;
        // The text is declared outside the guarded call, so a GetEditText that does not finish
        // yields an empty string.
        RunGuarded([&] { text = m_grid->GetEditText(index.column(), index.row()); });
        return text;
    }
    Qt::ItemFlags flags(const QModelIndex& index) const override
    {
        if (!index.isValid())
            return Qt::NoItemFlags;
        // Fixed cells are enabled but neither selectable nor editable, whatever the options say.
        if (m_grid->IsFixed(index.column(), index.row()))
            return Qt::ItemIsEnabled;
        Qt::ItemFlags flags = Qt::ItemIsEnabled | Qt::ItemIsSelectable;
        if (m_grid->m_options.testFlag(TGridOption::goEditing))
            flags |= Qt::ItemIsEditable;
        return flags;
    }
    void reset()
    {
        // A model reset drops the view's current cell and selection, which is why ResetCells sets
        // the current cell again.
        beginResetModel();
        endResetModel();
    }
    void addRows(int first, int count, const std::function<void()>& grow)
    {
        // The last row is inclusive: 3 rows added to 5 are announced as 5 to 7. The counts may
        // change only inside grow, since Qt expects rowCount to give the old number before
        // beginInsertRows and the new one by endInsertRows.
        beginInsertRows({}, first, first + count - 1);
        grow();
        endInsertRows();
    }

private:
    TkitoCustomGrid* m_grid;
};

// Paints through the grid's cell loop and loads and stores the in-place editor.
class GridDelegate : public QStyledItemDelegate {
public:
    explicit GridDelegate(TkitoCustomGrid* grid) : QStyledItemDelegate(grid), m_grid(grid) {}

    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        // Saving and restoring stay outside the guarded call, so a pen, brush or clip left behind
        // by DrawCell does not reach the next cell.
        painter->save();
        RunGuarded([&] { m_grid->PaintCell(*painter, index.column(), index.row(), option.rect); });
        painter->restore();
    }
    QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem&, const QModelIndex&) const override
    {
        QWidget* editor = m_grid->CreateEditor(parent);
        // Remembered here so that InplaceEditor finds the widget while its text is still being
        // loaded. The QPointer turns null by itself if the widget is destroyed.
        m_grid->m_editor = editor;
        return editor;
    }
    void setEditorData(QWidget* editor, const QModelIndex&) const override { m_grid->editorLoaded(editor); }
    void setModelData(QWidget* editor, QAbstractItemModel*, const QModelIndex& index) const override
    {
        // The text goes straight to SetEditText and not through the model's setData. An editor
        // that is not a QLineEdit stores nothing here.
        if (auto* line = qobject_cast<QLineEdit*>(editor)) {
            const QString text = line->text();
            RunGuarded([&] { m_grid->SetEditText(index.column(), index.row(), text); });
        }
    }
    void updateEditorGeometry(QWidget* editor, const QStyleOptionViewItem& option, const QModelIndex&) const override
    {
        editor->setGeometry(option.rect);
    }

private:
    TkitoCustomGrid* m_grid;
};

TkitoCustomGrid::TkitoCustomGrid(QWidget* parent)
    : QTableView(parent),
      m_model(new GridModel(this)),
      m_fixedRowsArea(new GridFixedHeader(Qt::Horizontal, this)),
      m_fixedColsArea(new GridFixedHeader(Qt::Vertical, this)),
      m_corner(new QWidget(this)),
      m_dragTimer(new QTimer(this)),
      m_options(TGridOption::goFixedVertLine | TGridOption::goFixedHorzLine | TGridOption::goVertLine
                | TGridOption::goHorzLine | TGridOption::goRangeSelect),
      m_fixedColor(palette().color(QPalette::Button))
{
    setHorizontalHeader(m_fixedRowsArea);
    setVerticalHeader(m_fixedColsArea);
    setCornerButtonEnabled(false);
    m_corner->setMouseTracking(true);
    // The filter goes on the viewports because a scroll area's paint and mouse events arrive
    // there, not at the header itself. The headers must therefore be in place first.
    for (QWidget* area : {m_fixedRowsArea->viewport(), m_fixedColsArea->viewport(), m_corner})
        area->installEventFilter(this);
    m_dragTimer->setInterval(DragScrollInterval);
    connect(m_dragTimer, &QTimer::timeout, this, [this] { RunGuarded([this] { scrollWhileMoving(); }); });
    setItemDelegate(new GridDelegate(this));
    // Creates the selection model that ResetCells, followMove and PaintCell rely on. No cell is
    // made current here, so Col and Row fall back to the first data cell.
    setModel(m_model);
    setMouseTracking(true);
    // Must come before applyExtents, which reads one entry for each column and row.
    m_colWidths.fill(m_defaultColWidth, m_colCount);
    m_rowHeights.fill(m_defaultRowHeight, m_rowCount);
    applyOptions();
    applyExtents();
    resize(m_colCount * m_defaultColWidth, m_rowCount * m_defaultRowHeight);
}

TkitoCustomGrid::~TkitoCustomGrid() = default;

void TkitoCustomGrid::checkColumn(int col) const
{
    if (col < 0 || col >= m_colCount)
        throw KitoError(IndexError);
}

void TkitoCustomGrid::checkRow(int row) const
{
    if (row < 0 || row >= m_rowCount)
        throw KitoError(IndexError);
}

void TkitoCustomGrid::SetColCount(int count)
{
    if (count == m_colCount)
        return;
    if (count < 1)
        throw KitoError(IndexError);
    // Keeps at least one data column. With 1 fixed column a count of 1 is refused, and nothing has
    // been changed when the error is thrown.
    if (m_fixedCols >= count)
        throw KitoError("Fixed column count must be less than column count");
    const int old = m_colCount;
    m_colCount = count;
    // Columns that remain keep their widths; only added ones get the default.
    m_colWidths.resize(count, m_defaultColWidth);
    // The hook sees the new counts but runs before the model reset, so an override can fit its own
    // cell storage before texts are asked for again.
    SizeChanged(old, m_rowCount);
    ResetCells();
}

void TkitoCustomGrid::SetRowCount(int count)
{
    if (count == m_rowCount)
        return;
    if (count < 1)
        throw KitoError(IndexError);
    if (m_fixedRows >= count)
        throw KitoError("Fixed row count must be less than row count");
    const int old = m_rowCount;
    m_rowCount = count;
    m_rowHeights.resize(count, m_defaultRowHeight);
    SizeChanged(m_colCount, old);
    ResetCells();
}

void TkitoCustomGrid::AddRows(int count)
{
    if (count <= 0)
        return;
    const int old = m_rowCount;
    // Inserting instead of resetting is what keeps the current cell and an open editor alive. The
    // counts, heights and SizeChanged all have to happen within the insertion.
    m_model->addRows(old, count, [&] {
        m_rowCount += count;
        m_rowHeights.resize(m_rowCount, m_defaultRowHeight);
        SizeChanged(m_colCount, old);
    });
    // Only the new rows need their height passed on; those above have not changed.
    for (int row = old; row < m_rowCount; ++row)
        setRowHeight(row, m_rowHeights[row]);
    applyFixedAreas();
    InvalidateGrid();
}

void TkitoCustomGrid::SetFixedCols(int count)
{
    if (count < 0)
        throw KitoError(IndexError);
    if (count >= m_colCount)
        throw KitoError("Fixed column count must be less than column count");
    // An equal count is not filtered out: it too resets the cells and takes the current cell back
    // to the first data cell.
    m_fixedCols = count;
    ResetCells();
}

void TkitoCustomGrid::SetFixedRows(int count)
{
    if (count < 0)
        throw KitoError(IndexError);
    if (count >= m_rowCount)
        throw KitoError("Fixed row count must be less than row count");
    m_fixedRows = count;
    ResetCells();
}

void TkitoCustomGrid::SetDefaultColWidth(int width)
{
    m_defaultColWidth = width;
    // Widths set one by one before this are overwritten.
    m_colWidths.fill(width, m_colCount);
    applyExtents();
    ColWidthsChanged();
}

void TkitoCustomGrid::SetDefaultRowHeight(int height)
{
    m_defaultRowHeight = height;
    m_rowHeights.fill(height, m_rowCount);
    applyExtents();
}

int TkitoCustomGrid::ColWidths(int col) const
{
    checkColumn(col);
    return m_colWidths[col];
}

void TkitoCustomGrid::SetColWidths(int col, int width)
{
    checkColumn(col);
    if (storeColWidth(col, width))
        ColWidthsChanged();
}

bool TkitoCustomGrid::storeColWidth(int col, int width)
{
    // Indexes without a range check, so the caller must have checked the column. Notifying is also
    // left to the caller, through the result.
    if (m_colWidths[col] == width)
        return false;
    m_colWidths[col] = width;
    setColumnWidth(col, width);
    // Fixed columns are hidden in the table view, so setColumnWidth alone would not show the new
    // width.
    if (col < m_fixedCols)
        applyFixedAreas();
    InvalidateGrid();
    return true;
}

int TkitoCustomGrid::RowHeights(int row) const
{
    checkRow(row);
    return m_rowHeights[row];
}

void TkitoCustomGrid::SetRowHeights(int row, int height)
{
    checkRow(row);
    if (m_rowHeights[row] == height)
        return;
    m_rowHeights[row] = height;
    setRowHeight(row, height);
    if (row < m_fixedRows)
        applyFixedAreas();
    InvalidateGrid();
}

void TkitoCustomGrid::SetOptions(TGridOptions options)
{
    // Cleared before the comparison, so a set that differs only in this flag counts as no change.
    options.setFlag(TGridOption::goRowSelect, false); // whole rows are the string grid's SelectRow
    if (options == m_options)
        return;
    m_options = options;
    applyOptions();
    // With goAlwaysShowEditor off, any real change of options closes an open editor and commits
    // its text. With it on, an editor mode that is already active is left alone.
    if (!m_editorMode && m_options.testFlag(TGridOption::goAlwaysShowEditor))
        ShowEditor();
    else if (!m_options.testFlag(TGridOption::goAlwaysShowEditor))
        HideEditor();
    InvalidateGrid();
}

void TkitoCustomGrid::applyOptions()
{
    // The table view has one switch for both directions, so either option turns it on.
    setShowGrid(m_options & (TGridOption::goVertLine | TGridOption::goHorzLine));
    setTabKeyNavigation(m_options.testFlag(TGridOption::goTabs)); // else Tab leaves the grid
    setSelectionMode(m_options.testFlag(TGridOption::goRangeSelect) ? QAbstractItemView::ContiguousSelection
                                                                    : QAbstractItemView::SingleSelection);
    // These cover keys and clicks only. ShowEditor does not depend on them; without goEditing it
    // is the model's flags that refuse the edit.
    setEditTriggers(m_options.testFlag(TGridOption::goEditing)
                        ? QAbstractItemView::EditKeyPressed | QAbstractItemView::AnyKeyPressed
                              | QAbstractItemView::SelectedClicked | QAbstractItemView::DoubleClicked
                        : QAbstractItemView::NoEditTriggers);
}

void TkitoCustomGrid::SetFixedColor(const QColor& color)
{
    m_fixedColor = color;
    InvalidateGrid();
}

void TkitoCustomGrid::applyExtents()
{
    // The table view shows the data cells only; the fixed ones are the fixed areas'.
    for (int col = 0; col < m_colCount; ++col) {
        setColumnHidden(col, col < m_fixedCols);
        setColumnWidth(col, m_colWidths[col]);
    }
    for (int row = 0; row < m_rowCount; ++row) {
        setRowHidden(row, row < m_fixedRows);
        setRowHeight(row, m_rowHeights[row]);
    }
    applyFixedAreas();
}

void TkitoCustomGrid::ResetCells()
{
    m_model->reset();
    applyExtents();
    // Goes straight to the selection model, so SelectCell is not asked and cannot leave the grid
    // without a current cell.
    if (m_fixedCols < m_colCount && m_fixedRows < m_rowCount)
        selectionModel()->setCurrentIndex(m_model->index(m_fixedRows, m_fixedCols),
                                          QItemSelectionModel::ClearAndSelect);
    // Taken over directly, without a call to TopLeftChanged.
    m_leftCol = LeftCol();
    m_topRow = TopRow();
    InvalidateGrid();
}

void TkitoCustomGrid::InvalidateCell(int col, int row)
{
    // A fixed cell may lie in either header or in the corner, so all three are repainted.
    if (IsFixed(col, row)) {
        m_fixedRowsArea->viewport()->update();
        m_fixedColsArea->viewport()->update();
        m_corner->update();
    } else {
        viewport()->update(visualRect(m_model->index(row, col)));
    }
}

void TkitoCustomGrid::InvalidateGrid()
{
    viewport()->update();
    m_fixedRowsArea->viewport()->update();
    m_fixedColsArea->viewport()->update();
    m_corner->update();
}

int TkitoCustomGrid::Col() const
{
    // Without a current cell the first data column stands in, so callers get a usable index and
    // not -1.
    return currentIndex().isValid() ? currentIndex().column() : m_fixedCols;
}

int TkitoCustomGrid::Row() const
{
    return currentIndex().isValid() ? currentIndex().row() : m_fixedRows;
}

void TkitoCustomGrid::FocusCell(int col, int row)
{
    checkColumn(col);
    checkRow(row);
    // An index out of range throws, but a fixed or refused cell is passed over silently and the
    // current cell stays.
    if (IsFixed(col, row) || !SelectCell(col, row))
        return;
    setCurrentIndex(m_model->index(row, col));
}

void TkitoCustomGrid::SetEditorMode(bool on)
{
    if (on)
        ShowEditor();
    else
        HideEditor();
}

void TkitoCustomGrid::ShowEditor()
{
    const QModelIndex current = currentIndex();
    // The qualified name is needed because this class's three-argument edit hides the slot. The
    // slot calls that virtual with AllEditTriggers, so CanEditCell is still asked and m_editorMode
    // is set there.
    if (current.isValid() && !InplaceEditor())
        QTableView::edit(current);
}

void TkitoCustomGrid::HideEditor()
{
    if (QWidget* editor = InplaceEditor()) {
        // Committing has to come first, as closing alone would discard the typed text.
        commitData(editor);
        closeEditor(editor, QAbstractItemDelegate::NoHint);
    }
    // Set here as well because closeEditor leaves the mode on while m_moving is set.
    m_editorMode = false;
}

QWidget* TkitoCustomGrid::InplaceEditor() const
{
    return m_editor;
}

int TkitoCustomGrid::movedIndex(int index, int from, int to)
{
    // Moving 1 to 3 gives 1→3, 2→1, 3→2 and leaves 4 alone; moving 3 to 1 gives 3→1, 1→2, 2→3.
    if (index == from)
        return to;
    if (index > from && index <= to)
        return index - 1;
    if (index < from && index >= to)
        return index + 1;
    return index;
}

void TkitoCustomGrid::followMove(int col, int row)
{
    // The current cell stays with its data; it is not asked for (SelectCell), as a key would be.
    if (IsFixed(col, row) || (col == Col() && row == Row()))
        return;
    selectionModel()->setCurrentIndex(m_model->index(row, col), QItemSelectionModel::ClearAndSelect);
}

void TkitoCustomGrid::MoveColumn(int from, int to)
{
    checkColumn(from);
    checkColumn(to);
    if (from == to)
        return;
    HideEditor(); // its text belongs to the cell before the move
    const int width = m_colWidths[from];
    // After the removal, inserting at to makes it the final index in both directions: widths 10,
    // 20, 30, 40 with 0 moved to 2 become 20, 30, 10, 40.
    m_colWidths.remove(from);
    m_colWidths.insert(to, width);
    followMove(movedIndex(Col(), from, to), Row());
    ColumnMoved(from, to);
    applyExtents();
    ColWidthsChanged();
    InvalidateGrid();
}

void TkitoCustomGrid::MoveRow(int from, int to)
{
    checkRow(from);
    checkRow(to);
    if (from == to)
        return;
    // As in MoveColumn, the text must be stored while the row still has its old index.
    HideEditor();
    const int height = m_rowHeights[from];
    m_rowHeights.remove(from);
    m_rowHeights.insert(to, height);
    followMove(Col(), movedIndex(Row(), from, to));
    RowMoved(from, to);
    applyExtents();
    InvalidateGrid();
}

bool TkitoCustomGrid::SelectCell(int, int)
{
    return true;
}

bool TkitoCustomGrid::CanEditCell(int, int)
{
    return true;
}

QString TkitoCustomGrid::GetEditText(int, int)
{
    return {};
}

void TkitoCustomGrid::SetEditText(int, int, const QString&) {}

void TkitoCustomGrid::DoBeforeCellEdit()
{
    if (OnBeforeCellEdit)
        OnBeforeCellEdit(Col(), Row());
}

void TkitoCustomGrid::DoAfterCellEdit()
{
    // Uses the position noted when the editor was loaded, since Col and Row may already name the
    // new cell when a move closes the editor.
    if (OnAfterCellEdit)
        OnAfterCellEdit(m_editedCol, m_editedRow);
}

void TkitoCustomGrid::ColWidthsChanged()
{
    if (OnColResize)
        OnColResize();
}

void TkitoCustomGrid::ColumnMoved(int, int) {}

void TkitoCustomGrid::TopLeftChanged() {}

void TkitoCustomGrid::DrawJoinedCells(QPainter&) {}

void TkitoCustomGrid::DrawOverCells(QPainter& painter)
{
    DrawJoinedCells(painter);
}

void TkitoCustomGrid::RowMoved(int, int) {}

void TkitoCustomGrid::SizeChanged(int, int) {}

QWidget* TkitoCustomGrid::CreateEditor(QWidget* parent)
{
    return new TkitoInplaceEdit(parent);
}

void TkitoCustomGrid::editorLoaded(QWidget* editor)
{
    // An editor of another kind gets no text, no limit and no OnBeforeCellEdit, and the edited
    // position is not updated for it.
    auto* line = qobject_cast<QLineEdit*>(editor);
    if (!line)
        return;
    RunGuarded([&] {
        m_editedCol = Col();
        m_editedRow = Row();
        line->clear();
        line->setText(GetEditText(m_editedCol, m_editedRow));
        const int limit = GetEditLimit();
        // Zero or less means no limit of the grid's own, and 32767 is QLineEdit's default. Set
        // after the text, it also cuts what was loaded: a limit of 3 turns "abcde" into "abc".
        line->setMaxLength(limit > 0 ? limit : 32767);
        // Runs with the text loaded and the editor reachable through InplaceEditor; selecting
        // comes last so that it covers text a handler has changed.
        DoBeforeCellEdit();
        line->selectAll();
    });
}

void TkitoCustomGrid::PaintCell(QPainter& painter, int col, int row, const QRect& rect)
{
    TGridDrawStates state;
    const bool fixed = IsFixed(col, row);
    // Without a current cell the index gives -1 for both, which matches no cell.
    const bool focused = currentIndex().row() == row && currentIndex().column() == col;
    if (fixed)
        state |= TGridDrawState::gdFixed;
    if (focused)
        state |= TGridDrawState::gdFocused;
    if (!fixed && selectionModel()->isSelected(m_model->index(row, col)))
        state |= TGridDrawState::gdSelected;
    QColor background = palette().color(QPalette::Base);
    QColor text = palette().color(QPalette::Text);
    if (fixed) {
        background = m_fixedColor;
        text = palette().color(QPalette::ButtonText);
    } else if (state.testFlag(TGridDrawState::gdSelected)
               && (!focused || m_options.testFlag(TGridOption::goDrawFocusSelected))) {
        // The focused cell keeps the plain background, even when selected, unless
        // goDrawFocusSelected is on.
        background = palette().color(QPalette::Highlight);
        text = palette().color(QPalette::HighlightedText);
    }
    painter.fillRect(rect, background);
    painter.setBrush(background); // the colour chosen here, for DrawCell to start from
    painter.setPen(text);
    bool drawFixed = true;
    DrawCell(painter, col, row, rect, state, drawFixed);
    if (fixed && drawFixed) {
        // The raised edge, inside any frame DrawCell drew on the cell's border.
        const QRect edge = rect.adjusted(1, 1, -2, -2);
        painter.setPen(palette().color(QPalette::Light));
        painter.drawLine(edge.topLeft(), edge.topRight());
        painter.drawLine(edge.topLeft(), edge.bottomLeft());
        // Drawn after the light lines, so the top right and bottom left corners they share end up
        // dark.
        painter.setPen(palette().color(QPalette::Dark));
        painter.drawLine(edge.bottomLeft(), edge.bottomRight());
        painter.drawLine(edge.topRight(), edge.bottomRight());
    }
    // While the in-place editor holds the focus, the grid itself does not, and the dotted frame is
    // left out.
    if (focused && hasFocus() && !fixed) {
        painter.setPen(QPen(palette().color(QPalette::WindowText), 1, Qt::DotLine));
        painter.setBrush(Qt::NoBrush);
        // drawRect paints one pixel past the rectangle's width and height, hence -2. In a 64 by 24
        // cell at 0,0 the frame runs from 1,1 to 62,22, one pixel inside each side.
        painter.drawRect(rect.adjusted(1, 1, -2, -2));
    }
}

bool TkitoCustomGrid::edit(const QModelIndex& index, EditTrigger trigger, QEvent* event)
{
    if (!index.isValid() || IsFixed(index.column(), index.row()))
        return false;
    // Qt also calls this for keys and clicks that are not enabled as triggers; CanEditCell is
    // asked only when an editor could really open.
    const bool wouldOpen = trigger == QAbstractItemView::AllEditTriggers || (editTriggers() & trigger);
    if (wouldOpen && !InplaceEditor()) {
        bool allowed = false;
        RunGuarded([&] { allowed = CanEditCell(index.column(), index.row()); });
        if (!allowed)
            return false;
    }
    const bool opened = QTableView::edit(index, trigger, event);
    // The base can return true before any editor exists, as for a click on a selected cell, which
    // opens it after a delay. The mode is set only once the view is editing.
    if (opened && state() == QAbstractItemView::EditingState)
        m_editorMode = true;
    return opened;
}

QModelIndex TkitoCustomGrid::moveCursor(CursorAction cursorAction, Qt::KeyboardModifiers modifiers)
{
    QModelIndex next = QTableView::moveCursor(cursorAction, modifiers);
    if (!next.isValid())
        return next;
    // Keeps the cursor out of the hidden fixed cells: with 1 fixed row, a target in row 0 becomes
    // row 1.
    const int row = std::max(next.row(), m_fixedRows);
    const int col = std::max(next.column(), m_fixedCols);
    bool allowed = false;
    RunGuarded([&] { allowed = SelectCell(col, row); });
    // Returning the current index makes a refused move, or a SelectCell that did not finish, leave
    // the cursor where it is.
    return allowed ? m_model->index(row, col) : currentIndex();
}

void TkitoCustomGrid::currentChanged(const QModelIndex& current, const QModelIndex& previous)
{
    // Must be read before the base call, which closes the old editor. Setting m_moving keeps
    // closeEditor from clearing the mode, and the earlier value is put back because movingWith may
    // already have set it.
    const bool editing = m_editorMode;
    const bool wasMoving = m_moving;
    m_moving = true;
    QTableView::currentChanged(current, previous); // hides the editor of the old cell
    m_moving = wasMoving;
    viewport()->update();
    const bool follow = editing || m_options.testFlag(TGridOption::goAlwaysShowEditor);
    if (follow && current.isValid() && m_options.testFlag(TGridOption::goEditing))
        ShowEditor(); // the editor follows to the new cell
}

void TkitoCustomGrid::closeEditor(QWidget* editor, QAbstractItemDelegate::EndEditHint hint)
{
    // An editor that is already hidden does not report again. The handler runs before m_editor is
    // cleared, so it can still reach the widget.
    if (editor && editor->isVisible())
        RunGuarded([this] { DoAfterCellEdit(); });
    if (!m_moving)
        m_editorMode = false;
    // Qt deletes the widget later, so the QPointer would stay set for a while. ShowEditor, called
    // right after a move, would then take the old editor for an open one and do nothing.
    if (editor == m_editor)
        m_editor = nullptr;
    QTableView::closeEditor(editor, hint);
}

void TkitoCustomGrid::keyPressEvent(QKeyEvent* event)
{
    const bool enter = event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter;
    if (enter && m_options.testFlag(TGridOption::goEditing) && !InplaceEditor()) {
        // Enter is used up here even when CanEditCell keeps the editor shut.
        ShowEditor();
        event->accept();
        return;
    }
    movingWith([&] { QTableView::keyPressEvent(event); });
}

void TkitoCustomGrid::movingWith(const std::function<void()>& step)
{
    // Moving to another cell takes the focus from the editor, which closes it before the move
    // is known; the editor mode survives that, and the editor follows to the new cell.
    const bool wasMoving = m_moving;
    // Only a mode that was on before the step is protected. With an editor open, a move closes it
    // but keeps the mode, currentChanged sees that and calls ShowEditor for the new cell.
    m_moving = m_editorMode;
    step();
    m_moving = wasMoving;
    // Ends the mode when the step left no editor open, for instance because CanEditCell refused
    // the new cell.
    if (!InplaceEditor())
        m_editorMode = false;
}

} // namespace kito

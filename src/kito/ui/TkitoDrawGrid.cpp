/*
 * Forwards the grid's virtual calls to optional handlers. Where an answer is needed, it is preset
 * and passed by reference, so an unset handler, or one that leaves it alone, gives the default.
 */
#include "TkitoDrawGrid.h"

namespace kito {

TkitoDrawGrid::TkitoDrawGrid(QWidget* parent) : TkitoCustomGrid(parent) {}

// Selection is allowed unless the handler sets canSelect to false.
bool TkitoDrawGrid::SelectCell(int col, int row)
{
    bool canSelect = true;
    if (OnSelectCell)
        OnSelectCell(col, row, canSelect);
    return canSelect;
}

bool TkitoDrawGrid::CanEditCell(int col, int row)
{
    bool canEdit = true;
    if (OnCanEdit)
        OnCanEdit(col, row, canEdit);
    return canEdit;
}

// Without a handler the editor's text is empty.
QString TkitoDrawGrid::GetEditText(int col, int row)
{
    QString value;
    if (OnGetEditText)
        OnGetEditText(col, row, value);
    return value;
}

void TkitoDrawGrid::SetEditText(int col, int row, const QString& text)
{
    if (OnSetEditText)
        OnSetEditText(col, row, text);
}

// The unnamed flag keeps the caller's value, since OnDrawCell has no parameter for it.
void TkitoDrawGrid::DrawCell(QPainter& painter, int col, int row, const QRect& rect, TGridDrawStates state, bool&)
{
    if (OnDrawCell)
        OnDrawCell(painter, col, row, rect, state);
}

void TkitoDrawGrid::ColumnMoved(int from, int to)
{
    if (OnColumnMoved)
        OnColumnMoved(from, to);
}

void TkitoDrawGrid::RowMoved(int from, int to)
{
    if (OnRowMoved)
        OnRowMoved(from, to);
}

void TkitoDrawGrid::TopLeftChanged()
{
    if (OnTopLeftChanged)
        OnTopLeftChanged();
}

} // namespace kito

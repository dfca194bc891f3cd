/*
 * Holds the grid as a map of rows, each a map of columns to items, beside one alignment per
 * column. The cell and move calls check their indexes first and throw before anything changes;
 * find then tells a written cell from a missing one, which reads as an empty value. Shrinking a
 * count must also drop the entries past it. Moves rebuild the maps under new keys, and deleting is
 * a move or a copy followed by a smaller count.
 */
#include "StringGridStorage.h"

#include "KitoError.h"

namespace kito {

namespace {
const char* const IndexError = "Grid index out of range";
} // namespace

StringGridStorage::StringGridStorage(int colCount, int rowCount)
    : m_colCount(colCount), m_rowCount(rowCount), m_aligns(colCount, TGridColAlign::Left)
{
}

void StringGridStorage::SetColCount(int count)
{
    if (count < 0)
        throw KitoError(IndexError);
    m_colCount = count;
    // The alignment list must stay as long as the column count, since checkColumn compares with
    // the count and the list is then indexed directly.
    m_aligns.resize(count, TGridColAlign::Left);
    for (auto& [row, cells] : m_rows)
        cells.erase(cells.lower_bound(count), cells.end());
}

void StringGridStorage::SetRowCount(int count)
{
    if (count < 0)
        throw KitoError(IndexError);
    m_rowCount = count;
    m_rows.erase(m_rows.lower_bound(count), m_rows.end());
}

void StringGridStorage::checkCell(int col, int row) const
{
    if (col < 0 || col >= m_colCount || row < 0 || row >= m_rowCount)
        throw KitoError(IndexError);
}

void StringGridStorage::checkColumn(int col) const
{
    if (col < 0 || col >= m_colCount)
        throw KitoError(IndexError);
}

const StringGridStorage::Item* StringGridStorage::find(int col, int row) const
{
    const auto r = m_rows.find(row);
    if (r == m_rows.end())
        return nullptr;
    const auto c = r->second.find(col);
    return c == r->second.end() ? nullptr : &c->second;
}

QString StringGridStorage::Cell(int col, int row) const
{
    checkCell(col, row);
    const Item* item = find(col, row);
    return item ? item->text : QString();
}

void StringGridStorage::SetCell(int col, int row, const QString& text)
{
    checkCell(col, row);
    m_rows[row][col].text = text;
}

QVariant StringGridStorage::Object(int col, int row) const
{
    checkCell(col, row);
    const Item* item = find(col, row);
    return item ? item->object : QVariant();
}

void StringGridStorage::SetObject(int col, int row, const QVariant& object)
{
    checkCell(col, row);
    // Clearing the object of a missing cell with an invalid QVariant is a silent no-op, and find
    // keeps the [] below from creating an item.
    if (find(col, row))
        m_rows[row][col].object = object;
    else if (object.isValid())
        throw KitoError("PutObject to undefined item");
}

TGridColAlign StringGridStorage::ColAlign(int col) const
{
    checkColumn(col);
    return m_aligns[col];
}

void StringGridStorage::SetColAlign(int col, TGridColAlign align)
{
    checkColumn(col);
    m_aligns[col] = align;
}

int StringGridStorage::AddToRow(int row, const QString& text)
{
    for (int col = 0; col < m_colCount; ++col) {
        if (Cell(col, row).isEmpty()) {
            // An empty text is stored as a blank because the next Add would take a truly empty
            // cell as free and overwrite it.
            SetCell(col, row, text.isEmpty() ? QStringLiteral(" ") : text);
            return col;
        }
    }
    return -1;
}

int StringGridStorage::AddToColumn(int col, const QString& text)
{
    for (int row = 0; row < m_rowCount; ++row) {
        if (Cell(col, row).isEmpty()) {
            SetCell(col, row, text.isEmpty() ? QStringLiteral(" ") : text);
            return row;
        }
    }
    return -1;
}

void StringGridStorage::InsertOrDelete()
{
    throw KitoError("Cannot insert or delete rows from grid");
}

void StringGridStorage::ClearRow(int row)
{
    if (row < 0 || row >= m_rowCount)
        throw KitoError(IndexError);
    m_rows.erase(row);
}

void StringGridStorage::ClearColumn(int col)
{
    checkColumn(col);
    for (auto& [row, cells] : m_rows)
        cells.erase(col);
}

void StringGridStorage::MoveColumn(int from, int to)
{
    checkColumn(from);
    checkColumn(to);
    if (from == to)
        return;
    for (auto& [row, cells] : m_rows) {
        std::map<int, Item> moved;
        for (auto& [col, item] : cells) {
            // Moving 1 to 3 sends 1 to 3, 2 to 1 and 3 to 2; moving 3 to 1 sends 3 to 1, 1 to 2
            // and 2 to 3. No two columns share a target, so emplace drops nothing.
            int target = col;
            if (col == from)
                target = to;
            else if (from < to && col > from && col <= to)
                target = col - 1;
            else if (from > to && col >= to && col < from)
                target = col + 1;
            moved.emplace(target, std::move(item));
        }
        cells = std::move(moved);
    }
    const TGridColAlign align = m_aligns[from];
    // After the removal the later entries have closed up, so inserting at the new index is right
    // in either direction.
    m_aligns.remove(from);
    m_aligns.insert(to, align);
}

void StringGridStorage::MoveRow(int from, int to)
{
    if (from < 0 || from >= m_rowCount || to < 0 || to >= m_rowCount)
        throw KitoError(IndexError);
    if (from == to)
        return;
    std::map<int, Row> moved;
    for (auto& [row, cells] : m_rows) {
        int target = row;
        if (row == from)
            target = to;
        else if (from < to && row > from && row <= to)
            target = row - 1;
        else if (from > to && row >= to && row < from)
            target = row + 1;
        moved.emplace(target, std::move(cells));
    }
    m_rows = std::move(moved);
}

void StringGridStorage::DeleteColumn(int col)
{
    checkColumn(col);
    for (int row = 0; row < m_rowCount; ++row) {
        for (int c = col; c + 1 < m_colCount; ++c) {
            const Item* right = find(c + 1, row);
            // Columns run left to right, so each text is read before it is overwritten. A missing
            // right neighbour empties a written cell, and where both are missing nothing is
            // created. Deleting column 0 of A, B, C leaves B, C.
            if (right || find(c, row))
                SetCell(c, row, right ? right->text : QString());
        }
    }
    SetColCount(m_colCount - 1);
}

void StringGridStorage::DeleteRow(int row)
{
    if (row < 0 || row >= m_rowCount)
        throw KitoError(IndexError);
    // The row goes last and is then cut off; the rows below it move up whole, objects included,
    // unlike in DeleteColumn.
    MoveRow(row, m_rowCount - 1);
    SetRowCount(m_rowCount - 1);
}

} // namespace kito

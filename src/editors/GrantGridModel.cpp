/*
 * Feeds a view from a flat vector of rows, one per name, and maps view columns to cell indexes by
 * subtracting FirstCellColumn. Changes go through the setters, which send the matching model
 * signals; row() hands out read-only references, so nothing changes behind the view's back.
 */
#include "GrantGridModel.h"

namespace editors {

namespace {
// Indexed by cell; the order must match the GrantPrivilege values, since data() casts the same
// index to that type.
const char* const CellTitles[PrivilegeCount] = {"SEL", "UPD", "DEL", "INS", "EXEC", "REF"};
}

int GrantGridModel::rowCount(const QModelIndex& parent) const
{
    // A valid parent is a cell, and cells of a table have no children.
    return parent.isValid() ? 0 : count();
}

int GrantGridModel::columnCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : FirstCellColumn + PrivilegeCount;
}

QVariant GrantGridModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid() || index.row() >= count())
        return {};
    const Row& current = m_rows[size_t(index.row())];
    // Answered before the columns are split, so the name column gives the kind as well.
    if (role == KindRole)
        return int(current.kind);
    if (index.column() < FirstCellColumn)
        return role == Qt::DisplayRole ? QVariant(current.name) : QVariant();
    const int column = index.column() - FirstCellColumn;
    switch (role) {
    case Qt::DisplayRole: return current.cells[size_t(column)];
    case AppliesRole: return CellApplies(current.kind, column);
    case ColumnsRole: return current.columns[size_t(column)];
    case Qt::ToolTipRole: {
        const QString text = ColumnGrantsText(GrantPrivilege(column), current.columns[size_t(column)]);
        return text.isEmpty() ? QVariant() : QVariant(text);
    }
    case Qt::TextAlignmentRole: return int(Qt::AlignCenter);
    default: return {};
    }
}

QVariant GrantGridModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole)
        return QAbstractTableModel::headerData(section, orientation, role);
    if (section < FirstCellColumn)
        return m_nameTitle;
    return QLatin1String(CellTitles[section - FirstCellColumn]);
}

void GrantGridModel::setRows(std::vector<Row> rows)
{
    // A reset invalidates the view's selection and persistent indexes; setCells and setColumns
    // keep them by reporting only the changed row.
    beginResetModel();
    m_rows = std::move(rows);
    endResetModel();
}

int GrantGridModel::indexOfName(const QString& name) const
{
    // Compares case-sensitively, row by row; with duplicate names the first row wins.
    for (size_t i = 0; i < m_rows.size(); ++i)
        if (m_rows[i].name == name)
            return int(i);
    return -1;
}

void GrantGridModel::setCells(int row, const PrivilegeCells& cells)
{
    // at() throws for a row out of range, before any signal is sent.
    m_rows.at(size_t(row)).cells = cells;
    emit dataChanged(index(row, FirstCellColumn), index(row, FirstCellColumn + PrivilegeCount - 1));
}

void GrantGridModel::setColumns(int row, const PrivilegeColumns& columns)
{
    m_rows.at(size_t(row)).columns = columns;
    emit dataChanged(index(row, FirstCellColumn), index(row, FirstCellColumn + PrivilegeCount - 1));
}

void GrantGridModel::clearCells()
{
    for (Row& current : m_rows) {
        current.cells = {};
        current.columns = {};
    }
    // With no rows the last index would be row -1, so no change is reported.
    if (!m_rows.empty())
        emit dataChanged(index(0, FirstCellColumn), index(count() - 1, FirstCellColumn + PrivilegeCount - 1));
}

void GrantGridModel::setNameTitle(const QString& title)
{
    m_nameTitle = title;
    emit headerDataChanged(Qt::Horizontal, 0, 0);
}

} // namespace editors

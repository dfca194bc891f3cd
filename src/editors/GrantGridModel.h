#pragma once
// The rows of the grant manager's grid: each row a kind, a name and six privilege cells.
// Column 0 shows the name, columns 1 to 6 the cells SEL, UPD, DEL, INS, EXEC, REF, each with the
// columns its privilege is granted on alone. The model only holds values; GrantSession fills and
// changes them. UI thread only.
#include "GrantRules.h"

#include <QAbstractTableModel>
#include <algorithm>
#include <vector>

namespace editors {

class GrantGridModel : public QAbstractTableModel {
    Q_OBJECT
public:
    struct Row {
        GrantKind kind = GrantKind::Table;
        QString name;
        PrivilegeCells cells{};
        // Privileges held on some columns only.
        PrivilegeColumns columns{};
        bool hasColumnGrants() const
        {
            return std::any_of(columns.begin(), columns.end(), [](const QStringList& names) { return !names.isEmpty(); });
        }
    };
    // The role of a row's kind code (an int) in every column.
    static constexpr int KindRole = Qt::UserRole + 1;
    // The role of a cell's applicability (a bool) in the privilege columns.
    static constexpr int AppliesRole = Qt::UserRole + 2;
    // The role of the columns a cell's privilege is granted on alone (a QStringList).
    static constexpr int ColumnsRole = Qt::UserRole + 3;
    static constexpr int FirstCellColumn = 1;

    using QAbstractTableModel::QAbstractTableModel;

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;

    void setRows(std::vector<Row> rows);
    const Row& row(int index) const { return m_rows.at(size_t(index)); }
    int count() const { return int(m_rows.size()); }
    // The first row of that exact name, or -1.
    int indexOfName(const QString& name) const;
    void setCells(int row, const PrivilegeCells& cells);
    void setColumns(int row, const PrivilegeColumns& columns);
    void clearCells();
    void setNameTitle(const QString& title);

private:
    std::vector<Row> m_rows;
    QString m_nameTitle = QStringLiteral("Object Name");
};

} // namespace editors

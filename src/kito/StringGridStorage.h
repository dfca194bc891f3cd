#pragma once
// The cells of the string grid: texts and objects kept sparsely (a cell exists once written),
// the per-column text alignments, and the row and column views whose Add fills the first
// empty cell. Moving and deleting columns carry the cells and alignments as the grid does.
// Errors are KitoError with the grid's own messages.
#include <QString>
#include <QVariant>
#include <QVector>
#include <map>

namespace kito {

enum class TGridColAlign { Left = 0, Right = 1, Center = 2 };

class StringGridStorage {
public:
    StringGridStorage(int colCount, int rowCount);

    int ColCount() const { return m_colCount; }
    int RowCount() const { return m_rowCount; }
    // Alignments stay by index; new columns are left-aligned. Cells past the new edges are dropped.
    void SetColCount(int count);
    void SetRowCount(int count);

    QString Cell(int col, int row) const;
    void SetCell(int col, int row, const QString& text);
    QVariant Object(int col, int row) const;
    // A cell never written has no item to hold an object: "PutObject to undefined item".
    void SetObject(int col, int row, const QVariant& object);

    // "Grid index out of range" for a column outside the grid.
    TGridColAlign ColAlign(int col) const;
    void SetColAlign(int col, TGridColAlign align);

    // The views: Add puts the text (a blank for an empty one) into the first empty cell of the
    // row or column and answers its index, or -1 when none is empty.
    int AddToRow(int row, const QString& text);
    int AddToColumn(int col, const QString& text);
    // Rows and columns are fixed by the grid's counts: "Cannot insert or delete rows from grid".
    [[noreturn]] static void InsertOrDelete();
    void ClearRow(int row);
    void ClearColumn(int col);

    // Cells and the alignment travel with the column; the others between shift by one.
    void MoveColumn(int from, int to);
    void MoveRow(int from, int to);
    // Texts right of `col` move one column left (objects and alignments stay by index); the
    // last column goes.
    void DeleteColumn(int col);
    void DeleteRow(int row);

private:
    struct Item {
        QString text;
        QVariant object;
    };
    using Row = std::map<int, Item>;

    void checkCell(int col, int row) const;
    void checkColumn(int col) const;
    const Item* find(int col, int row) const;

    int m_colCount;
    int m_rowCount;
    std::map<int, Row> m_rows;
    QVector<TGridColAlign> m_aligns;
};

} // namespace kito

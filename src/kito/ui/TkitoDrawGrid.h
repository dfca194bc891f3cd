/*
 * Lets a program supply a grid's behaviour by assigning functions instead of deriving a class. The
 * overrides below are called by the base grid and pass their arguments on to the matching
 * function. A handler may stay unassigned.
 */
#pragma once
// The grid whose cells are drawn, selected, edited and moved through its events.
#include "TkitoCustomGrid.h"

namespace kito {

class TkitoDrawGrid : public TkitoCustomGrid {
    Q_OBJECT
public:
    explicit TkitoDrawGrid(QWidget* parent = nullptr);

    std::function<void(QPainter& painter, int col, int row, const QRect& rect, TGridDrawStates state)> OnDrawCell;
    // Called with canSelect already true; set it to false to refuse the cell.
    std::function<void(int col, int row, bool& canSelect)> OnSelectCell;
    // Called with canEdit already true, so a handler only has to act on cells it wants to lock.
    std::function<void(int col, int row, bool& canEdit)> OnCanEdit;
    // The value arrives empty and is returned as the handler leaves it.
    std::function<void(int col, int row, QString& value)> OnGetEditText;
    std::function<void(int col, int row, const QString& value)> OnSetEditText;
    std::function<void(int from, int to)> OnColumnMoved;
    std::function<void(int from, int to)> OnRowMoved;
    std::function<void()> OnTopLeftChanged;

    bool SelectCell(int col, int row) override;
    bool CanEditCell(int col, int row) override;
    QString GetEditText(int col, int row) override;
    void SetEditText(int col, int row, const QString& text) override;
    void DrawCell(QPainter& painter, int col, int row, const QRect& rect, TGridDrawStates state,
                  bool& drawFixed) override;

protected:
    void ColumnMoved(int from, int to) override;
    void RowMoved(int from, int to) override;
    void TopLeftChanged() override;
};

} // namespace kito

#pragma once
// The "Selection" page of the query builder: "Include only unique records" (DISTINCT) above the
// select grid, one row per output column (output name, aggregate, source expression) and an
// empty entry row at the end. The output name is edited in a line edit, the aggregate and the
// expression in drop-down lists; Ctrl+Delete and the row menu delete a row; fields dragged from
// the diagram drop on a row. Every edit goes to the builder's model. UI thread only.
#include <QAbstractTableModel>
#include <QTableView>
#include <QWidget>

#include <functional>

class QCheckBox;
class QMimeData;

namespace querybuilder {

class QueryModel;
class TnoxJXWorkArea;

class SelectGridModel : public QAbstractTableModel {
    Q_OBJECT
public:
    explicit SelectGridModel(QueryModel& model, QObject* parent = nullptr);

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;
    bool setData(const QModelIndex& index, const QVariant& value, int role) override;
    // The select list changed behind the grid (ticks, loads, renames).
    void refresh();

    QueryModel& query() { return m_query; }
    // Called after each edit.
    std::function<void()> onEdited;

private:
    QueryModel& m_query;
};

class TnoxJXSelectGrid : public QTableView {
    Q_OBJECT
public:
    static const char* const RowMimeType;

    explicit TnoxJXSelectGrid(QueryModel& model, QWidget* parent = nullptr);
    // The drag data of a select row.
    QMimeData* rowMimeData(int row) const;

    SelectGridModel& gridModel() { return m_model; }
    void setWorkArea(TnoxJXWorkArea* area) { m_area = area; }
    // Asks first when ask is set; refuses the entry row with a message.
    void deleteCurrentRow(bool ask);

signals:
    void edited();

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dragMoveEvent(QDragMoveEvent* event) override;
    void dropEvent(QDropEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;

private:
    void fitColumns();
    bool acceptsDrop(QDropEvent* event) const;
    // The select row a row drag of this grid carries, or -1.
    int draggedSelectRow(const QMimeData* data) const;
    // Where a dragged select row may go: another select row, or -1.
    int rowDropTarget(QDropEvent* event) const;
    void startRowDrag();

    SelectGridModel m_model;
    TnoxJXWorkArea* m_area = nullptr;
    QPoint m_pressPoint;
    int m_pressRow = -1;
};

class TnoxJXSelectPanel : public QWidget {
    Q_OBJECT
public:
    explicit TnoxJXSelectPanel(QueryModel& model, QWidget* parent = nullptr);

    TnoxJXSelectGrid* grid() const { return m_grid; }
    QCheckBox* distinctBox() const { return m_distinct; }
    // Shows the model's select list and DISTINCT again.
    void refresh();

signals:
    void edited();

private:
    QueryModel& m_query;
    QCheckBox* m_distinct;
    TnoxJXSelectGrid* m_grid;
};

} // namespace querybuilder

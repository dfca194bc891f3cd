#pragma once
// A header of a library grid that shows its fixed cells: the horizontal one the fixed rows
// (scrolled sideways with the data, never up or down), the vertical one the fixed columns.
// It paints and handles the mouse only through its grid; the header's own sorting, selecting,
// sizing and moving stay off.
#include <QHeaderView>

namespace kito {

class TkitoCustomGrid;

class GridFixedHeader : public QHeaderView {
    Q_OBJECT
public:
    GridFixedHeader(Qt::Orientation orientation, TkitoCustomGrid* grid);

    QSize sizeHint() const override { return size(); }

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;

private:
    TkitoCustomGrid* m_grid;
};

} // namespace kito

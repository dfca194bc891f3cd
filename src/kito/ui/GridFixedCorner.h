#pragma once
// The top-left corner of a library grid where its fixed rows and fixed columns meet; it never
// scrolls. It paints and handles the mouse only through its grid.
#include <QWidget>

namespace kito {

class TkitoCustomGrid;

class GridFixedCorner : public QWidget {
    Q_OBJECT
public:
    explicit GridFixedCorner(TkitoCustomGrid* grid);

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

#pragma once
// A header of a library grid that shows its fixed cells: the horizontal one the fixed rows
// (scrolled sideways with the data, never up or down), the vertical one the fixed columns.
// Its grid paints it and takes its mouse; the header's own sorting, selecting, sizing and
// moving never run.
#include <QHeaderView>

namespace kito {

class GridFixedHeader : public QHeaderView {
    Q_OBJECT
public:
    GridFixedHeader(Qt::Orientation orientation, QWidget* grid);

    // The size the grid gives it.
    QSize sizeHint() const override { return size(); }
};

} // namespace kito

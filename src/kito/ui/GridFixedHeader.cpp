#include "GridFixedHeader.h"

#include "TkitoCustomGrid.h"

#include <QPaintEvent>

namespace kito {

GridFixedHeader::GridFixedHeader(Qt::Orientation orientation, TkitoCustomGrid* grid)
    : QHeaderView(orientation, grid), m_grid(grid)
{
    setSectionsClickable(false);
    setSectionsMovable(false);
    setHighlightSections(false);
    setMinimumSectionSize(0);
    setFocusPolicy(Qt::NoFocus);
    setMouseTracking(true);
    viewport()->setMouseTracking(true);
}

void GridFixedHeader::paintEvent(QPaintEvent* event)
{
    m_grid->paintFixedArea(viewport(), event->rect());
}

void GridFixedHeader::mousePressEvent(QMouseEvent* event)
{
    m_grid->fixedAreaMouse(viewport(), event);
}

void GridFixedHeader::mouseMoveEvent(QMouseEvent* event)
{
    m_grid->fixedAreaMouse(viewport(), event);
}

void GridFixedHeader::mouseReleaseEvent(QMouseEvent* event)
{
    m_grid->fixedAreaMouse(viewport(), event);
}

void GridFixedHeader::mouseDoubleClickEvent(QMouseEvent* event)
{
    m_grid->fixedAreaMouse(viewport(), event);
}

} // namespace kito

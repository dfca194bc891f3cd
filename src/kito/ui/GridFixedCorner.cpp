/*
 * Passes its paint and mouse events to the grid, adding itself as the widget they came from.
 * Press, move, release and double click share one grid method, so only the event's type tells them
 * apart.
 */
#include "GridFixedCorner.h"

#include "TkitoCustomGrid.h"

#include <QPaintEvent>

namespace kito {

GridFixedCorner::GridFixedCorner(TkitoCustomGrid* grid) : QWidget(grid), m_grid(grid)
{
    // Without tracking, moves would arrive only while a button is held.
    setMouseTracking(true);
}

void GridFixedCorner::paintEvent(QPaintEvent* event)
{
    m_grid->paintFixedArea(this, event->rect());
}

void GridFixedCorner::mousePressEvent(QMouseEvent* event)
{
    m_grid->fixedAreaMouse(this, event);
}

void GridFixedCorner::mouseMoveEvent(QMouseEvent* event)
{
    m_grid->fixedAreaMouse(this, event);
}

void GridFixedCorner::mouseReleaseEvent(QMouseEvent* event)
{
    m_grid->fixedAreaMouse(this, event);
}

void GridFixedCorner::mouseDoubleClickEvent(QMouseEvent* event)
{
    m_grid->fixedAreaMouse(this, event);
}

} // namespace kito

/*
 * Makes the header passive: no clicks, moves, highlight or focus, sections that may shrink to
 * nothing, and mouse tracking on the viewport.
 */
#include "GridFixedHeader.h"

namespace kito {

GridFixedHeader::GridFixedHeader(Qt::Orientation orientation, QWidget* grid) : QHeaderView(orientation, grid)
{
    setSectionsClickable(false);
    setSectionsMovable(false);
    setHighlightSections(false);
    setMinimumSectionSize(0);
    setFocusPolicy(Qt::NoFocus);
    viewport()->setMouseTracking(true);
}

} // namespace kito

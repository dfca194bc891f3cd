/*
 * Turns title clicks into sort or menu requests and paints the titles of filtered columns by hand.
 * The base class's sectionClicked signal leads to titleClicked, which emits one of the two
 * requests and leaves the sorting or the menu to whoever is connected. The filtered set holds
 * logical indexes, the same numbers paintSection is given, so a column dragged elsewhere keeps its
 * mark.
 */
#include "DataGridHeader.h"

#include <QGuiApplication>
#include <QPainter>

namespace data {

DataGridHeader::DataGridHeader(QWidget* parent)
    : QHeaderView(Qt::Horizontal, parent)
{
    setSectionsClickable(true);
    setSectionsMovable(true);
    setHighlightSections(false);
    setSortIndicatorShown(false);
    setTextElideMode(Qt::ElideRight);
    setDefaultAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    connect(this, &QHeaderView::sectionClicked, this, &DataGridHeader::titleClicked);
}

void DataGridHeader::setFilteredSections(const QSet<int>& sections)
{
    m_filtered = sections;
    viewport()->update();
}

void DataGridHeader::paintSection(QPainter* painter, const QRect& rect, int logicalIndex) const
{
    // An unfiltered title is left wholly to the base class, sort marker included; below, the
    // marker has to be drawn here.
    if (!m_filtered.contains(logicalIndex)) {
        QHeaderView::paintSection(painter, rect, logicalIndex);
        return;
    }
    painter->save();
    painter->fillRect(rect, palette().color(QPalette::Dark));
    painter->setPen(palette().color(QPalette::Window));
    QFont bold = font();
    bold.setBold(true);
    painter->setFont(bold);
    const QString title = model() ? model()->headerData(logicalIndex, orientation()).toString() : QString();
    // The 14 pixels cut on the right leave room for the arrow: its tip is 10 pixels from the edge
    // and its base reaches 4 further.
    const QRect area = rect.adjusted(4, 0, -14, 0);
    painter->drawText(area, Qt::AlignLeft | Qt::AlignVCenter, fontMetrics().elidedText(title, Qt::ElideRight, area.width()));
    if (isSortIndicatorShown() && sortIndicatorSection() == logicalIndex) {
        const int x = rect.right() - 10;
        const int y = rect.center().y();
        QPolygon arrow;
        if (sortIndicatorOrder() == Qt::AscendingOrder)
            arrow << QPoint(x - 4, y - 2) << QPoint(x + 4, y - 2) << QPoint(x, y + 3);
        else
            arrow << QPoint(x - 4, y + 3) << QPoint(x + 4, y + 3) << QPoint(x, y - 2);
        painter->setBrush(palette().color(QPalette::Window));
        painter->drawPolygon(arrow);
    }
    painter->setPen(palette().color(QPalette::Shadow));
    painter->drawLine(rect.topRight(), rect.bottomRight());
    painter->restore();
}

void DataGridHeader::titleClicked(int section)
{
    if (QGuiApplication::keyboardModifiers() & Qt::ControlModifier) {
        // The position is in viewport coordinates, so it follows scrolling and moved sections.
        const int left = sectionViewportPosition(section);
        emit menuRequested(section, viewport()->mapToGlobal(QPoint(left, height())));
    } else {
        emit sortClicked(section);
    }
}

} // namespace data

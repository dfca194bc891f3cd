/*
 * Shows a flat list with columns that does its own sorting in place of Qt's. A sort takes all
 * items out, orders them and puts them back. Column alignment is kept in the header item alone:
 * the delegate reads it for the cells, and the sort uses it to choose the comparison. A filter on
 * the header watches for presses near a divider and reports the start and end of a resize.
 */
#include "TkitoListView.h"

#include "GuardedCall.h"

#include <QHeaderView>
#include <QMouseEvent>
#include <QStyledItemDelegate>
#include <algorithm>

namespace kito {

namespace {

constexpr int DividerGrip = 4;

// Cells take the alignment of their column's header.
class ColumnAlignedDelegate : public QStyledItemDelegate {
public:
    explicit ColumnAlignedDelegate(TkitoListView* list) : QStyledItemDelegate(list), m_list(list) {}

protected:
    void initStyleOption(QStyleOptionViewItem* option, const QModelIndex& index) const override
    {
        // The base call fills in the item's own alignment, so the column's has to be set after it.
        QStyledItemDelegate::initStyleOption(option, index);
        option->displayAlignment = m_list->ColumnAlignment(index.column()) | Qt::AlignVCenter;
    }

private:
    TkitoListView* m_list;
};

} // namespace

TkitoListView::TkitoListView(QWidget* parent) : QTreeWidget(parent)
{
    setRootIsDecorated(false);
    setItemsExpandable(false);
    setUniformRowHeights(true);
    setAllColumnsShowFocus(true);
    setSelectionBehavior(QAbstractItemView::SelectRows);
    setSortingEnabled(false); // we sort ourselves, by the list's own comparison
    setItemDelegate(new ColumnAlignedDelegate(this));
    header()->setSectionsClickable(true);
    header()->setStretchLastSection(false);
    // The header's mouse events arrive at its viewport, so the filter sits there.
    header()->viewport()->installEventFilter(this);
    connect(header(), &QHeaderView::sectionClicked, this, &TkitoListView::ColClick);
    SetStriplyColor(m_striplyColor);
}

void TkitoListView::SetAutoWidth(bool on)
{
    m_autoWidth = on;
    header()->setStretchLastSection(on);
}

void TkitoListView::SetCanColResize(bool on)
{
    m_canColResize = on;
    applyResizeMode();
}

void TkitoListView::applyResizeMode()
{
    header()->setSectionResizeMode(m_canColResize ? QHeaderView::Interactive : QHeaderView::Fixed);
}

void TkitoListView::SetStriply(bool on)
{
    m_striply = on;
    setAlternatingRowColors(on);
    viewport()->update();
}

void TkitoListView::SetStriplyColor(const QColor& color)
{
    m_striplyColor = color;
    QPalette colours = palette();
    colours.setColor(QPalette::AlternateBase, color);
    setPalette(colours);
    if (m_striply)
        viewport()->update();
}

void TkitoListView::SetHotTrack(bool on)
{
    m_hotTrack = on;
    // Without tracking Qt reports moves only while a button is held.
    setMouseTracking(on);
}

void TkitoListView::SetColumns(const QStringList& captions)
{
    setColumnCount(int(captions.size()));
    setHeaderLabels(captions);
    applyResizeMode();
}

Qt::Alignment TkitoListView::ColumnAlignment(int column) const
{
    const Qt::Alignment stored = Qt::Alignment(headerItem()->textAlignment(column)) & Qt::AlignHorizontal_Mask;
    return stored ? stored : Qt::AlignLeft;
}

void TkitoListView::SetColumnAlignment(int column, Qt::Alignment alignment)
{
    headerItem()->setTextAlignment(column, alignment | Qt::AlignVCenter);
    viewport()->update();
}

QTreeWidgetItem* TkitoListView::AddItem(const QStringList& texts)
{
    return new QTreeWidgetItem(this, texts);
}

void TkitoListView::SetSortKey(QTreeWidgetItem* item, int column, const QVariant& key)
{
    item->setData(column, SortKeyRole, key);
}

void TkitoListView::ColClick(int column)
{
    RunGuarded([this, column] {
        // The signal goes out before the sort, so a directly connected slot can still change
        // AutoSort or the sort type.
        emit columnClick(column);
        if (m_autoSort && column >= 0)
            SortByColumn(column);
    });
}

void TkitoListView::SortByColumn(int column)
{
    m_sort.Click(column);
    m_sortType = SortTypeFor(m_sortMethod, m_sortType, ColumnAlignment(column));
    // Taking the items out loses the current item and the selection, so both are noted first. The
    // list does not own the items again until addTopLevelItems.
    QTreeWidgetItem* current = currentItem();
    const QList<QTreeWidgetItem*> selected = selectedItems();
    QList<QTreeWidgetItem*> items;
    while (topLevelItemCount() > 0)
        items << takeTopLevelItem(0);
    const TColumnSortType type = m_sortType;
    const bool ascending = m_sort.ascending;
    std::stable_sort(items.begin(), items.end(), [column, type, ascending](QTreeWidgetItem* a, QTreeWidgetItem* b) {
        const QVariant first = a->data(column, SortKeyRole);
        const QVariant second = b->data(column, SortKeyRole);
        // Keys count only when both cells have one. Keys 3 and 10 compare as Less, so 3 comes
        // first when ascending and last when descending. Equal keys return false and keep their
        // order; keys that cannot be ordered fall through to the texts.
        if (first.isValid() && second.isValid()) {
            const QPartialOrdering order = QVariant::compare(first, second);
            if (order == QPartialOrdering::Less || order == QPartialOrdering::Greater)
                return (order == QPartialOrdering::Less) == ascending;
            if (order == QPartialOrdering::Equivalent)
                return false;
        }
        return CompareListTexts(a->text(column), b->text(column), type, ascending) < 0;
    });
    addTopLevelItems(items);
    // Setting the current item can change the selection, so the noted selection is restored after
    // it.
    if (current)
        setCurrentItem(current);
    for (QTreeWidgetItem* item : selected)
        item->setSelected(true);
    header()->setSortIndicatorShown(true);
    header()->setSortIndicator(column, ascending ? Qt::AscendingOrder : Qt::DescendingOrder);
}

// Rows count from 0, so 1, 3 and 5 are striped; for the others color is left untouched.
void TkitoListView::GetItemColor(int itemIndex, QColor& color) const
{
    if (m_striply && itemIndex % 2 == 1)
        color = m_striplyColor;
}

// Positions are in viewport pixels, so scrolling is allowed for. With columns 100 and 60 wide and
// no scrolling, x = 97 finds column 0 and x = 130 gives -1.
int TkitoListView::dividerAt(int x) const
{
    for (int i = 0; i < header()->count(); ++i) {
        const int edge = header()->sectionViewportPosition(i) + header()->sectionSize(i);
        if (!header()->isSectionHidden(i) && std::abs(edge - x) <= DividerGrip)
            return i;
    }
    return -1;
}

bool TkitoListView::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == header()->viewport() && m_canColResize) {
        if (event->type() == QEvent::MouseButtonPress) {
            const int column = dividerAt(static_cast<QMouseEvent*>(event)->position().toPoint().x());
            if (column >= 0) {
                m_resizing = column;
                RunGuarded([this, column] { emit beforeColResize(column); });
            }
        } else if (event->type() == QEvent::MouseButtonRelease && m_resizing >= 0) {
            const int column = m_resizing;
            // Cleared before the signal, so nothing a slot sets off sees the resize as still going
            // on.
            m_resizing = -1;
            RunGuarded([this, column] { emit afterColResize(column); });
        }
    }
    return QTreeWidget::eventFilter(watched, event);
}

void TkitoListView::mouseMoveEvent(QMouseEvent* event)
{
    QTreeWidget::mouseMoveEvent(event);
    if (!m_hotTrack)
        return;
    // An item that is already the only one selected is left alone, so moving within a row does not
    // select it again.
    QTreeWidgetItem* under = itemAt(event->position().toPoint());
    if (!under) {
        clearSelection();
    } else if (!under->isSelected() || selectedItems().size() != 1) {
        setCurrentItem(under);
    }
}

} // namespace kito

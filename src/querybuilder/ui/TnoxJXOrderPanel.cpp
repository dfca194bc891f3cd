/*
 * Lets the user pick the output fields that sort the query and arrange their order and direction.
 * The query model holds the real state and the two lists only mirror it: an edit changes the
 * model's sort, rebuilds both lists through RefreshNames and then emits edited. Buttons, double
 * clicks and drags between the lists end in the same few methods. A row number in the sort list is
 * used as an index into the model's entries, so the lists have to be rebuilt after each change.
 */
#include "TnoxJXOrderPanel.h"

#include "querybuilder/QueryModel.h"

#include <QHeaderView>
#include <QLabel>
#include <QDropEvent>
#include <QListWidget>
#include <QPushButton>
#include <QTreeWidget>

namespace querybuilder {

TnoxJXOrderPanel::TnoxJXOrderPanel(QueryModel& model, QWidget* parent)
    : QWidget(parent), m_query(model), m_label(new QLabel(tr("Output fields"), this)), m_names(new QListWidget(this)),
      m_sorted(new QTreeWidget(this)), m_add(new QPushButton(tr("Add"), this)),
      m_remove(new QPushButton(tr("Remove"), this)), m_order(new QPushButton(tr("A..Z"), this)),
      m_up(new QPushButton(tr("Up"), this)), m_down(new QPushButton(tr("Down"), this))
{
    setFocusPolicy(Qt::TabFocus);
    m_sorted->setHeaderLabels({tr("Sorted fields"), tr("Sort order")});
    m_sorted->setRootIsDecorated(false);
    m_sorted->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_sorted->setEditTriggers(QAbstractItemView::NoEditTriggers);
    for (QAbstractItemView* view : std::initializer_list<QAbstractItemView*>{m_names, m_sorted}) {
        view->setDragEnabled(true);
        view->setDragDropMode(QAbstractItemView::DragDrop);
        view->viewport()->setAcceptDrops(true);
        // Drag events of an item view arrive at its viewport, so the filter has to sit there and
        // not on the view itself.
        view->viewport()->installEventFilter(this);
    }
    for (QPushButton* button : {m_add, m_remove, m_order, m_up, m_down})
        button->setEnabled(false);
    connect(m_names, &QListWidget::currentRowChanged, this, [this] { updateButtons(); });
    connect(m_sorted, &QTreeWidget::currentItemChanged, this, [this] { updateButtons(); });
    connect(m_names, &QListWidget::itemDoubleClicked, this, [this] { addSelected(); });
    connect(m_add, &QPushButton::clicked, this, [this] { addSelected(); });
    connect(m_remove, &QPushButton::clicked, this, [this] { removeSelected(); });
    connect(m_order, &QPushButton::clicked, this, [this] { toggleSelected(); });
    connect(m_up, &QPushButton::clicked, this, [this] { moveSelected(-1); });
    connect(m_down, &QPushButton::clicked, this, [this] { moveSelected(1); });
}

void TnoxJXOrderPanel::RefreshNames()
{
    // Selections are kept by row number, not by name. If the selected name has left the list, the
    // same row now shows the one that followed it; with row 4 of 5 selected and 4 names left, 4 is
    // out of range and no row is restored.
    const int selectedName = m_names->currentRow();
    const int selectedSort = m_sorted->indexOfTopLevelItem(m_sorted->currentItem());
    const QStringList unsorted = m_query.sort().RefreshNames(m_query.select());
    {
        // A reload drops sort entries before the lists catch up: they are rebuilt with their
        // signals held, so that no handler reads a row the sort list no longer has, and the
        // buttons follow once from lists that match it again.
        const QSignalBlocker namesBlocker(m_names);
        const QSignalBlocker sortedBlocker(m_sorted);
        m_names->clear();
        m_names->addItems(unsorted);
        if (selectedName >= 0 && selectedName < m_names->count())
            m_names->setCurrentRow(selectedName);
        m_sorted->clear();
        for (const SortEntry& entry : m_query.sort().entries())
            new QTreeWidgetItem(m_sorted, {entry.name, entry.descending ? tr("Descending") : tr("Ascending")});
        if (selectedSort >= 0 && selectedSort < m_sorted->topLevelItemCount())
            m_sorted->setCurrentItem(m_sorted->topLevelItem(selectedSort));
    }
    updateButtons();
}

// Gives -1 for no selection, and also for a row beyond the model's entries, which can occur while
// the list is older than the model. A result of 0 or more can therefore index the entries
// directly.
int TnoxJXOrderPanel::currentSortIndex() const
{
    const int index = m_sorted->indexOfTopLevelItem(m_sorted->currentItem());
    return index < int(m_query.sort().entries().size()) ? index : -1;
}

void TnoxJXOrderPanel::updateButtons()
{
    const int sorted = currentSortIndex();
    const int count = int(m_query.sort().entries().size());
    m_add->setEnabled(m_names->currentRow() >= 0);
    m_remove->setEnabled(sorted >= 0);
    m_order->setEnabled(sorted >= 0);
    // With three entries, row 0 allows only Down, row 1 both and row 2 only Up. These limits keep
    // the target in moveSelected within the entries.
    m_up->setEnabled(sorted > 0);
    m_down->setEnabled(sorted >= 0 && sorted < count - 1);
    const bool ascending = sorted >= 0 && !m_query.sort().entries()[std::size_t(sorted)].descending;
    // The caption names the order a click will give, not the present one: an ascending entry shows
    // Z..A.
    m_order->setText(ascending ? tr("Z..A") : tr("A..Z"));
}

void TnoxJXOrderPanel::selectSorted(int index)
{
    if (index >= 0 && index < m_sorted->topLevelItemCount())
        m_sorted->setCurrentItem(m_sorted->topLevelItem(index));
    // Called even when the current item did not change, since no signal comes then and the order
    // button's caption may still need to follow.
    updateButtons();
}

void TnoxJXOrderPanel::addSelected()
{
    const QListWidgetItem* item = m_names->currentItem();
    if (!item)
        return;
    // The text is taken before RefreshNames, which clears the list and deletes the item; the item
    // pointer must not be used after that.
    m_query.sort().add(item->text());
    RefreshNames();
    selectSorted(int(m_query.sort().entries().size()) - 1);
    emit edited();
}

void TnoxJXOrderPanel::removeSelected()
{
    m_query.sort().remove(currentSortIndex());
    RefreshNames();
    emit edited();
}

void TnoxJXOrderPanel::toggleSelected()
{
    const int index = currentSortIndex();
    m_query.sort().toggleOrder(index);
    RefreshNames();
    selectSorted(index);
    emit edited();
}

void TnoxJXOrderPanel::moveSelected(int step)
{
    const int index = currentSortIndex();
    m_query.sort().move(index, index + step);
    RefreshNames();
    // The selection follows the moved entry, so repeated clicks carry it on: from row 2, Up
    // selects row 1 and then row 0.
    selectSorted(index + step);
    emit edited();
}

bool TnoxJXOrderPanel::eventFilter(QObject* watched, QEvent* event)
{
    const bool onNames = watched == m_names->viewport();
    const bool onSorted = watched == m_sorted->viewport();
    if (!onNames && !onSorted)
        return QWidget::eventFilter(watched, event);
    switch (event->type()) {
    case QEvent::DragEnter:
    case QEvent::DragMove:
    case QEvent::Drop: {
        auto* drop = static_cast<QDropEvent*>(event);
        const QObject* from = drop->source();
        // Each list takes drags only from the other one. A drag within the same list or from
        // elsewhere is ignored, and true is returned so that the view's own drop handling cannot
        // rearrange rows behind the model's back.
        const bool accepted = onSorted ? from == m_names : from == m_sorted;
        if (!accepted) {
            drop->ignore();
            return true;
        }
        drop->setDropAction(Qt::MoveAction);
        drop->accept();
        // Entering and moving only answer whether a drop is welcome; the drop itself makes the
        // edit. It works on the source list's current row, and neither the drag data nor the drop
        // position is read.
        if (event->type() == QEvent::Drop) {
            if (onSorted)
                addSelected();
            else
                removeSelected();
        }
        return true;
    }
    default:
        return QWidget::eventFilter(watched, event);
    }
}

void TnoxJXOrderPanel::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    // Changes made to the query while the panel was hidden appear at this point.
    RefreshNames();
}

void TnoxJXOrderPanel::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    const int buttonWidth = 50;
    // The two lists share what the button column leaves. At a width of 450, half is 200: the names
    // take 0 to 198, the buttons 200 to 250 and the sort list 252 to 450.
    const int half = (width() - buttonWidth) / 2;
    m_label->setGeometry(0, 0, half, 20);
    m_names->setGeometry(0, 22, half - 2, std::max(0, height() - 22));
    m_add->setGeometry(half, 30, buttonWidth, 30);
    m_remove->setGeometry(half, 70, buttonWidth, 30);
    const int listLeft = half + buttonWidth + 2;
    m_sorted->setGeometry(listLeft, 22, half - 2, std::max(0, height() - 22));
    m_up->setGeometry(listLeft, 0, 35, 20);
    m_down->setGeometry(listLeft + 37, 0, 35, 20);
    m_order->setGeometry(width() - 32, 0, 30, 20);
}

} // namespace querybuilder

/*
 * Keeps two lists in step with one selection: a name of the shown kind sits in the available list
 * until it is chosen, then in the selected one. Buttons, double clicks and drops all end in
 * MoveToSelected or MoveToAvailable, which change m_selection and both lists together and then
 * emit changed(). LoadObjects reads names through the catalogue session and hands them to
 * LoadNames, which rebuilds both lists against m_selection, so choices made under another kind
 * reappear when that kind is loaded again. SetDatabase has to come before LoadObjects, which
 * without a session loads no names.
 */
#include "TSelectObjectsFrame.h"

#include "model/CatalogueSession.h"
#include "model/NameCacheReader.h"
#include "model/TjxDatabase.h"
#include "model/TjxObjectsList.h"
#include "shell/ui/ExplorerViewModel.h"

#include <QApplication>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QToolButton>
#include <QTreeWidget>
#include <QVBoxLayout>
#include <functional>

namespace tools {

namespace {

// A list that takes drags only from its partner, and only while the partner has highlighted
// items; a drop moves those items through the frame.
class ObjectList : public QTreeWidget {
public:
    // Extended selection lets one drag or button press move several rows, and sorting puts a moved
    // row in its place by name, so callers never compute an insert position.
    explicit ObjectList(QWidget* parent) : QTreeWidget(parent)
    {
        setColumnCount(1);
        setRootIsDecorated(false);
        setSelectionMode(QAbstractItemView::ExtendedSelection);
        setSortingEnabled(true);
        sortByColumn(0, Qt::AscendingOrder);
        setEditTriggers(QAbstractItemView::NoEditTriggers);
        setDragEnabled(true);
        setAcceptDrops(true);
        setDragDropMode(QAbstractItemView::DragDrop);
        setDefaultDropAction(Qt::MoveAction);
    }
    // Set by the frame once both lists exist; while it is null, every drag is refused.
    ObjectList* partner = nullptr;
    std::function<void()> onDrop;

protected:
    // The source of a drag from another application is null and that of a drag inside this list is
    // the list itself, so neither equals the partner. Enter, move and drop share this test because
    // their event classes all derive from QDropEvent.
    bool acceptsFrom(QDropEvent* event) const
    {
        return partner && event->source() == partner && !partner->selectedItems().isEmpty();
    }
    void dragEnterEvent(QDragEnterEvent* event) override
    {
        if (acceptsFrom(event))
            event->acceptProposedAction();
        else
            event->ignore();
    }
    // The base class is not called, so the row under the pointer does not matter and the whole
    // list is one drop target.
    void dragMoveEvent(QDragMoveEvent* event) override
    {
        if (acceptsFrom(event))
            event->acceptProposedAction();
        else
            event->ignore();
    }
    void dropEvent(QDropEvent* event) override
    {
        if (!acceptsFrom(event)) {
            event->ignore();
            return;
        }
        // The frame moves the items itself; the view must not remove or copy anything.
        event->setDropAction(Qt::IgnoreAction);
        event->accept();
        if (onDrop)
            onDrop();
    }
    // The highlight set here also fires itemSelectionChanged, which enables the frame's move
    // button for this list.
    void focusInEvent(QFocusEvent* event) override
    {
        QTreeWidget::focusInEvent(event);
        // Entering a list with items but no highlight highlights its first item.
        if (topLevelItemCount() > 0 && selectedItems().isEmpty()) {
            topLevelItem(0)->setSelected(true);
            setCurrentItem(topLevelItem(0));
        }
    }
};

QToolButton* moveButton(const QString& text, const QString& hint, const char* name, QWidget* parent)
{
    auto* button = new QToolButton(parent);
    button->setObjectName(QString::fromLatin1(name));
    button->setText(text);
    button->setToolTip(hint);
    return button;
}

} // namespace

TSelectObjectsFrame::TSelectObjectsFrame(QWidget* parent)
    : QWidget(parent)
{
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    auto* available = new ObjectList(this);
    auto* selected = new ObjectList(this);
    available->setObjectName(QStringLiteral("lvAvailable"));
    selected->setObjectName(QStringLiteral("lvSelected"));
    // The links go through the local ObjectList pointers, since the members are plain QTreeWidget
    // pointers without partner or onDrop.
    available->partner = selected;
    selected->partner = available;
    available->setHeaderLabels({QStringLiteral("Objects names")});
    selected->setHeaderLabels({QStringLiteral("Selected")});
    m_available = available;
    m_selected = selected;
    auto* buttons = new QVBoxLayout;
    m_select = moveButton(QStringLiteral(">"), QStringLiteral("Move selected"), "bSelect", this);
    m_selectAll = moveButton(QStringLiteral(">>"), QStringLiteral("Move all"), "bSelectAll", this);
    m_remove = moveButton(QStringLiteral("<"), QStringLiteral("Restore selected"), "bRemove", this);
    m_removeAll = moveButton(QStringLiteral("<<"), QStringLiteral("Restore all"), "bRemoveAll", this);
    buttons->addStretch();
    for (QToolButton* button : {m_select, m_selectAll, m_remove, m_removeAll})
        buttons->addWidget(button);
    buttons->addStretch();
    row->addWidget(m_available, 1);
    row->addLayout(buttons);
    row->addWidget(m_selected, 1);
    connect(m_select, &QToolButton::clicked, this, [this] { MoveToSelected(false); });
    connect(m_selectAll, &QToolButton::clicked, this, [this] { MoveToSelected(true); });
    connect(m_remove, &QToolButton::clicked, this, [this] { MoveToAvailable(false); });
    connect(m_removeAll, &QToolButton::clicked, this, [this] { MoveToAvailable(true); });
    connect(m_available, &QTreeWidget::itemDoubleClicked, this, [this] { MoveToSelected(false); });
    connect(m_selected, &QTreeWidget::itemDoubleClicked, this, [this] { MoveToAvailable(false); });
    // The callback belongs to the list that receives the drop, so a drop on the selected list
    // moves the highlighted rows out of the available one, and the reverse.
    selected->onDrop = [this] { MoveToSelected(false); };
    available->onDrop = [this] { MoveToAvailable(false); };
    connect(m_available, &QTreeWidget::itemSelectionChanged, this, &TSelectObjectsFrame::UpdateButtons);
    connect(m_selected, &QTreeWidget::itemSelectionChanged, this, &TSelectObjectsFrame::UpdateButtons);
    UpdateButtons();
}

// Setting the same database again keeps the selection. For another one the lists stay empty until
// names are loaded, and m_kind keeps its value.
void TSelectObjectsFrame::SetDatabase(model::TjxDatabase* database)
{
    if (database == m_database)
        return;
    m_database = database;
    m_available->clear();
    ClearSelection();
}

bool TSelectObjectsFrame::LoadObjects(int kind)
{
    const ExtractKind* known = ExtractKindOf(kind);
    model::CatalogueSession* session = m_database ? m_database->catalogueSession() : nullptr;
    // LoadNames still runs with no names, so the frame switches to the new kind and shows what was
    // already chosen of it.
    if (!known || !session) {
        LoadNames(kind, {});
        return false;
    }
    QApplication::setOverrideCursor(Qt::WaitCursor);
    model::NameCacheReader reader(*session);
    model::TjxObjectsList list;
    bool ok = reader.QueryObjects(known->type, list, false, false);
    // The functions kind holds external and PSQL functions alike.
    if (ok && known->type == model::TjxObjectType::Function) {
        // PSQL names go into a second list and only those the first lacks are added: external F1,
        // F2 and PSQL F2, F3 give F1, F2, F3.
        model::TjxObjectsList psql;
        ok = reader.QueryObjects(model::TjxObjectType::PsqlFunction, psql, false, false);
        for (int i = 0; i < psql.count(); ++i)
            if (!list.contains(psql.name(i)))
                list.AddObjectRecord(psql.name(i), QString());
    }
    QApplication::restoreOverrideCursor();
    QStringList names;
    for (int i = 0; i < list.count(); ++i)
        names << list.name(i);
    names.removeDuplicates();
    LoadNames(kind, names);
    return ok;
}

void TSelectObjectsFrame::LoadNames(int kind, const QStringList& names)
{
    // Must be set before ShowSelected, which filters the selection by it.
    m_kind = kind;
    m_available->setUpdatesEnabled(false);
    m_available->clear();
    // A name already chosen under this kind is left out here, as ShowSelected puts it in the other
    // list. With A, B, C given and B chosen, A and C are added here.
    for (const QString& name : names)
        if (!m_selection.IsSelected(name, kind))
            addItem(m_available, name, kind);
    ShowSelected();
    m_available->setUpdatesEnabled(true);
    const ExtractKind* known = ExtractKindOf(kind);
    const QString word = known ? known->word : QString();
    m_available->setHeaderLabels({QStringLiteral("Available ") + word});
    m_selected->setHeaderLabels({QStringLiteral("Selected ") + word});
    UpdateButtons();
}

QTreeWidgetItem* TSelectObjectsFrame::addItem(QTreeWidget* list, const QString& name, int kind)
{
    auto* item = new QTreeWidgetItem(list, {name});
    // The kind travels with the row, so the move methods can rebuild the (name, kind) value from
    // the item alone.
    item->setData(0, Qt::UserRole, kind);
    item->setIcon(0, shell::ExplorerViewModel::iconOfImage(kind));
    return item;
}

void TSelectObjectsFrame::ShowSelected()
{
    m_selected->clear();
    for (const TSelectedObject& object : m_selection.objects())
        if (object.kind == m_kind)
            addItem(m_selected, object.name, object.kind);
}

// Names dropped here return to the available list only with the next LoadNames. The signal is sent
// even if the selection was already empty.
void TSelectObjectsFrame::ClearSelection()
{
    m_selection.clear();
    m_selected->clear();
    UpdateButtons();
    emit changed();
}

// A row outside the list, such as any row of an emptied one, only clears the highlight. Focus
// comes last, so that focusInEvent finds a highlighted item and does not pick the first row
// instead.
void TSelectObjectsFrame::highlight(QTreeWidget* list, int row)
{
    list->clearSelection();
    if (row < 0 || row >= list->topLevelItemCount())
        return;
    QTreeWidgetItem* item = list->topLevelItem(row);
    item->setSelected(true);
    list->setCurrentItem(item);
    list->setFocus();
}

void TSelectObjectsFrame::MoveToSelected(bool all)
{
    int top = -1;
    // From the last item to the first, so that the rows of the items still to look at stay.
    for (int row = m_available->topLevelItemCount() - 1; row >= 0; --row) {
        QTreeWidgetItem* item = m_available->topLevelItem(row);
        if (!all && !item->isSelected())
            continue;
        // Copies the name and kind out of the item, which is deleted a few lines below.
        const TSelectedObject object{item->text(0), item->data(0, Qt::UserRole).toInt()};
        m_selection.add(object);
        addItem(m_selected, object.name, object.kind);
        delete m_available->takeTopLevelItem(row);
        // The loop runs downwards, so this ends as the topmost moved row. With B and C highlighted
        // in A, B, C, D, rows 2 and 1 go, top is 1 and two rows remain, giving
        // HighlightAfterMove(1, 2, false).
        top = row;
    }
    // Nothing was moved, so the highlight stays and changed() is not sent.
    if (top < 0)
        return;
    highlight(m_available, HighlightAfterMove(top, m_available->topLevelItemCount(), all));
    UpdateButtons();
    emit changed();
}

// Mirror of MoveToSelected. The selected list holds only rows of the shown kind, so even with all
// set, choices of other kinds stay in m_selection.
void TSelectObjectsFrame::MoveToAvailable(bool all)
{
    int top = -1;
    for (int row = m_selected->topLevelItemCount() - 1; row >= 0; --row) {
        QTreeWidgetItem* item = m_selected->topLevelItem(row);
        if (!all && !item->isSelected())
            continue;
        const TSelectedObject object{item->text(0), item->data(0, Qt::UserRole).toInt()};
        m_selection.remove(object);
        addItem(m_available, object.name, object.kind);
        delete m_selected->takeTopLevelItem(row);
        top = row;
    }
    if (top < 0)
        return;
    highlight(m_selected, HighlightAfterMove(top, m_selected->topLevelItemCount(), all));
    UpdateButtons();
    emit changed();
}

// Adding rows does not fire itemSelectionChanged, so methods that change the rows call this
// themselves for the two "all" buttons, which depend on row counts.
void TSelectObjectsFrame::UpdateButtons()
{
    m_select->setEnabled(!m_available->selectedItems().isEmpty());
    m_selectAll->setEnabled(m_available->topLevelItemCount() > 0);
    m_remove->setEnabled(!m_selected->selectedItems().isEmpty());
    m_removeAll->setEnabled(m_selected->topLevelItemCount() > 0);
}

} // namespace tools

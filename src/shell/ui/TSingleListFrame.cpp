/*
 * Shows a list whose entries the user reorders by mouse, buttons or shortcuts. Each way ends in
 * TSingleListFrame::MoveItem, which checks the positions, so callers may pass a row just outside
 * the list. ReorderList turns a drop into such a call instead of letting Qt move the row. After a
 * move or a change of rows or selection, updateActions enables only the directions still open.
 */
#include "TSingleListFrame.h"

#include "kito/ui/GuardedCall.h"

#include <QAction>
#include <QDropEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QToolButton>
#include <QVBoxLayout>

namespace shell {

namespace {

// Drops an entry of its own onto another entry: the frame moves it there.
class ReorderList : public QListWidget {
public:
    ReorderList(TSingleListFrame& frame, QWidget* parent) : QListWidget(parent), m_frame(frame)
    {
        setDragEnabled(true);
        setAcceptDrops(true);
        setDropIndicatorShown(false);
        setDragDropMode(QAbstractItemView::InternalMove);
        setSelectionMode(QAbstractItemView::SingleSelection);
    }

protected:
    void dragMoveEvent(QDragMoveEvent* event) override
    {
        // Over empty space itemAt finds nothing and row() gives -1, so only a drop on another
        // entry of this same list is offered.
        const int target = row(itemAt(event->position().toPoint()));
        if (event->source() == this && currentRow() >= 0 && target >= 0 && target != currentRow())
            event->acceptProposedAction();
        else
            event->ignore();
    }
    void dropEvent(QDropEvent* event) override
    {
        const int target = row(itemAt(event->position().toPoint()));
        const int from = currentRow();
        // With a move action the view would remove the dragged row itself once the drag ends,
        // although MoveItem has already put the entry in place.
        event->setDropAction(Qt::IgnoreAction);
        event->accept();
        kito::RunGuarded([&] { m_frame.MoveItem(from, target, m_frame.imagesTravel()); });
    }

private:
    TSingleListFrame& m_frame;
};

} // namespace

TSingleListFrame::TSingleListFrame(QWidget* parent) : QFrame(parent)
{
    setObjectName(QStringLiteral("SingleListFrame"));
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    auto* column = new QVBoxLayout;
    m_items = new ReorderList(*this, this);
    m_items->setObjectName(QStringLiteral("ItemsL"));
    column->addWidget(m_items, 1);
    auto* hint = new QLabel(QStringLiteral("Drag-N-Drop to reorder items\nor use Ctrl+Shift+Up/Ctrl+Shift+Down"), this);
    column->addWidget(hint);
    layout->addLayout(column, 1);

    auto* buttons = new QVBoxLayout;
    m_up = new QAction(QStringLiteral("Move Up"), this);
    m_up->setObjectName(QStringLiteral("aMoveItemUp"));
    m_up->setShortcut(QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Up));
    // The shortcut works only while the focus is in this frame or a child, which needs the action
    // to be added to the frame itself, as the loop below does.
    m_up->setShortcutContext(Qt::WidgetWithChildrenShortcut);
    m_down = new QAction(QStringLiteral("Move Down"), this);
    m_down->setObjectName(QStringLiteral("aMoveItemDown"));
    m_down->setShortcut(QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Down));
    m_down->setShortcutContext(Qt::WidgetWithChildrenShortcut);
    for (QAction* action : {m_up, m_down}) {
        addAction(action);
        auto* button = new QToolButton(this);
        button->setDefaultAction(action);
        button->setArrowType(action == m_up ? Qt::UpArrow : Qt::DownArrow);
        buttons->addWidget(button);
    }
    buttons->addStretch(1);
    layout->addLayout(buttons);
    connect(m_up, &QAction::triggered, this, [this] {
        kito::RunGuarded([this] { MoveItem(m_items->currentRow(), m_items->currentRow() - 1, m_imagesTravel); });
    });
    connect(m_down, &QAction::triggered, this, [this] {
        kito::RunGuarded([this] { MoveItem(m_items->currentRow(), m_items->currentRow() + 1, m_imagesTravel); });
    });
    connect(m_items, &QListWidget::currentRowChanged, this, &TSingleListFrame::updateActions);
    // New or removed rows can change what is possible without changing the current row: an entry
    // added below the last one makes Move Down available.
    connect(m_items->model(), &QAbstractItemModel::rowsInserted, this, &TSingleListFrame::updateActions);
    connect(m_items->model(), &QAbstractItemModel::rowsRemoved, this, &TSingleListFrame::updateActions);
    updateActions();
}

// `to` is the entry's final position. With A B C D, moving 0 to 2 first leaves B C D and then
// gives B C A D.
bool TSingleListFrame::MoveItem(int from, int to, bool imagesTravel)
{
    const int count = m_items->count();
    if (from < 0 || to < 0 || from >= count || to >= count || from == to)
        return false;
    // Icons are noted by row before the move and put back by row after it, so that in the example
    // above the first place keeps A's icon though B now stands there.
    QList<QIcon> icons;
    for (int row = 0; row < count; ++row)
        icons << m_items->item(row)->icon();
    QListWidgetItem* item = m_items->takeItem(from);
    m_items->insertItem(to, item);
    if (!imagesTravel) {
        for (int row = 0; row < count; ++row)
            m_items->item(row)->setIcon(icons.at(row));
    }
    m_items->setCurrentRow(to);
    updateActions();
    return true;
}

void TSingleListFrame::updateActions()
{
    const int row = m_items->currentRow();
    m_up->setEnabled(row > 0);
    // With three entries, row 2 allows only Move Up; in an empty list the row is -1 and both are
    // off.
    m_down->setEnabled(row >= 0 && row < m_items->count() - 1);
}

} // namespace shell

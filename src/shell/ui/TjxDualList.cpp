/*
 * Shows two captioned lists and four buttons, and moves items from one list to the other. A move
 * ends in moveItems, which copies both lists into DualListItem values, lets MoveDualListRight or
 * MoveDualListLeft change the copies, and refills both widgets from them. Pointers to list items
 * therefore do not survive a move. The image number and home position travel with an item through
 * the copies. Changes of size, alignment, button width or button options end in arrange, which
 * applies the rectangles worked out by LayoutDualList.
 */
#include "TjxDualList.h"

#include "kito/ui/GuardedCall.h"
#include "kito/ui/TkitoBitBtn.h"

#include <QDragEnterEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QListWidget>
#include <QPixmap>

#include <algorithm>

// Stands outside the namespaces because Q_INIT_RESOURCE declares the resource's initialiser where
// it is used, and inside a namespace that name would not link.
static void initDualListGlyphs()
{
    Q_INIT_RESOURCE(DualListGlyphs);
}

namespace shell {

namespace {

constexpr int ButtonHeight = 22;

// A list that takes drops only from its partner list.
class DualListView : public QListWidget {
public:
    DualListView(std::function<void()> dropped, QWidget* parent) : QListWidget(parent), m_dropped(std::move(dropped))
    {
        setSelectionMode(QAbstractItemView::ExtendedSelection);
        setSelectionBehavior(QAbstractItemView::SelectRows);
        setEditTriggers(QAbstractItemView::NoEditTriggers);
        // Row numbers are used as indexes into the copied item lists, so the widget must keep the
        // order in which fill wrote the items.
        setSortingEnabled(false);
        setDragEnabled(true);
        setAcceptDrops(true);
        setDragDropMode(QAbstractItemView::DragDrop);
        setDefaultDropAction(Qt::MoveAction);
        setDropIndicatorShown(false);
    }
    QListWidget* partner = nullptr;

protected:
    void dragEnterEvent(QDragEnterEvent* event) override { acceptFromPartner(event); }
    void dragMoveEvent(QDragMoveEvent* event) override { acceptFromPartner(event); }
    void dropEvent(QDropEvent* event) override
    {
        if (event->source() != partner) {
            event->ignore();
            return;
        }
        // The move is ours: Qt must not also copy or remove the items.
        event->setDropAction(Qt::IgnoreAction);
        event->accept();
        kito::RunGuarded(m_dropped);
    }

private:
    void acceptFromPartner(QDropEvent* event)
    {
        // A drag from another application has a null source, which would equal a partner not yet
        // set; the second test excludes that case.
        if (event->source() == partner && partner)
            event->acceptProposedAction();
        else
            event->ignore();
    }
    std::function<void()> m_dropped;
};

} // namespace

TjxDualList::TjxDualList(QWidget* parent) : QWidget(parent)
{
    initDualListGlyphs();
    setObjectName(QStringLiteral("DualList"));
    auto* left = new DualListView([this] { MoveRight(false); }, this);
    auto* right = new DualListView([this] { MoveLeft(false); }, this);
    left->partner = right;
    right->partner = left;
    left->setObjectName(QStringLiteral("LeftList"));
    right->setObjectName(QStringLiteral("RightList"));
    // Index 0 is the left side and 1 the right, in m_lists and m_labels alike.
    m_lists = {left, right};
    for (int side = 0; side < 2; ++side) {
        auto* label = new QLabel(this);
        label->setAlignment(Qt::AlignCenter);
        label->setAutoFillBackground(true);
        QPalette palette = label->palette();
        palette.setColor(QPalette::Window, palette.color(QPalette::Dark));
        palette.setColor(QPalette::WindowText, palette.color(QPalette::Base));
        label->setPalette(palette);
        m_labels[size_t(side)] = label;
        m_lists[size_t(side)]->installEventFilter(this);
        m_lists[size_t(side)]->viewport()->installEventFilter(this);
    }
    m_labels[0]->setObjectName(QStringLiteral("LeftLabel"));
    m_labels[1]->setObjectName(QStringLiteral("RightLabel"));
    const QStringList names{QStringLiteral("btAddAll"), QStringLiteral("btAddSelected"),
                            QStringLiteral("btRemoveSelected"), QStringLiteral("btRemoveAll")};
    // The loop index doubles as the DualListButton value, the tag and the number in the glyph's
    // resource path, so the names here and the texts in applyButtonOptions must stay in the same
    // order.
    for (int i = 0; i < DualListButtonCount; ++i) {
        auto* button = new kito::TkitoBitBtn(this);
        button->setObjectName(names.at(i));
        button->setProperty("tag", i);
        button->setAutoDefault(false);
        // Clicking a button leaves the keyboard focus in the list, so the keys handled in
        // eventFilter keep working.
        button->setFocusPolicy(Qt::NoFocus);
        m_buttons[size_t(i)] = button;
        connect(button, &QAbstractButton::clicked, this, [this, i] {
            kito::RunGuarded([&] {
                switch (DualListButton(i)) {
                case DualListButton::AddAll: MoveRight(true); break;
                case DualListButton::AddSelected: MoveRight(false); break;
                case DualListButton::RemoveSelected: MoveLeft(false); break;
                case DualListButton::RemoveAll: MoveLeft(true); break;
                }
            });
        });
    }
    connect(left, &QListWidget::itemDoubleClicked, this, [this] { kito::RunGuarded([this] { MoveRight(false); }); });
    connect(right, &QListWidget::itemDoubleClicked, this, [this] { kito::RunGuarded([this] { MoveLeft(false); }); });
    // Comes after all lists, labels and buttons exist, because it ends in arrange, which sets the
    // geometry of every one of them.
    applyButtonOptions();
    resize(200, 200);
}

void TjxDualList::SetCenterAlign(bool centre)
{
    m_centerAlign = centre;
    arrange();
}

void TjxDualList::SetBtnOptions(BtnOptions options)
{
    m_btnOptions = options;
    applyButtonOptions();
}

void TjxDualList::SetButtonVisible(DualListButton button, bool visible)
{
    m_visible[size_t(button)] = visible;
    applyButtonOptions();
}

QString TjxDualList::LeftCaption() const
{
    return m_labels[0]->text();
}

void TjxDualList::SetLeftCaption(const QString& caption)
{
    m_labels[0]->setText(caption);
}

QString TjxDualList::RightCaption() const
{
    return m_labels[1]->text();
}

void TjxDualList::SetRightCaption(const QString& caption)
{
    m_labels[1]->setText(caption);
}

void TjxDualList::SetBtnsWidth(int width)
{
    // A width of zero or less becomes 1, so the layout is never given an empty or negative button
    // width.
    m_buttonWidth = std::max(1, width);
    arrange();
}

void TjxDualList::SetImages(std::function<QIcon(int)> images)
{
    // Items keep only their image number, so icons already shown are looked up again here and
    // later ones in append. An empty function removes the icons.
    m_images = std::move(images);
    for (QListWidget* list : m_lists) {
        for (int row = 0; row < list->count(); ++row) {
            QListWidgetItem* item = list->item(row);
            item->setIcon(m_images ? m_images(item->data(ImageRole).toInt()) : QIcon());
        }
    }
}

void TjxDualList::applyButtonOptions()
{
    const QStringList texts{QStringLiteral("Add all"), QStringLiteral("Add selected"), QStringLiteral("Remove selected"),
                            QStringLiteral("Remove all")};
    for (int i = 0; i < DualListButtonCount; ++i) {
        kito::TkitoBitBtn* button = m_buttons[size_t(i)];
        // Each mode clears what the other one set, since the options can change at run time; with
        // glyphs the caption moves to the tooltip.
        if (m_btnOptions == BtnOptions::Glyph) {
            button->setText({});
            button->SetGlyph(QPixmap(QStringLiteral(":/shell/duallist/%1").arg(i)));
            button->SetNumGlyphs(2);
            button->setToolTip(texts.at(i));
        } else {
            button->SetGlyph(QPixmap());
            button->setText(texts.at(i));
            button->setToolTip({});
        }
        button->setVisible(m_visible[size_t(i)]);
    }
    // The layout takes the visibility flags as input, so the rectangles are worked out again after
    // any change to them.
    arrange();
}

DualListLayout TjxDualList::currentLayout() const
{
    DualListGeometry geometry;
    geometry.size = size();
    geometry.buttonWidth = m_buttonWidth;
    geometry.buttonHeight = ButtonHeight;
    // The caption height follows the widget's font: a font 15 pixels high gives a label of 17.
    geometry.labelHeight = fontMetrics().height() + 2;
    geometry.centerAlign = m_centerAlign;
    geometry.visible = m_visible;
    return LayoutDualList(geometry);
}

void TjxDualList::arrange()
{
    const DualListLayout layout = currentLayout();
    m_labels[0]->setGeometry(layout.leftLabel);
    m_lists[0]->setGeometry(layout.leftList);
    m_labels[1]->setGeometry(layout.rightLabel);
    m_lists[1]->setGeometry(layout.rightList);
    for (int i = 0; i < DualListButtonCount; ++i)
        m_buttons[size_t(i)]->setGeometry(layout.buttons[size_t(i)]);
}

void TjxDualList::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    arrange();
}

QListWidgetItem* TjxDualList::append(QListWidget* list, const QString& caption, int image)
{
    auto* item = new QListWidgetItem(caption, list);
    item->setData(ImageRole, image);
    // The constructor has already inserted the item, so the count includes it: the first item gets
    // home 0 and the third gets 2.
    item->setData(HomeRole, list->count() - 1);
    if (m_images)
        item->setIcon(m_images(image));
    return item;
}

QListWidgetItem* TjxDualList::AddLeftItem(const QString& caption, int image)
{
    return append(m_lists[0], caption, image);
}

QListWidgetItem* TjxDualList::AddRightItem(const QString& caption, int image)
{
    return append(m_lists[1], caption, image);
}

void TjxDualList::ClearItems()
{
    m_lists[0]->clear();
    m_lists[1]->clear();
}

QList<DualListItem> TjxDualList::items(const QListWidget* list) const
{
    QList<DualListItem> result;
    for (int row = 0; row < list->count(); ++row) {
        const QListWidgetItem* item = list->item(row);
        result << DualListItem{item->text(), item->data(ImageRole).toInt(), item->data(HomeRole).toInt()};
    }
    return result;
}

QList<DualListItem> TjxDualList::leftItems() const
{
    return items(m_lists[0]);
}

QList<DualListItem> TjxDualList::rightItems() const
{
    return items(m_lists[1]);
}

void TjxDualList::fill(QListWidget* list, const QList<DualListItem>& items, const QList<int>& selected)
{
    list->clear();
    for (const DualListItem& entry : items) {
        QListWidgetItem* item = append(list, entry.caption, entry.image);
        // Replaces the home that append derived from the present row; without this an item would
        // lose its original position at every refill.
        item->setData(HomeRole, entry.home);
    }
    for (int row : selected) {
        // A row outside the list gives a null item and is skipped.
        if (QListWidgetItem* item = list->item(row))
            item->setSelected(true);
    }
    // NoUpdate makes the first of the rows current without touching the selection, which a plain
    // setCurrentRow would reduce to that single row.
    if (!selected.isEmpty())
        list->setCurrentRow(selected.first(), QItemSelectionModel::NoUpdate);
}

namespace {

QList<int> selectedRows(const QListWidget* list)
{
    // The rows come in the order selectedItems gives them, which need not be ascending.
    QList<int> rows;
    for (const QListWidgetItem* item : list->selectedItems())
        rows << list->row(item);
    return rows;
}

} // namespace

void TjxDualList::moveItems(bool toRight, bool all)
{
    // The move works on copies, so a slot that reads leftItems or rightItems during an AddItem or
    // RemoveItem signal still sees the lists as they were before the move.
    QList<DualListItem> left = leftItems();
    QList<DualListItem> right = rightItems();
    QListWidget* source = m_lists[toRight ? 0 : 1];
    const QList<int> placed =
        toRight ? MoveDualListRight(left, right, selectedRows(source), all,
                                    [this](const QString& caption) { emit AddItem(caption); })
                : MoveDualListLeft(left, right, selectedRows(source), all,
                                   [this](const QString& caption) { emit RemoveItem(caption); });
    // When nothing was placed, both widgets keep their items and selection untouched.
    if (placed.isEmpty())
        return;
    // The moved items stay selected where they arrived.
    fill(m_lists[0], left, toRight ? QList<int>() : placed);
    fill(m_lists[1], right, toRight ? placed : QList<int>());
}

void TjxDualList::MoveRight(bool all)
{
    moveItems(true, all);
}

void TjxDualList::MoveLeft(bool all)
{
    moveItems(false, all);
}

void TjxDualList::MoveItemRight(const QString& caption)
{
    // Finds the first left item with exactly this caption; an unknown caption changes nothing.
    // Selecting the row lets the move take the same path as the button, signals included.
    const int row = IndexOfCaption(m_lists[0], caption);
    if (row < 0)
        return;
    m_lists[0]->item(row)->setSelected(true);
    MoveRight(false);
}

void TjxDualList::MoveRightItemBy(int delta)
{
    QListWidget* list = m_lists[1];
    const QList<int> rows = selectedRows(list);
    // Reordering needs exactly one selected row; with none or several the call does nothing.
    if (rows.size() != 1)
        return;
    QList<DualListItem> right = rightItems();
    const int from = rows.first();
    if (!MoveItem(right, from, from + delta))
        return;
    // With row 3 selected and a delta of -1, the entry goes to row 2 and the refilled list selects
    // row 2, so repeated key presses carry the same item further.
    fill(list, right, {from + delta});
    list->setFocus();
}

int TjxDualList::IndexOfCaption(const QListWidget* list, const QString& caption)
{
    // The comparison is case-sensitive and the first match wins; a null list or an unknown caption
    // gives -1.
    for (int row = 0; list && row < list->count(); ++row) {
        if (list->item(row)->text() == caption)
            return row;
    }
    return -1;
}

bool TjxDualList::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() != QEvent::KeyPress)
        return QWidget::eventFilter(watched, event);
    const auto* key = static_cast<QKeyEvent*>(event);
    const bool left = watched == m_lists[0];
    const bool right = watched == m_lists[1];
    // The viewports are watched too, but only key presses delivered to the lists themselves are
    // acted on here.
    if (!left && !right)
        return QWidget::eventFilter(watched, event);
    bool handled = false;
    kito::RunGuarded([&] {
        // Space without modifiers moves the selection out of the list that received the key.
        // Ctrl+Alt+Up and Ctrl+Alt+Down reorder the right list only, and the modifiers must match
        // exactly.
        if (key->key() == Qt::Key_Space && key->modifiers() == Qt::NoModifier) {
            left ? MoveRight(false) : MoveLeft(false);
            handled = true;
        } else if (right && key->modifiers() == (Qt::ControlModifier | Qt::AltModifier)
                   && (key->key() == Qt::Key_Up || key->key() == Qt::Key_Down)) {
            MoveRightItemBy(key->key() == Qt::Key_Up ? -1 : 1);
            handled = true;
        }
    });
    // Returning true stops the event, so the list does not also apply its own meaning of the key,
    // such as changing the selection on Space.
    return handled || QWidget::eventFilter(watched, event);
}

} // namespace shell

/*
 * Lays a condition tree out as lines of clickable elements and turns mouse, keyboard, menu and
 * drag input into changes of that tree. layoutRows rebuilds m_lines from the tree; hit tests, key
 * moves and menu positions then use those rectangles, which are in content coordinates and are
 * shifted by the scroll bars. A position is remembered as a Ref of row pointer and element index,
 * because Element pointers die with the next layout. Changes made here end in edited(), which lays
 * out again and then emits changed(); treeChanged() discards the old row pointers when the rows
 * themselves have been replaced.
 */
#include "TnoxJXWherePanel.h"

#include "TnoxJXWorkArea.h"
#include "kito/ui/GuardedCall.h"
#include "kito/ui/MessageBoxes.h"
#include "querybuilder/QueryBuilderError.h"

#include <QKeyEvent>
#include <QMenu>
#include <QMimeData>
#include <QPlainTextEdit>
#include <QScrollBar>
#include <QTreeWidget>

namespace querybuilder {

QFont TnoxJXWherePanel::elementFont(const QFont& base)
{
    QFont font = base;
    font.setBold(true);
    font.setUnderline(true);
    return font;
}

TnoxJXWherePanel::TnoxJXWherePanel(ConditionTree& tree, bool withFunctions, QWidget* parent)
    : QAbstractScrollArea(parent), m_tree(tree), m_withFunctions(withFunctions),
      m_editor(new QPlainTextEdit(viewport())), m_pickList(new QTreeWidget(this))
{
    QFont font(QStringLiteral("Arial"));
    font.setPointSize(9);
    // Set before layoutRows() below, which measures the element widths with this font.
    setFont(font);
    setFocusPolicy(Qt::StrongFocus);
    setMouseTracking(true);
    // Without tracking on the viewport, moves would arrive only while a button is down and
    // mouseMoveEvent could not follow the pointer.
    viewport()->setMouseTracking(true);
    viewport()->setAcceptDrops(true);
    m_editor->hide();
    m_editor->setFrameShape(QFrame::Box);
    m_editor->setLineWrapMode(QPlainTextEdit::NoWrap);
    m_editor->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_editor->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_editor->setToolTip(tr("Press Shift+Enter to insert field"));
    m_editor->setContextMenuPolicy(Qt::ActionsContextMenu);
    auto* insertField = new QAction(tr("InsertField"), m_editor);
    connect(insertField, &QAction::triggered, this, [this] { kito::RunGuarded([this] { openPickList(); }); });
    m_editor->addAction(insertField);
    m_editor->installEventFilter(this);
    connect(m_editor, &QPlainTextEdit::textChanged, this, [this] { fitEditor(); });
    m_pickList->hide();
    m_pickList->setHeaderHidden(true);
    m_pickList->setSortingEnabled(true);
    m_pickList->sortByColumn(0, Qt::AscendingOrder);
    m_pickList->installEventFilter(this);
    connect(m_pickList, &QTreeWidget::itemDoubleClicked, this, [this] { kito::RunGuarded([this] { insertPicked(); }); });
    m_active = Ref{&m_tree.root(), 1};
    layoutRows();
}

void TnoxJXWherePanel::setOptions(const ConditionOptions& options)
{
    m_options = options;
    viewport()->update();
}

QString TnoxJXWherePanel::displayText(const QString& text)
{
    // elementAt skips elements of zero width, so an empty text needs a visible substitute to
    // remain clickable.
    QString shown = text.isEmpty() ? nineBlanks() : text;
    // A text of 40 characters is shown as 33, its first 30 and the dots; one of exactly 30 stays
    // whole.
    if (shown.size() > 30)
        shown = shown.left(30) + QStringLiteral("...");
    // A line is one row high, so breaks become blanks; a CR LF pair gives two.
    shown.replace(QLatin1Char('\r'), QLatin1Char(' ')).replace(QLatin1Char('\n'), QLatin1Char(' '));
    return shown;
}

// Element indexes have a fixed meaning used throughout the panel: 0 is the row number, 1 the
// caption of a group or the function of a condition, 2 the field text, 3 the operator, 4 the
// operand function, and 5 onwards the operands. The rectangles start at left and are not scrolled.
void TnoxJXWherePanel::layoutLine(Line& line, int left) const
{
    const QFontMetrics bold(elementFont(font()));
    const QFontMetrics regular(font());
    TnoxJXWhereRow* row = line.row;
    line.elements.clear();
    int x = left;
    // A hidden element is still recorded, with width 0 and no gap after it, so the other indexes
    // stay the same with functions on or off.
    auto add = [&](int index, const QString& text, bool shown) {
        int width = shown ? bold.horizontalAdvance(text) : 0;
        // The element being edited grows with its editor and pushes its neighbours right: text 80
        // wide under an editor of 120 puts the next element 125 further on.
        if (shown && m_editing == Ref{row, index})
            width = std::max(width, m_editorWidth);
        line.elements.push_back(Element{row, index, text, QRect(x, line.top, width, RowHeight)});
        if (width > 0)
            x += width + 5;
    };
    const QString number = row->rowNumber();
    line.elements.push_back(Element{row, 0, number, QRect(x, line.top, RowHeight + bold.horizontalAdvance(number), RowHeight)});
    x += line.elements.back().rect.width() + 5;
    if (row->isGroup()) {
        // A collapsed group shows its whole condition, shortened by displayText, in place of its
        // caption.
        add(1, row->Expanded ? row->Caption : displayText(row->GetConditionText(false)), true);
        return;
    }
    add(1, displayText(row->FunctionName), m_withFunctions);
    add(2, displayText(row->FieldText), true);
    add(3, row->Operator.Caption, true);
    add(4, displayText(row->OperandFunction), m_withFunctions);
    // Room for the Relate word, measured in the regular font, is left after each operand. With
    // operands 60 wide and a word of 25, the second operand starts 90 to the right of the first.
    const int relate = regular.horizontalAdvance(row->Operator.Relate);
    for (int i = 0; i < row->Operands.size(); ++i) {
        add(5 + i, displayText(row->Operands.at(i)), true);
        x += relate;
    }
}

void TnoxJXWherePanel::layoutRows()
{
    m_lines.clear();
    int top = 0;
    int width = 0;
    // A std::function, because the lambda calls itself. A group's line comes before its members,
    // and members of a collapsed group get no line.
    std::function<void(TnoxJXWhereRow&)> walk = [&](TnoxJXWhereRow& row) {
        Line line{&row, top, {}};
        layoutLine(line, row.level() * IndentStep);
        for (const Element& element : line.elements)
            width = std::max(width, element.rect.right() + 1);
        m_lines.push_back(std::move(line));
        top += RowHeight;
        if (row.isGroup() && row.Expanded)
            for (auto& member : row.Members)
                walk(*member);
    };
    walk(m_tree.root());
    // The active row may have been deleted or hidden in a collapsed group. element() compares the
    // pointer without following it, so the test also works for a row that is gone.
    if (!element(m_active.row, m_active.index))
        m_active = Ref{&m_tree.root(), 1};
    if (!element(m_hot.row, m_hot.index))
        m_hot = Ref{};
    // The range is the part of the content that does not fit: 900 wide in a viewport of 600 gives
    // 0 to 300.
    horizontalScrollBar()->setRange(0, std::max(0, width - viewport()->width()));
    horizontalScrollBar()->setPageStep(viewport()->width());
    verticalScrollBar()->setRange(0, std::max(0, top - viewport()->height()));
    verticalScrollBar()->setPageStep(viewport()->height());
    verticalScrollBar()->setSingleStep(RowHeight);
    viewport()->update();
}

void TnoxJXWherePanel::treeChanged()
{
    // An open menu acts on rows that are gone.
    delete m_menu;
    m_menu = nullptr;
    closeEditor();
    m_pickList->hide();
    // Both Refs are replaced before the layout, since a new row may lie at the address of an old
    // one and would then be taken for it.
    m_active = Ref{&m_tree.root(), 1};
    m_hot = Ref{};
    layoutRows();
}

// The result points into m_lines and holds until the next layoutRows(). It is null for a row
// inside a collapsed group, but zero-width elements are found.
const TnoxJXWherePanel::Element* TnoxJXWherePanel::element(const TnoxJXWhereRow* row, int index) const
{
    for (const Line& line : m_lines)
        if (line.row == row)
            for (const Element& element : line.elements)
                if (element.index == index)
                    return &element;
    return nullptr;
}

QPoint TnoxJXWherePanel::viewportPointOf(const Element& element) const
{
    return element.rect.center() - QPoint(horizontalScrollBar()->value(), verticalScrollBar()->value());
}

const TnoxJXWherePanel::Element* TnoxJXWherePanel::elementAt(QPoint viewportPoint) const
{
    // Turns the viewport point into content coordinates: scrolled down by 40, a click at y 10
    // looks at y 50. Points in the gaps between elements yield null.
    const QPoint point = viewportPoint + QPoint(horizontalScrollBar()->value(), verticalScrollBar()->value());
    for (const Line& line : m_lines)
        if (point.y() >= line.top && point.y() < line.top + RowHeight)
            for (const Element& element : line.elements)
                if (element.rect.width() > 0 && element.rect.contains(point))
                    return &element;
    return nullptr;
}

void TnoxJXWherePanel::mousePressEvent(QMouseEvent* event)
{
    kito::RunGuarded([&] {
        hidePickList();
        // Stored before the hit test, so the press is matched with the lines as they stand
        // afterwards.
        if (m_editor->isVisible())
            storeEditor();
        setFocus();
        m_pressed = Ref{};
        if (const Element* hit = elementAt(event->position().toPoint())) {
            // The press just notes the element; mouseReleaseEvent acts on it. The row number can
            // be pressed but does not become active, in line with moveActive, which skips it.
            m_pressed = Ref{hit->row, hit->index};
            if (hit->index != 0)
                setActive(m_pressed);
        }
        viewport()->update();
    });
}

void TnoxJXWherePanel::mouseMoveEvent(QMouseEvent* event)
{
    // The highlighted element is frozen while a button, Shift or Ctrl is held or the editor is
    // open.
    if (event->buttons() != Qt::NoButton || event->modifiers() & (Qt::ShiftModifier | Qt::ControlModifier)
        || m_editor->isVisible())
        return;
    const Element* hit = elementAt(event->position().toPoint());
    const Ref hot = hit ? Ref{hit->row, hit->index} : Ref{};
    viewport()->setCursor(hit ? Qt::PointingHandCursor : Qt::ArrowCursor);
    if (!(hot == m_hot)) {
        m_hot = hot;
        viewport()->update();
    }
}

void TnoxJXWherePanel::mouseReleaseEvent(QMouseEvent* event)
{
    // Taken and cleared before the early returns, so one press cannot serve two releases.
    const Ref pressed = m_pressed;
    m_pressed = Ref{};
    viewport()->update();
    if (m_editor->isVisible() || !pressed.row)
        return;
    const Element* hit = elementAt(event->position().toPoint());
    // Works like a push button: letting go over a different element cancels the click.
    if (!hit || !(Ref{hit->row, hit->index} == pressed))
        return;
    m_hot = pressed;
    kito::RunGuarded([&] { activate(pressed.row, pressed.index); });
}

// Common entry for mouse clicks and the Enter key. The index picks the action: menus for 0, 1, 3
// and 4, the editor for the field text and the operands. A Ref that is not in the current layout
// raises an error.
void TnoxJXWherePanel::activate(TnoxJXWhereRow* row, int index)
{
    if (!row || !element(row, index))
        throw QueryBuilderError(QStringLiteral("There are no active condition"));
    m_hot = Ref{row, index};
    if (index == 0)
        showRowMenu(row);
    else if (row->isGroup() && index == 1) {
        if (row->Expanded)
            showKindMenu(row);
        else {
            // A collapsed group has no caption on show, so the first click opens it and the next
            // one offers the kinds.
            m_tree.setExpanded(row, true);
            edited();
        }
    } else if (!row->isGroup() && (index == 1 || index == 4))
        showFunctionMenu(row, index);
    else if (!row->isGroup() && index == 3)
        showOperatorMenu(row);
    else if (!row->isGroup())
        openEditor(row, index);
}

void TnoxJXWherePanel::popup(TnoxJXWhereRow* row, int index)
{
    const Element* at = element(row, index);
    // The menu opens below the element's lower left corner, corrected for scrolling. The caller
    // must have created m_menu.
    const QPoint place = at ? at->rect.bottomLeft() - QPoint(horizontalScrollBar()->value(), verticalScrollBar()->value())
                            : QPoint();
    m_menu->popup(viewport()->mapToGlobal(place));
}

void TnoxJXWherePanel::showRowMenu(TnoxJXWhereRow* row)
{
    delete m_menu;
    m_menu = new QMenu(this);
    // Errors are caught inside each step, because Qt does not support exceptions passing through a
    // signal. The step is copied, as it runs after this function has returned.
    auto guarded = [this](std::function<void()> step) { return [this, step] { kito::RunGuarded(step); }; };
    connect(m_menu->addAction(tr("Add condition")), &QAction::triggered, this, guarded([this, row] { addCondition(row); }));
    QAction* compose = m_menu->addAction(tr("Make compose condition"));
    compose->setEnabled(!row->isGroup());
    connect(compose, &QAction::triggered, this, guarded([this, row] {
        m_tree.makeCompose(row);
        edited();
    }));
    QAction* remove = m_menu->addAction(tr("Delete condition"));
    // The root has no Parent and must stay, which deleteCondition enforces again for the Delete
    // key.
    remove->setEnabled(row->Parent != nullptr);
    connect(remove, &QAction::triggered, this, guarded([this, row] { deleteCondition(row); }));
    m_menu->addSeparator();
    QAction* expand = m_menu->addAction(row->Expanded ? tr("Collapse condition") : tr("Expand condition"));
    expand->setEnabled(row->isGroup() && row->Parent);
    connect(expand, &QAction::triggered, this, guarded([this, row] {
        m_tree.setExpanded(row, !row->Expanded);
        edited();
    }));
    popup(row, 0);
}

void TnoxJXWherePanel::showKindMenu(TnoxJXWhereRow* row)
{
    delete m_menu;
    m_menu = new QMenu(this);
    for (const TnoxJXGroupFunc& kind : groupKinds()) {
        // Copied for the lambda, which runs long after the loop variable is gone.
        const QString caption = kind.Caption;
        connect(m_menu->addAction(caption), &QAction::triggered, this, [this, row, caption] {
            row->Caption = caption;
            edited();
        });
    }
    popup(row, 1);
}

void TnoxJXWherePanel::showFunctionMenu(TnoxJXWhereRow* row, int index)
{
    // Elements 1 and 4 still exist with zero width when functions are off, so activate can get
    // here and has to be stopped.
    if (!m_withFunctions)
        return;
    delete m_menu;
    m_menu = new QMenu(this);
    for (const QString& name : aggregates())
        connect(m_menu->addAction(name), &QAction::triggered, this, [this, row, index, name] {
            (index == 1 ? row->FunctionName : row->OperandFunction) = name;
            edited();
        });
    popup(row, index);
}

void TnoxJXWherePanel::showOperatorMenu(TnoxJXWhereRow* row)
{
    delete m_menu;
    m_menu = new QMenu(this);
    for (int i = 0; i < m_tree.operators().Count(); ++i)
        connect(m_menu->addAction(m_tree.operators().Items(i)->Caption), &QAction::triggered, this, [this, row, i] {
            kito::RunGuarded([&] {
                // The layout has to follow, since layoutLine takes widths from the operator's
                // caption and its Relate word.
                m_tree.setOperator(row, i);
                edited();
            });
        });
    popup(row, 3);
}

void TnoxJXWherePanel::addCondition(TnoxJXWhereRow* row)
{
    TnoxJXWhereRow* added = m_tree.addCondition(row);
    // Must precede setActive, which ignores a row that has no line yet. Element 2, the field text,
    // is where a new condition is filled in.
    edited();
    setActive(Ref{added, 2});
}

void TnoxJXWherePanel::deleteCondition(TnoxJXWhereRow* row)
{
    if (!row)
        throw QueryBuilderError(QStringLiteral("There are no active button"));
    if (!row->Parent)
        throw QueryBuilderError(QStringLiteral("Could not delete first row"));
    if (kito::KtMessageDlg(tr("Are you sure want to delete current condition(s)?"), kito::MsgDlgType::Confirmation,
                           kito::MsgDlgBtn::YesNo) != kito::ModalResult::Yes)
        return;
    // Walks from the active row up to the root; if the doomed row is on that path, the active row
    // is about to vanish with it. This has to happen before deleteRow, while the Parent pointers
    // can still be followed.
    for (const TnoxJXWhereRow* at = m_active.row; at; at = at->Parent)
        if (at == row)
            m_active = Ref{&m_tree.root(), 1};
    m_hot = Ref{};
    m_tree.deleteRow(row);
    edited();
}

void TnoxJXWherePanel::edited()
{
    // The layout comes first, so receivers of changed() find lines that match the tree.
    layoutRows();
    emit changed();
}

void TnoxJXWherePanel::setActive(Ref ref)
{
    if (!element(ref.row, ref.index))
        return;
    m_active = ref;
    const Element* at = element(ref.row, ref.index);
    const QRect visible(QPoint(horizontalScrollBar()->value(), verticalScrollBar()->value()), viewport()->size());
    // Scrolls no further than needed. In a viewport 100 high, an element with top 120 and bottom
    // 139 sets the bar to 40, which shows 40 to 139. Sideways, 2 pixels are added as a margin.
    if (at->rect.top() < visible.top())
        verticalScrollBar()->setValue(at->rect.top());
    else if (at->rect.bottom() > visible.bottom())
        verticalScrollBar()->setValue(at->rect.bottom() - viewport()->height() + 1);
    if (at->rect.left() < visible.left())
        horizontalScrollBar()->setValue(at->rect.left() - 2);
    else if (at->rect.right() > visible.right())
        horizontalScrollBar()->setValue(at->rect.right() - viewport()->width() + 2);
    viewport()->update();
}

void TnoxJXWherePanel::keyPressEvent(QKeyEvent* event)
{
    kito::RunGuarded([&] {
        const bool ctrl = event->modifiers() & Qt::ControlModifier;
        TnoxJXWhereRow* row = m_active.row;
        switch (event->key()) {
        case Qt::Key_Left:
        case Qt::Key_Right:
            // Ctrl with either arrow toggles a group; on a condition Ctrl makes no difference and
            // the keys move as usual.
            if (ctrl && row && row->isGroup()) {
                m_tree.setExpanded(row, !row->Expanded);
                edited();
            } else {
                moveActive(event->key());
            }
            break;
        case Qt::Key_Up:
        case Qt::Key_Down:
            moveActive(event->key());
            break;
        case Qt::Key_Return:
        case Qt::Key_Enter:
            activate(m_active.row, m_active.index);
            break;
        case Qt::Key_Insert:
            // Ctrl+Insert turns a condition into a group, but on a group it adds a condition just
            // as plain Insert does.
            if (row && !row->isGroup() && ctrl) {
                m_tree.makeCompose(row);
                edited();
            } else {
                addCondition(row);
            }
            break;
        case Qt::Key_Delete:
            // This return leaves just the lambda. The ignored key is passed on to the parent
            // widget.
            if (!ctrl)
                return event->ignore();
            deleteCondition(row);
            break;
        default:
            return event->ignore();
        }
        event->accept();
    });
}

void TnoxJXWherePanel::moveActive(int key)
{
    // The elements a key can reach: a group's caption, a condition's shown elements.
    std::vector<Ref> order;
    int current = -1;
    for (const Line& line : m_lines)
        for (const Element& element : line.elements) {
            if (element.index == 0 || element.rect.width() == 0 || (line.row->isGroup() && element.index != 1))
                continue;
            if (m_active == Ref{element.row, element.index})
                current = int(order.size());
            order.push_back(Ref{element.row, element.index});
        }
    if (order.empty())
        return;
    // The active element is not reachable by keys, so the move starts over at the first one.
    if (current < 0) {
        setActive(order.front());
        return;
    }
    if (key == Qt::Key_Left || key == Qt::Key_Right) {
        // The order runs across lines, so Right on the last element of a line goes to the first
        // one of the next. At both ends the key does nothing.
        const int next = current + (key == Qt::Key_Left ? -1 : 1);
        if (next >= 0 && next < int(order.size()))
            setActive(order[std::size_t(next)]);
        return;
    }
    int lineIndex = 0;
    // Needs no bound: current >= 0 has shown that the active row has a line.
    while (m_lines[std::size_t(lineIndex)].row != m_active.row)
        ++lineIndex;
    lineIndex += key == Qt::Key_Up ? -1 : 1;
    if (lineIndex < 0 || lineIndex >= int(m_lines.size()))
        return;
    const Line& target = m_lines[std::size_t(lineIndex)];
    // A group is entered at its caption. For a condition the index is carried over: from element
    // 6, a row with a single operand is entered at element 5.
    Ref best{target.row, 1};
    if (!target.row->isGroup()) {
        // The same index when the row shows it, else its last shown element.
        for (const Element& element : target.elements)
            if (element.index != 0 && element.rect.width() > 0 && element.index <= m_active.index)
                best.index = element.index;
    }
    setActive(best);
}

TnoxJXListItem* TnoxJXWherePanel::droppedField(const QMimeData* data) const
{
    if (!m_area)
        return nullptr;
    TnoxJXListItem* row = m_area->draggedRow(data);
    return row && row->Kind == RowKind::Field ? row : nullptr;
}

bool TnoxJXWherePanel::isDropTarget(const Element* element) const
{
    // These are the elements that activate opens in the editor, the field text and the operands.
    return element && !element->row->isGroup() && (element->index == 2 || element->index >= 5);
}

void TnoxJXWherePanel::dragEnterEvent(QDragEnterEvent* event)
{
    // Accepted wherever the pointer enters, because an ignored enter would end the move events;
    // dragMoveEvent then judges the position.
    if (droppedField(event->mimeData()))
        event->acceptProposedAction();
    else
        event->ignore();
}

void TnoxJXWherePanel::dragMoveEvent(QDragMoveEvent* event)
{
    const Element* target = elementAt(event->position().toPoint());
    if (droppedField(event->mimeData()) && isDropTarget(target)) {
        // The active element follows the drag, which shows the target and scrolls it fully into
        // view.
        setActive(Ref{target->row, target->index});
        event->acceptProposedAction();
    } else {
        event->ignore();
    }
}

void TnoxJXWherePanel::dropEvent(QDropEvent* event)
{
    kito::RunGuarded([&] {
        const Element* target = elementAt(event->position().toPoint());
        const TnoxJXListItem* field = droppedField(event->mimeData());
        if (!field || !isDropTarget(target))
            return event->ignore();
        event->acceptProposedAction();
        // Copied, because target points into m_lines and would dangle if storing the text lays the
        // rows out again.
        const Ref at{target->row, target->index};
        // Field ID of a box with the alias o is stored as "o.ID".
        storeText(at.row, at.index, field->Box->GetAliasOrName() + QLatin1Char('.') + field->Name);
        setActive(at);
        setFocus();
    });
}

void TnoxJXWherePanel::resizeEvent(QResizeEvent* event)
{
    QAbstractScrollArea::resizeEvent(event);
    // The scroll ranges depend on the viewport size, so they are worked out again.
    layoutRows();
}

} // namespace querybuilder

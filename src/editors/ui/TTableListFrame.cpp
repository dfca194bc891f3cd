/*
 * Provides a frame around a list with a context menu, where a row is known by the text of its
 * first column. Double click and Enter both lead to editSelected(), and commands added through
 * addCommand are reachable from the menu and by shortcut. Position is handled in two stages:
 * LoadState only remembers the saved rows, and RestorePosition applies them once the list has been
 * filled. ListRefill is meant to live on the stack for the length of such a filling.
 */
#include "TTableListFrame.h"

#include "ListExport.h"

#include "kito/ui/MessageBoxes.h"
#include "shell/CommandRegistry.h"
#include "shell/ui/ShellWindowServices.h"

#include <QAction>
#include <QGuiApplication>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLayout>
#include <QMenu>
#include <QScrollBar>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace editors {

// Holds back repainting and shows the wait cursor while it lives. Undoing both in the destructor
// covers early returns and exceptions too. The list must outlive it.
ListRefill::ListRefill(QWidget* list) : m_list(list)
{
    QGuiApplication::setOverrideCursor(Qt::WaitCursor);
    m_list->setUpdatesEnabled(false);
}

ListRefill::~ListRefill()
{
    m_list->setUpdatesEnabled(true);
    // Override cursors form a stack, so each set needs exactly one restore.
    QGuiApplication::restoreOverrideCursor();
}

TTableListFrame::TTableListFrame(quint16 stateSection, QWidget* parent) : QFrame(parent), m_section(stateSection)
{
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    m_list = new QTreeWidget(this);
    m_list->setObjectName(QStringLiteral("ListView"));
    m_list->setRootIsDecorated(false);
    m_list->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_list->setSelectionMode(QAbstractItemView::SingleSelection);
    m_list->setEditTriggers(QAbstractItemView::NoEditTriggers);
    // Once items are styled the selection must be too: left to the style sheet's defaults the
    // selected row keeps the base colour behind the highlighted text, which then cannot be read.
    m_list->setStyleSheet(QStringLiteral("QTreeView::item { border: 1px solid palette(midlight); }"
                                         "QTreeView::item:selected { background: palette(highlight);"
                                         " color: palette(highlighted-text); }"));
    m_list->setContextMenuPolicy(Qt::CustomContextMenu);
    layout->addWidget(m_list);
    m_menu = new QMenu(this);
    connect(m_list, &QWidget::customContextMenuRequested, this, [this](const QPoint& at) {
        // Brought up to date just before the menu opens, since rows may have changed without a
        // selection change.
        UpdateMenu();
        m_menu->popup(m_list->viewport()->mapToGlobal(at));
    });
    connect(m_list, &QTreeWidget::itemDoubleClicked, this, [this] {
        if (!GetSelectedName().isEmpty())
            editSelected();
    });
    m_list->installEventFilter(this);
    connect(m_list, &QTreeWidget::itemSelectionChanged, this, [this] { UpdateMenu(); });
}

// Enter on the list edits the selected row. The key is consumed even when nothing is selected, so
// it does not reach the list or a default button. Exceptions end here because they must not pass
// through Qt's event handling.
bool TTableListFrame::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_list && event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            if (!GetSelectedName().isEmpty()) {
                try {
                    editSelected();
                } catch (const std::exception& error) {
                    kito::ShowErrorMsg(QString::fromUtf8(error.what()));
                }
            }
            return true;
        }
    }
    return QFrame::eventFilter(watched, event);
}

void TTableListFrame::SetDatabase(model::TjxDatabase* database)
{
    m_database = database;
}

// An empty string means no selection; the edit handlers test for it.
QString TTableListFrame::GetSelectedName() const
{
    const QList<QTreeWidgetItem*> selected = m_list->selectedItems();
    return selected.isEmpty() ? QString() : selected.front()->text(0);
}

QStringList TTableListFrame::rowNames() const
{
    QStringList names;
    for (int i = 0; i < m_list->topLevelItemCount(); ++i)
        names << m_list->topLevelItem(i)->text(0);
    return names;
}

// If the stream gives no state for this section, the earlier one is kept.
void TTableListFrame::LoadState(model::TaggedStream& stream)
{
    if (const std::optional<ListFrameState> state = ReadListFrameState(stream, m_section))
        m_state = *state;
}

// The top row is the item at the upper left corner of the visible area. An empty list has none and
// leaves the state's default; no selection is stored as -1.
void TTableListFrame::SaveState(model::TaggedStream& stream) const
{
    ListFrameState state;
    if (QTreeWidgetItem* top = m_list->itemAt(0, 0))
        state.topRow = m_list->indexOfTopLevelItem(top);
    const QList<QTreeWidgetItem*> selected = m_list->selectedItems();
    state.selectedRow = selected.isEmpty() ? -1 : m_list->indexOfTopLevelItem(selected.front());
    WriteListFrameState(stream, m_section, state);
}

// Call after the rows are in. Saved rows are checked against the present count: a top row of 40 in
// a list that now has 30 rows is skipped. Row 0 needs no scrolling. The list takes the focus only
// when the selection really has to change.
void TTableListFrame::RestorePosition()
{
    const int rows = m_list->topLevelItemCount();
    if (rows == 0)
        return;
    if (m_state.topRow > 0 && m_state.topRow < rows)
        m_list->scrollToItem(m_list->topLevelItem(m_state.topRow), QAbstractItemView::PositionAtTop);
    if (m_state.selectedRow >= 0 && m_state.selectedRow < rows) {
        QTreeWidgetItem* item = m_list->topLevelItem(m_state.selectedRow);
        if (!item->isSelected()) {
            m_list->setCurrentItem(item);
            m_list->setFocus();
        }
    }
}

// Database, table name and saved state are set before the frame is shown. The state is only
// remembered here; the rows come later. Adding the frame to the panel's layout also makes the
// panel its parent.
void TTableListFrame::Prepare(QWidget* panel, model::TaggedStream* state, const QString& table,
                              model::TjxDatabase* database)
{
    SetDatabase(database);
    shell::ApplyOptionsToForm(this, database);
    setTableName(table);
    if (state)
        LoadState(*state);
    if (panel && panel->layout())
        panel->layout()->addWidget(this);
    show();
}

void TTableListFrame::UpdateMenu()
{
    // Null until addExportCommand has run, and the constructor's handlers can call this before
    // then.
    if (m_export)
        UpdateListExportAction(*m_export, *m_list);
}

// Each pair is a caption and a width in pixels. The headers go first because they create the
// columns the widths apply to.
void TTableListFrame::setColumns(const QList<QPair<QString, int>>& columns)
{
    QStringList captions;
    for (const auto& column : columns)
        captions << column.first;
    m_list->setHeaderLabels(captions);
    for (int i = 0; i < columns.size(); ++i)
        m_list->setColumnWidth(i, columns[i].second);
}

// The handler keeps its own copy of run, so whatever run captures must stay valid as long as the
// action. Exceptions become a message, as they must not leave a slot.
QAction* TTableListFrame::addCommand(const QString& caption, const QKeySequence& key, const std::function<void()>& run)
{
    auto* action = new QAction(caption, this);
    if (!key.isEmpty()) {
        action->setShortcut(key);
        // This context covers the frame and its children, so the action must also be added to the
        // frame itself; being in the menu is not enough for the key to work from the list.
        action->setShortcutContext(Qt::WidgetWithChildrenShortcut);
        addAction(action);
    }
    connect(action, &QAction::triggered, this, [run] {
        try {
            run();
        } catch (const std::exception& error) {
            kito::ShowErrorMsg(QString::fromUtf8(error.what()));
        }
    });
    m_menu->addAction(action);
    return action;
}

// Call after the addCommand calls if the export is to stand last, below the separator.
void TTableListFrame::addExportCommand(const QString& titleText)
{
    m_menu->addSeparator();
    m_export = m_menu->addAction(QStringLiteral("Export Metadata..."));
    connect(m_export, &QAction::triggered, this, [this, titleText] {
        // The title is built when the command runs, so it uses the table and database set at that
        // moment.
        ExportListRows(*m_list, ListExportTitle(titleText, m_table, m_database), window());
    });
    UpdateListExportAction(*m_export, *m_list);
    // Menus do not show the tooltips of their actions unless told to.
    m_menu->setToolTipsVisible(true);
}

} // namespace editors

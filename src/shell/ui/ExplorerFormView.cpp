// The explorer's menu tail and view commands: registration info, the database operations of
// the main window, sorting by alias, the toolbar, pane and snippets items, table sub-objects,
// the quick jump to a database, and placing the window beside the others.
#include "ExplorerForm.h"

#include "CommandActions.h"
#include "ExplorerViewModel.h"
#include "MainForm.h"
#include "ShellWindowServices.h"
#include "TRegisterDBForm.h"
#include "TjxChildForm.h"

#include "kito/ui/MessageBoxes.h"
#include "model/TjxDatabase.h"
#include "model/TjxRegisteredDatabases.h"
#include "shell/ExplorerTreeModel.h"
#include "shell/ShellServices.h"

#include <QAction>
#include <QApplication>
#include <QMainWindow>
#include <QMenu>
#include <QScreen>
#include <QStyle>
#include <QSplitter>
#include <QTabWidget>
#include <QToolBar>
#include <QToolButton>
#include <QTreeView>

namespace shell {

using model::TjxDatabase;

namespace {

// The main window's service commands offered under "Database operations", in menu order.
struct MainCommand {
    const char* name;
    const char* caption;
};
constexpr MainCommand DatabaseOperations[] = {
    {"BackupA", "Backup Database..."},           {"RestoreA", "Restore Database..."},
    {"DBPropertiesA", "Database Properties..."}, {"DBStatisticsA", "Database Statistics..."},
    {"DBValidationA", "Database Validation..."}, {"BringDBOnlineA", "Bring Database Online..."},
    {"ShutDownDBA", "Shutdown database..."},
};

// The action is added to the owner because a shortcut works only for an action that belongs to a
// widget. Without a key it simply has none.
QAction* makeWindowAction(QWidget& owner, const char* name, const QString& text, const QKeySequence& key = {})
{
    auto* action = new QAction(text, &owner);
    action->setObjectName(QLatin1String(name));
    action->setShortcut(key);
    action->setShortcutContext(Qt::WidgetWithChildrenShortcut);
    owner.addAction(action);
    return action;
}

// A toolbar item that drops its menu down at once.
QAction* addMenuButton(QToolBar& toolbar, QAction* action, QMenu* menu, QAction* before = nullptr)
{
    action->setMenu(menu);
    // A null before appends the action at the end of the toolbar.
    toolbar.insertAction(before, action);
    // The toolbar makes the button when the action is inserted, so it can be looked up only after
    // that.
    if (auto* button = qobject_cast<QToolButton*>(toolbar.widgetForAction(action)))
        button->setPopupMode(QToolButton::InstantPopup);
    return action;
}

// The program's main window; child windows are main windows too, so they never count as it.
QMainWindow* mainWindow()
{
    // The registered main form is preferred while it is visible. Otherwise the first visible main
    // window that is not a child form is taken, and null is returned if there is none.
    if (QMainWindow* main = MainFormInstance(); main && main->isVisible())
        return main;
    for (QWidget* widget : QApplication::topLevelWidgets()) {
        auto* window = qobject_cast<QMainWindow*>(widget);
        if (window && window->isVisible() && !qobject_cast<TjxChildForm*>(window))
            return window;
    }
    return nullptr;
}

} // namespace

// Expects the toolbar, the operations menu, the tree and the actions it reuses, such as m_connect
// and m_toggleAssistant, to exist. The tree must have its model by now, as setting another would
// replace the selection model connected below.
void TInspectorForm::createViewActions()
{
    m_propertiesDialog = [this](TjxDatabase& database) {
        return TRegisterDBForm::EditDatabaseProperties(m_databases, database);
    };
    const auto make = [this](const char* name, const QString& text, const QKeySequence& key = {}) {
        return makeWindowAction(*this, name, text, key);
    };
    m_registrationInfo = make("miDBRegistrationInfo", QStringLiteral("Database Registration Info..."));
    connect(m_registrationInfo, &QAction::triggered, this, [this] { miDBRegistrationInfoClick(); });
    m_sortByAlias = make("SortByAliasM", QStringLiteral("Sort by Aliases"));
    m_sortByAlias->setCheckable(true);
    m_sortByAlias->setVisible(false);
    connect(m_sortByAlias, &QAction::triggered, this, [this] { SortByAliasMClick(); });
    m_toggleToolbar = make("aToggleToolbar", QStringLiteral("View Toolbar"), QKeySequence(Qt::CTRL | Qt::Key_T));
    m_toggleToolbar->setCheckable(true);
    // The triggered signal comes from the user and not from setChecked, so setToolbarVisible can
    // set the tick without being called again.
    connect(m_toggleToolbar, &QAction::triggered, this, [this](bool checked) { setToolbarVisible(checked); });
    // The Snippets tab stays hidden, so its item has nothing to show.
    m_viewSnippets = make("ViewSnippetsM", QStringLiteral("View Snippets"));
    m_viewSnippets->setEnabled(false);
    m_viewSubobjects = make("ViewSubobjectsM", QStringLiteral("&View Table Subobjects"));
    m_viewSubobjects->setCheckable(true);
    connect(m_viewSubobjects, &QAction::triggered, this, [this] { ViewTableSubobjectsClick(); });
    connect(make("aResize", QStringLiteral("Resize"), QKeySequence(Qt::Key_F7)), &QAction::triggered, this,
            [this] { aResizeExecute(); });
    connect(make("aBack", QStringLiteral("Back"), QKeySequence(Qt::Key_F11)), &QAction::triggered, this,
            [this] { aBackExecute(); });
    m_toggleAssistant->setText(QStringLiteral("View SQL Assistant"));
    m_pageMode = make("aPageMode", QStringLiteral("DB Explorer Page Mode"), QKeySequence(Qt::CTRL | Qt::Key_P));
    m_pageMode->setCheckable(true);
    // The new mode is taken from the layout and not from the tick; SetPageMode then makes the tick
    // agree.
    connect(m_pageMode, &QAction::triggered, this, [this] { SetPageMode(m_layout.pageMode == 0 ? 1 : 0); });
    // Both menus take the actions made above, so they are built after them.
    createToolbarMenus();
    buildOperMenuTail();
    // States are renewed just before the menu opens and whenever the selection moves, since they
    // depend on the selected node.
    connect(m_operMenu, &QMenu::aboutToShow, this, [this] { updateViewActions(); });
    connect(m_objectsTree->selectionModel(), &QItemSelectionModel::currentChanged, this,
            [this] { updateViewActions(); });
    updateViewActions();
}

// The toolbar's drop-downs: the view options and the quick jump to a database.
void TInspectorForm::createToolbarMenus()
{
    auto* viewOptions = new QMenu(this);
    viewOptions->setObjectName(QStringLiteral("ViewOptionsMenu"));
    viewOptions->addActions({m_viewSubobjects, m_pageMode, m_showServers});
    // The action leaves the toolbar but still exists, so it goes on working from the menu.
    m_toolbar->removeAction(m_showServers);
    QAction* viewButton = makeWindowAction(*this, "ViewOptionsB", QStringLiteral("View"));
    viewButton->setIcon(style()->standardIcon(QStyle::SP_FileDialogListView));
    addMenuButton(*m_toolbar, viewButton, viewOptions);

    m_databasesMenu = new QMenu(this);
    m_databasesMenu->setObjectName(QStringLiteral("DBMenu"));
    // Refilled on every opening, because registrations and connections may have changed since the
    // last one.
    connect(m_databasesMenu, &QMenu::aboutToShow, this, [this] { fillDatabasesMenu(); });
    QAction* jumpButton = makeWindowAction(*this, "DBsB", QStringLiteral("Quick Jump to Database"));
    jumpButton->setIcon(style()->standardIcon(QStyle::SP_ArrowDown));
    // Placed in front of the Connect button.
    m_quickJump = addMenuButton(*m_toolbar, jumpButton,
                                m_databasesMenu, m_connect);
}

// After "Unregister Database": registration info, connect and disconnect, the database
// operations, sorting and the view items.
void TInspectorForm::buildOperMenuTail()
{
    m_operMenu->addAction(m_registrationInfo);
    // Connecting is the first thing done with a registration: it stands on the menu itself,
    // not only behind the toolbar's overflow or a submenu.
    m_operMenu->addActions({m_connect, m_disconnect});
    QMenu* operations = m_operMenu->addMenu(QStringLiteral("Database operations"));
    operations->setObjectName(QStringLiteral("DatabaseOperationsM"));
    auto* commands = new CommandActions(operations);
    operations->setToolTipsVisible(true);
    // The states of the commands are brought up to date each time the submenu opens.
    connect(operations, &QMenu::aboutToShow, commands, &CommandActions::update);
    for (const MainCommand& command : DatabaseOperations) {
        QAction* action = operations->addAction(QString::fromUtf8(command.caption));
        // The object name is set before bind, which gets nothing but the action and so has no
        // other sign of which command is meant.
        action->setObjectName(QLatin1String(command.name));
        commands->bind(action);
    }
    m_operMenu->addAction(m_sortByAlias);
    m_operMenu->addActions({m_toggleToolbar, m_toggleAssistant, m_viewSnippets, m_hideDisconnected});
}

void TInspectorForm::updateViewActions()
{
    // isVisibleTo ignores whether the form itself is shown; isVisible would clear the tick while
    // the explorer is hidden.
    m_toggleToolbar->setChecked(m_toolbar->isVisibleTo(this));
    m_sortByAlias->setChecked(m_layout.sortByAlias);
    m_pageMode->setChecked(m_layout.pageMode == 1);
    m_registrationInfo->setEnabled(selectedDatabase() != nullptr);
    // With a single database there is nowhere to jump to.
    m_quickJump->setEnabled(m_databases.Count() > 1);
    const ExplorerNode* node = selectedNode();
    TjxDatabase* database = node ? node->database() : nullptr;
    const bool belowDatabase = node && node->level() > m_model->levels().database;
    // Enabled for any node below a database, and for the database node itself only when it has the
    // connected image. A database implies a node, so node->image is not read through null.
    m_viewSubobjects->setEnabled(database
                                 && (belowDatabase || node->image == ExplorerImage::ConnectedDatabase));
    m_viewSubobjects->setChecked(database && database->settings().showTableSubobjects);
}

void TInspectorForm::miDBRegistrationInfoClick()
{
    TjxDatabase* database = selectedDatabase();
    // A false result from the dialog ends here, with no refresh of the tree and no notice to the
    // listeners.
    if (!database || !m_propertiesDialog || !m_propertiesDialog(*database))
        return;
    m_model->DatabaseAliasChanged(database);
    if (onRegistrationsChanged)
        onRegistrationsChanged();
}

void TInspectorForm::SortByAliasMClick()
{
    m_layout.sortByAlias = !m_layout.sortByAlias;
    // The click has already toggled the item; the tick is set from the layout again so that the
    // two cannot drift apart.
    m_sortByAlias->setChecked(m_layout.sortByAlias);
    m_pageMode->setChecked(m_layout.pageMode == 1);
}

void TInspectorForm::setToolbarVisible(bool visible)
{
    // Kept in the layout as 1 or 0. The tick is set too, for callers other than the menu item.
    m_layout.toolbarVisible = visible ? 1 : 0;
    m_toolbar->setVisible(visible);
    m_toggleToolbar->setChecked(visible);
}

void TInspectorForm::ViewTableSubobjectsClick()
{
    TjxDatabase* database = selectedDatabase();
    if (!database || !database->IsConnected())
        return;
    // The setting is switched before the Table group is reloaded, so the reload finds the new
    // value. The tick follows the setting in updateViewActions.
    database->settings().showTableSubobjects = !database->settings().showTableSubobjects;
    m_model->ReloadGroup(model::ObjectKind::Table, database);
    hideProgress();
    updateViewActions();
}

void TInspectorForm::fillDatabasesMenu()
{
    m_databasesMenu->clear();
    for (int i = 0; i < m_databases.Count(); ++i) {
        TjxDatabase& database = m_databases.Get(i);
        // Both values are filled in by one call, so an alias that contains "%2" is shown as it is
        // and not replaced by the connection string.
        const QString caption = QStringLiteral("%1 - [%2]").arg(database.settings().alias,
                                                                  database.settings().connectionString);
        const int image = database.IsConnected() ? ExplorerImage::ConnectedDatabase
                                                 : ExplorerImage::DisconnectedDatabase;
        QAction* item = m_databasesMenu->addAction(ExplorerViewModel::iconOfImage(image), caption);
        item->setData(i);
        // The position is captured by value and holds for this opening of the menu, which is
        // filled anew the next time.
        connect(item, &QAction::triggered, this, [this, i] { JumpToDatabase(i); });
    }
}

void TInspectorForm::JumpToDatabase(int index)
{
    // Valid positions run from 0 to Count() - 1. Nothing happens while another page is in front,
    // as the tree to jump in is not visible.
    if (index < 0 || index >= m_databases.Count() || !databasesPageActive())
        return;
    TjxDatabase* database = &m_databases.Get(index);
    // A hidden database has no node to select, so the disconnected ones are all shown again first.
    if (!database->IsConnected() && m_disconnectedHidden)
        HideDisconnected(false);
    if (ExplorerNode* node = m_model->FindDatabaseNode(database)) {
        selectNode(node);
        m_objectsTree->setFocus();
    }
}

// Takes the first match in Qt's list of top-level widgets, which need not be the topmost on the
// screen. The main window, menus, popups and tooltips do not count; null means no other window is
// open.
QWidget* TInspectorForm::firstOtherWindow() const
{
    const QWidget* main = mainWindow();
    for (QWidget* widget : QApplication::topLevelWidgets()) {
        if (widget == this || widget == main || !widget->isVisible() || qobject_cast<QMenu*>(widget) || widget->windowType() == Qt::Popup
            || widget->windowType() == Qt::ToolTip)
            continue;
        return widget;
    }
    return nullptr;
}

// Puts the explorer below the main window and to the left of the first other window, down to the
// bottom of the usable screen.
void TInspectorForm::aResizeExecute()
{
    QMainWindow* main = mainWindow();
    QWidget* other = firstOtherWindow();
    if (!main || !other)
        return;
    const QRect mainFrame = main->frameGeometry();
    // QRect::bottom() is the last row inside, one less than the edge. A main window at 0 with a
    // height of 100 has bottom 99, so top is 102 and two rows stay free.
    const int top = mainFrame.bottom() + 1 + 2;
    // With the other window at 400 and the main window at 0 the width is 398, again with a gap of
    // two.
    const int width = other->frameGeometry().left() - mainFrame.left() - 2;
    const QScreen* screen = main->screen();
    // A usable area of 1040 rows from 0 has bottom 1039, so a top of 102 leaves a height of 938.
    // Without a screen the present height is kept.
    const int height = screen ? screen->availableGeometry().bottom() + 1 - top : this->height();
    // The width is not positive when the other window starts at or left of the main window's edge;
    // the explorer then stays where it is.
    if (width <= 0 || height <= 0)
        return;
    move(mainFrame.left(), top);
    resize(width, height);
}

// Mode 0 shows the project tree on its own tab, mode 1 below or beside the databases in the
// splitter. Other values and the present mode are ignored, so the tree is not moved twice.
void TInspectorForm::SetPageMode(int mode)
{
    if (mode == m_layout.pageMode || (mode != 0 && mode != 1))
        return;
    m_layout.pageMode = quint16(mode);
    const int projectPage = 1;
    if (mode == 0) {
        m_pages->insertTab(projectPage, m_projectTree, m_projectCaption);
        m_projectTree->show();
    } else {
        // The caption goes with the tab, so it is saved first for the way back to mode 0.
        m_projectCaption = m_pages->tabText(projectPage);
        // removeTab does not delete the page, which is why the tree can go into the splitter next.
        m_pages->removeTab(projectPage);
        m_databasesPage->addWidget(m_projectTree);
        m_projectTree->show();
        const int total = m_databasesPage->width();
        // The project tree gets a third: 900 is split into 600 and 300. Integer division leaves
        // the remainder to the other part, so 100 gives 67 and 33.
        m_databasesPage->setSizes({total - total / 3, total / 3});
        m_pages->setCurrentIndex(0);
    }
    m_pageMode->setChecked(mode == 1);
}

void TInspectorForm::SetActivePage(int index)
{
    // A position remembered with the project tab present may be too high once that tab is gone; it
    // is then ignored.
    if (index >= 0 && index < m_pages->count())
        m_pages->setCurrentIndex(index);
}

bool TInspectorForm::databasesPageActive() const
{
    // Compares the page and not its position, which would change if tabs were inserted before it.
    return m_pages->currentWidget() == m_databasesPage;
}

int TInspectorForm::GetActivePage() const
{
    // The position depends on the page mode: the tab at 2 moves to 1 when the project tab is taken
    // out.
    return m_pages->currentIndex();
}

void TInspectorForm::aBackExecute()
{
    // Raising changes the stacking order and activating gives the keyboard, so both are needed.
    // With no other window open the key does nothing.
    if (QWidget* other = firstOtherWindow()) {
        other->raise();
        other->activateWindow();
    }
}

} // namespace shell

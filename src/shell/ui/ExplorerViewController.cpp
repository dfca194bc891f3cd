/*
 * Carries out the explorer's view commands and keeps their check marks in step with the layout
 * record. The constructor makes the actions and ties them to the methods, which change the record
 * or a database setting first, then the widgets, then the mark. A change of current tree node
 * refreshes the actions that depend on the selection. The two placement commands share one search
 * for another visible window and do nothing when none is found.
 */
#include "ExplorerViewController.h"

#include "ExplorerObjectsTree.h"
#include "ExplorerProgressPanel.h"
#include "MainForm.h"
#include "ShellWindowServices.h"
#include "TjxChildForm.h"
#include "WindowAction.h"

#include "model/ObjectCodes.h"
#include "model/TjxDatabase.h"
#include "shell/ExplorerLayout.h"
#include "shell/ExplorerTreeModel.h"

#include <QAction>
#include <QApplication>
#include <QMainWindow>
#include <QMenu>
#include <QScreen>
#include <QSplitter>
#include <QTabWidget>
#include <QToolBar>
#include <QTreeView>

namespace shell {

using model::TjxDatabase;

namespace {

// The program's main window; child windows are main windows too, so they never count as it.
QMainWindow* mainWindow()
{
    // The registered main form wins while it is visible; otherwise the first visible top-level
    // main window that is no child form stands in. The result may be null.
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

ExplorerViewController::ExplorerViewController(const Parts& parts, ExplorerLayout& layout, ExplorerObjectsTree& tree,
                                               ExplorerProgressPanel& progress)
    : m_parts(parts), m_layout(layout), m_tree(tree), m_progress(progress)
{
    QWidget& window = m_parts.window;
    const auto make = [&window](const char* name, const QString& text, const QKeySequence& key = {}) {
        return addWindowAction(window, QLatin1String(name), text, key);
    };
    m_sortByAlias = make("SortByAliasM", QStringLiteral("Sort by Aliases"));
    m_sortByAlias->setCheckable(true);
    m_sortByAlias->setVisible(false);
    // A click flips the check mark of a checkable action before triggered arrives, so the handler
    // sets the mark again from the layout. setChecked emits toggled, not triggered, and therefore
    // does not call the handler again.
    connect(m_sortByAlias, &QAction::triggered, this, [this] { SortByAliasMClick(); });
    m_toggleToolbar = make("aToggleToolbar", QStringLiteral("View Toolbar"), QKeySequence(Qt::CTRL | Qt::Key_T));
    m_toggleToolbar->setCheckable(true);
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
    m_pageMode = make("aPageMode", QStringLiteral("DB Explorer Page Mode"), QKeySequence(Qt::CTRL | Qt::Key_P));
    m_pageMode->setCheckable(true);
    // The new mode comes from the layout, not from the action's check mark, so the record decides.
    connect(m_pageMode, &QAction::triggered, this, [this] { SetPageMode(m_layout.pageMode == 0 ? 1 : 0); });
    // A view has a selection model only once it has a model, so the tree must have been given its
    // model before this constructor runs.
    connect(m_tree.widget().selectionModel(), &QItemSelectionModel::currentChanged, this,
            [this] { updateViewActions(); });
}

void ExplorerViewController::updateViewActions()
{
    // isVisibleTo tells whether the toolbar would show if the window did. isVisible would give
    // false, and clear the mark, while the window itself is hidden.
    m_toggleToolbar->setChecked(m_parts.toolbar.isVisibleTo(&m_parts.window));
    m_sortByAlias->setChecked(m_layout.sortByAlias);
    m_pageMode->setChecked(m_layout.pageMode == 1);
    const ExplorerNode* node = m_tree.selectedNode();
    TjxDatabase* database = node ? node->database() : nullptr;
    const bool belowDatabase = node && node->level() > m_tree.model().levels().database;
    // Enabled on anything below a database node, or on the database node itself if its image is
    // the connected one. A non-null database implies a non-null node, so the image can be read.
    m_viewSubobjects->setEnabled(database
                                 && (belowDatabase || node->image == ExplorerImage::ConnectedDatabase));
    m_viewSubobjects->setChecked(database && database->settings().showTableSubobjects);
}

void ExplorerViewController::SortByAliasMClick()
{
    m_layout.sortByAlias = !m_layout.sortByAlias;
    m_sortByAlias->setChecked(m_layout.sortByAlias);
    m_pageMode->setChecked(m_layout.pageMode == 1);
}

void ExplorerViewController::setToolbarVisible(bool visible)
{
    m_layout.toolbarVisible = visible ? 1 : 0;
    m_parts.toolbar.setVisible(visible);
    m_toggleToolbar->setChecked(visible);
}

void ExplorerViewController::ViewTableSubobjectsClick()
{
    TjxDatabase* database = m_tree.selectedDatabase();
    if (!database || !database->IsConnected())
        return;
    // The setting changes before the reload, so that the Table group is read again with the new
    // value.
    database->settings().showTableSubobjects = !database->settings().showTableSubobjects;
    m_tree.model().ReloadGroup(model::ObjectKind::Table, database);
    m_progress.hideProgress();
    updateViewActions();
}

// "First" means the order of Qt's list, which promises neither screen nor stacking order. If there
// is no main window, the comparison with null excludes nothing.
QWidget* ExplorerViewController::firstOtherWindow() const
{
    const QWidget* main = mainWindow();
    for (QWidget* widget : QApplication::topLevelWidgets()) {
        if (widget == &m_parts.window || widget == main || !widget->isVisible() || qobject_cast<QMenu*>(widget)
            || widget->windowType() == Qt::Popup || widget->windowType() == Qt::ToolTip)
            continue;
        return widget;
    }
    return nullptr;
}

void ExplorerViewController::aResizeExecute()
{
    QMainWindow* main = mainWindow();
    QWidget* other = firstOtherWindow();
    if (!main || !other)
        return;
    const QRect mainFrame = main->frameGeometry();
    // QRect::bottom() is the last row inside the frame, so 1 is added to get below it and 2 more
    // for a gap. A main window at the top left, 120 high, has bottom 119 and gives top 122;
    // another window starting at x 300 gives width 298.
    const int top = mainFrame.bottom() + 1 + 2;
    const int width = other->frameGeometry().left() - mainFrame.left() - 2;
    const QScreen* screen = main->screen();
    const int height = screen ? screen->availableGeometry().bottom() + 1 - top : m_parts.window.height();
    // There is no room when the other window starts at most 2 pixels right of the main window's
    // left edge, or when the main window reaches the screen's bottom; the explorer then stays
    // where it is.
    if (width <= 0 || height <= 0)
        return;
    m_parts.window.move(mainFrame.left(), top);
    m_parts.window.resize(width, height);
}

void ExplorerViewController::aBackExecute()
{
    if (QWidget* other = firstOtherWindow()) {
        other->raise();
        other->activateWindow();
    }
}

// Moves the one Project tree between the tab widget and the splitter. The current mode and values
// other than 0 and 1 are ignored, so a tab is not inserted or removed twice in a row.
void ExplorerViewController::SetPageMode(int mode)
{
    if (mode == m_layout.pageMode || (mode != 0 && mode != 1))
        return;
    m_layout.pageMode = quint16(mode);
    const int projectPage = 1;
    QTabWidget& pages = m_parts.pages;
    if (mode == 0) {
        pages.insertTab(projectPage, &m_parts.projectTree, m_projectCaption);
        m_parts.projectTree.show();
    } else {
        // The caption must be read before the tab goes, because mode 0 uses it to build the tab
        // again.
        m_projectCaption = pages.tabText(projectPage);
        pages.removeTab(projectPage);
        // removeTab does not delete the page, so the same tree is handed to the splitter, which
        // becomes its parent. It is then shown explicitly, as changing parents leaves a widget
        // hidden.
        m_parts.databasesPage.addWidget(&m_parts.projectTree);
        m_parts.projectTree.show();
        const int total = m_parts.databasesPage.width();
        // Two thirds go to the Databases tree and one third to the Project tree. Subtracting keeps
        // the sum exact: a width of 100 becomes 67 and 33.
        m_parts.databasesPage.setSizes({total - total / 3, total / 3});
        pages.setCurrentIndex(0);
    }
    m_pageMode->setChecked(mode == 1);
}

// An index out of range is ignored and the current page stays.
void ExplorerViewController::SetActivePage(int index)
{
    if (index >= 0 && index < m_parts.pages.count())
        m_parts.pages.setCurrentIndex(index);
}

// Gives -1 when there are no pages, a value SetActivePage ignores.
int ExplorerViewController::GetActivePage() const
{
    return m_parts.pages.currentIndex();
}

} // namespace shell

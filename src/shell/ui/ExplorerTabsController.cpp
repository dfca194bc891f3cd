/*
 * Fills the explorer's list tabs and acts on what is picked in them. Nodes of the Windows tree
 * carry a guarded window pointer or a database pointer, and the close commands and click handlers
 * read their target back from the current node. The tree is thrown away and rebuilt on refresh,
 * with its signals blocked, because a change of current node brings a window forward. The Recent
 * tree mirrors the recent list row by row, so a row number doubles as a list index. Change notices
 * pass through a queue to the current database's windows.
 */
#include "ExplorerTabsController.h"

#include "ExplorerConnector.h"
#include "ExplorerTabDelegate.h"
#include "ExplorerViewModel.h"
#include "ObjectEditorOpening.h"
#include "TDBDependForm.h"
#include "TjxChildForm.h"

#include "model/ObjectCodes.h"
#include "model/Options.h"
#include "model/TjxRegisteredDatabases.h"
#include "shell/ChangeNotices.h"
#include "shell/ExplorerLayout.h"
#include "shell/RecentObjects.h"
#include "shell/ShellServices.h"
#include "shell/TjxWindowsManager.h"
#include "shell/WindowKindImage.h"

#include <QAction>
#include <QKeyEvent>
#include <QMenu>
#include <QPointer>
#include <QTabWidget>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace shell {

using model::TjxDatabase;

namespace {

// These roles continue after ExplorerTabDelegate::SuffixRole, which is Qt::UserRole + 40. The
// numbers must stay distinct, since all three roles are stored in column 0 of the same trees.
constexpr int ImageRole = Qt::UserRole + 41;
constexpr int DatabaseRole = Qt::UserRole + 42;

// A node of the Windows tab that stands for one window; the window may close at any time.
class WindowItem : public QTreeWidgetItem {
public:
    // The pointer turns null by itself when the widget is destroyed, so a node that outlives its
    // window answers null. It may also be null from the start, when a listed window is no QWidget.
    explicit WindowItem(QWidget* window) : QTreeWidgetItem(UserType), window(window) {}
    QPointer<QWidget> window;
};

// Enter on a tree runs the given handler, as a double click does.
class EnterKeyFilter : public QObject {
public:
    EnterKeyFilter(QObject* parent, std::function<void()> onEnter) : QObject(parent), m_onEnter(std::move(onEnter)) {}
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::KeyPress) {
            const int key = static_cast<QKeyEvent*>(event)->key();
            if (key == Qt::Key_Return || key == Qt::Key_Enter) {
                m_onEnter();
                // Returning true consumes the key, so the tree does not handle the same Enter a
                // second time.
                return true;
            }
        }
        return QObject::eventFilter(watched, event);
    }

private:
    std::function<void()> m_onEnter;
};

QTreeWidget* makeTree(QWidget* parent, const QString& name)
{
    auto* tree = new QTreeWidget(parent);
    tree->setObjectName(name);
    tree->setHeaderHidden(true);
    // setItemDelegate takes no ownership, so the delegate is parented to the tree and goes with
    // it.
    tree->setItemDelegate(new ExplorerTabDelegate(tree));
    return tree;
}

// Without an image the role is stored as an invalid QVariant and the icon is left alone, so the
// node shows text only.
void setImage(QTreeWidgetItem* item, std::optional<int> image)
{
    item->setData(0, ImageRole, image ? QVariant(*image) : QVariant());
    if (image)
        item->setIcon(0, ExplorerViewModel::iconOfImage(*image));
}

// Object windows and the other windows that show a database's objects (grant manager, query
// builder, metadata printing): they stand under their database and close with Close All.
bool isObjectWindow(const QObject* window)
{
    // A null window gives false, as qobject_cast passes null through; callers may therefore hand
    // over the result of a failed cast.
    if (qobject_cast<const TDBDependForm*>(window))
        return true;
    const auto* child = qobject_cast<const TjxChildForm*>(window);
    return child && child->listedWithDatabase();
}

void deliverNotice(model::DatabaseWindow& window, const ChangeNotice& notice)
{
    window.ObjectChanged(notice.objectName, notice.objectType, notice.partCode);
}

} // namespace

// The order matters: createWindowsActions hangs its menu on the Windows tree and ends by reading
// that tree, so createTabs must have made it. The notice queue is a child of this object and looks
// the current database up through a function instead of holding a pointer to it.
ExplorerTabsController::ExplorerTabsController(QWidget& window, QTabWidget& pages,
                                               model::TjxRegisteredDatabases& databases, ExplorerLayout& layout,
                                               ExplorerConnector& connector)
    : m_window(window), m_pages(pages), m_databases(databases), m_layout(layout), m_connector(connector)
{
    m_recent = std::make_unique<RecentObjects>();
    m_notices = new ChangeNotices([] { return CurrentDatabase(); }, &deliverNotice, this);
    createTabs();
    createWindowsActions();
}

// Defined here because the header only declares RecentObjects, and the unique_ptr needs the
// complete type to delete it.
ExplorerTabsController::~ExplorerTabsController() = default;

void ExplorerTabsController::createTabs()
{
    m_windowsTree = makeTree(&m_pages, QStringLiteral("tvWindows"));
    m_pages.addTab(m_windowsTree, QStringLiteral("&Windows"));
    m_recentTree = makeTree(&m_pages, QStringLiteral("RecentTV"));
    m_pages.addTab(m_recentTree, QStringLiteral("Recent"));
    auto* snippetsPage = new QWidget(&m_pages);
    snippetsPage->setObjectName(QStringLiteral("tsSnippets"));
    auto* snippetsLayout = new QVBoxLayout(snippetsPage);
    snippetsLayout->setContentsMargins(0, 0, 0, 0);
    m_snippetsTree = makeTree(snippetsPage, QStringLiteral("SnippetsTV"));
    snippetsLayout->addWidget(m_snippetsTree);
    m_pages.setTabVisible(m_pages.addTab(snippetsPage, QStringLiteral("Snippets")), false);

    // Connected after the pages are added: the first page put into an empty tab widget becomes
    // current and emits this signal, and the refresh would then reach the close actions before
    // they exist.
    connect(&m_pages, &QTabWidget::currentChanged, this, [this] { RefreshWindowsTab(nullptr); });
    // A move of the current node, by mouse or arrow keys, already shows that window. Code that
    // sets the current node itself must block the tree's signals unless it wants this.
    connect(m_windowsTree, &QTreeWidget::currentItemChanged, this, [this](QTreeWidgetItem* item) {
        tvWindowsChange(item);
        updateWindowsActions();
    });
    connect(m_windowsTree, &QTreeWidget::itemDoubleClicked, this, [this] { tvWindowsDblClick(); });
    m_windowsTree->installEventFilter(new EnterKeyFilter(m_windowsTree, [this] { tvWindowsDblClick(); }));
    connect(m_recentTree, &QTreeWidget::itemDoubleClicked, this, [this] { RecentTVDblClick(); });
}

void ExplorerTabsController::createWindowsActions()
{
    m_windowsMenu = new QMenu(m_windowsTree);
    m_windowsMenu->setObjectName(QStringLiteral("WindowsMenu"));
    const auto make = [this](const QString& name, const QString& text, void (ExplorerTabsController::*slot)()) {
        // The actions belong to the explorer window, not to the menu, which merely displays them.
        auto* action = new QAction(text, &m_window);
        action->setObjectName(name);
        connect(action, &QAction::triggered, this, slot);
        m_windowsMenu->addAction(action);
        return action;
    };
    m_closeWindow = make(QStringLiteral("aCloseWindow"), QStringLiteral("Close"),
                         &ExplorerTabsController::aCloseWindowExecute);
    m_closeDatabaseWindows = make(QStringLiteral("aCloseAllDBWindows"), QStringLiteral("Close all database windows"),
                                  &ExplorerTabsController::aCloseAllDBWindowsExecute);
    m_closeAll = make(QStringLiteral("aCloseAll"), QStringLiteral("Close all windows"),
                      &ExplorerTabsController::aCloseAllExecute);
    m_windowsTree->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(m_windowsTree, &QWidget::customContextMenuRequested, this, [this](const QPoint& at) {
        // Two of the actions depend on the tree having focus, and a focus change alone does not
        // update them, so their state is worked out again before the menu opens.
        updateWindowsActions();
        // For a scroll area such as a tree the requested position is in viewport coordinates,
        // hence the mapping through the viewport.
        m_windowsMenu->popup(m_windowsTree->viewport()->mapToGlobal(at));
    });
    updateWindowsActions();
}

void ExplorerTabsController::setWindowsTabVisible(bool visible)
{
    // The choice is recorded in the layout even if the tree is not among the pages, where indexOf
    // gives -1.
    m_layout.windowsTabVisible = visible ? 1 : 0;
    const int index = m_pages.indexOf(m_windowsTree);
    if (index >= 0)
        m_pages.setTabVisible(index, visible);
}

// Gives null for no item, for a database node, and for a window that has since been destroyed;
// callers test for null before acting.
QWidget* ExplorerTabsController::windowOfItem(const QTreeWidgetItem* item) const
{
    const auto* node = dynamic_cast<const WindowItem*>(item);
    return node ? node->window.data() : nullptr;
}

// Climbs from the item to the root. A database node answers with its own database, a window node
// below it with its parent's, and a top-level window node or a null item with null.
TjxDatabase* ExplorerTabsController::databaseOfItem(const QTreeWidgetItem* item) const
{
    for (; item; item = item->parent()) {
        auto* database = static_cast<TjxDatabase*>(item->data(0, DatabaseRole).value<void*>());
        // Only a database still registered: the node may be older than an unregistration.
        if (database && m_databases.IndexOf(database) >= 0)
            return database;
    }
    return nullptr;
}

// Closing one window or one database's windows needs both the tree's focus and a fitting current
// node. Closing all needs neither, just a tree that is not empty.
void ExplorerTabsController::updateWindowsActions()
{
    const QTreeWidgetItem* item = m_windowsTree->currentItem();
    const bool focused = m_windowsTree->hasFocus();
    m_closeWindow->setEnabled(focused && windowOfItem(item));
    m_closeDatabaseWindows->setEnabled(focused && databaseOfItem(item));
    m_closeAll->setEnabled(m_windowsTree->topLevelItemCount() > 0);
}

// While another page is current the tree is left as it was; switching to the Windows page triggers
// a refresh through currentChanged. The argument is compared and never followed, and null leaves
// no node selected. Item pointers taken before the call are dangling after a rebuild.
void ExplorerTabsController::RefreshWindowsTab(QObject* window)
{
    if (m_pages.currentWidget() != m_windowsTree)
        return;
    rebuildWindowsTree();
    for (QTreeWidgetItemIterator it(m_windowsTree); *it; ++it) {
        if (window && windowOfItem(*it) == window) {
            // Without the blocker, selecting the node would run tvWindowsChange, which raises the
            // window and moves the focus to the tree.
            const QSignalBlocker quiet(m_windowsTree);
            m_windowsTree->setCurrentItem(*it);
            break;
        }
    }
    updateWindowsActions();
}

// Lists first the windows that stand alone, then one bold node per database with open windows. The
// blocker keeps the removal and insertion of nodes from running tvWindowsChange; the view still
// follows, because the model's own signals are not blocked.
void ExplorerTabsController::rebuildWindowsTree()
{
    const QSignalBlocker quiet(m_windowsTree);
    m_windowsTree->setUpdatesEnabled(false);
    m_windowsTree->clear();
    const auto describe = [](QTreeWidgetItem* item, const QString& caption, int kind) {
        item->setText(0, caption);
        setImage(item, WindowKindImage(kind));
    };
    TjxWindowsManager& manager = WindowsManager();
    for (int i = 0; i < manager.Count(); ++i) {
        auto* form = dynamic_cast<TjxChildForm*>(manager.GetWindow(i));
        // Object windows are skipped here because the loop below finds them through their
        // database; otherwise they would appear twice.
        if (!form || isObjectWindow(form))
            continue;
        auto* item = new WindowItem(form);
        describe(item, form->windowTitle(), form->GetWindowKind());
        m_windowsTree->addTopLevelItem(item);
    }
    for (int i = 0; i < m_databases.Count(); ++i) {
        TjxDatabase& database = m_databases.Get(i);
        if (database.WindowCount() == 0)
            continue;
        auto* node = new QTreeWidgetItem(m_windowsTree, {database.settings().alias});
        setImage(node, ExplorerImage::ConnectedDatabase);
        // Stored as void* and read back as void* in databaseOfItem; both ends must use the same
        // type or the value comes back null.
        node->setData(0, DatabaseRole, QVariant::fromValue<void*>(&database));
        QFont bold = node->font(0);
        bold.setBold(true);
        node->setFont(0, bold);
        // A database with three open windows gets the note "(3)" after its alias.
        node->setData(0, ExplorerTabDelegate::SuffixRole, QStringLiteral("(%1)").arg(database.WindowCount()));
        for (int w = 0; w < database.WindowCount(); ++w) {
            model::DatabaseWindow* window = database.GetWindow(w);
            // DatabaseWindow is cast across to QWidget. If the cast fails the node is still
            // listed, but windowOfItem answers null for it and clicks do nothing.
            auto* widget = dynamic_cast<QWidget*>(window);
            auto* item = new WindowItem(widget);
            // A window without an object of its own (the debugger) goes by its caption.
            const QString name = window->windowObjectName();
            describe(item, name.isEmpty() ? window->windowCaption() : name, window->windowKind());
            node->addChild(item);
        }
        node->setExpanded(true);
    }
    m_windowsTree->setUpdatesEnabled(true);
}

// Previews the window: it is raised, then the explorer is activated and the tree takes the focus
// back, so the arrow keys can go on through the list. tvWindowsDblClick instead leaves the focus
// in the window.
void ExplorerTabsController::tvWindowsChange(QTreeWidgetItem* item)
{
    QWidget* window = windowOfItem(item);
    if (!window)
        return;
    window->show();
    window->raise();
    m_window.activateWindow();
    m_windowsTree->setFocus();
}

void ExplorerTabsController::tvWindowsDblClick()
{
    QWidget* window = windowOfItem(m_windowsTree->currentItem());
    if (!window)
        return;
    // show() keeps a minimized window minimized, so it must be restored first.
    if (window->isMinimized())
        window->showNormal();
    window->show();
    window->raise();
    window->activateWindow();
    window->setFocus();
}

void ExplorerTabsController::ShowWindowsTab()
{
    // The window in use is selected: a list that gets the focus with nothing selected selects
    // its first entry, and that would bring another window forward.
    auto* inUse = dynamic_cast<QObject*>(WindowsManager().Current());
    if (!m_window.isVisible())
        m_window.show();
    if (m_layout.windowsTabVisible == 0)
        setWindowsTabVisible(true);
    if (m_pages.currentWidget() != m_windowsTree)
        m_pages.setCurrentWidget(m_windowsTree);
    // Needed even after the page switch above, whose currentChanged handler refreshes with null
    // and so selects nothing.
    RefreshWindowsTab(inUse);
    m_windowsTree->setFocus();
    m_window.raise();
    m_window.activateWindow();
}

void ExplorerTabsController::aCloseWindowExecute()
{
    QWidget* window = windowOfItem(m_windowsTree->currentItem());
    if (!window)
        return;
    // An exception raised while closing is logged here and goes no further, as it must not travel
    // out through Qt's signal delivery.
    try {
        window->close();
    } catch (const std::exception& error) {
        qWarning("The window did not close: %s", error.what());
    }
}

// Works from the database node as well as from a window node below it.
void ExplorerTabsController::aCloseAllDBWindowsExecute()
{
    if (TjxDatabase* database = databaseOfItem(m_windowsTree->currentItem()))
        database->CloseAllWindows();
}

void ExplorerTabsController::aCloseAllExecute()
{
    // Only object windows: the SQL monitor and other windows that edit no object stay open.
    for (int d = 0; d < m_databases.Count(); ++d) {
        TjxDatabase& database = m_databases.Get(d);
        if (!database.IsConnected())
            continue;
        // Runs backwards because closing may shorten the list. One close may also take other
        // windows along, hence the second check: with three windows, if closing index 2 leaves
        // one, index 1 is skipped and index 0 comes next.
        for (int i = database.WindowCount() - 1; i >= 0; --i) {
            if (i >= database.WindowCount())
                continue;
            model::DatabaseWindow* window = database.GetWindow(i);
            if (isObjectWindow(dynamic_cast<QObject*>(window)))
                window->requestClose();
        }
    }
}

int ExplorerTabsController::FindRecent(const TjxDatabase* database, const QString& objectName, int windowKind) const
{
    return m_recent->FindRecent(database, objectName, windowKind);
}

void ExplorerTabsController::AddRecent(TjxDatabase* database, const QString& objectName, int windowKind)
{
    // The limit is read from the options at each call, and the tree is rebuilt only when the list
    // returns true.
    if (m_recent->AddRecent(database, objectName, windowKind, model::GlobalOptions().RecentWindowsCount))
        rebuildRecentTree();
}

// Adds one top-level row per entry in list order; RecentTVDblClick relies on this to turn a row
// into an index.
void ExplorerTabsController::rebuildRecentTree()
{
    m_recentTree->clear();
    for (int i = 0; i < m_recent->Count(); ++i) {
        const TExplorerObject& entry = m_recent->Get(i);
        auto* item = new QTreeWidgetItem(m_recentTree, {entry.name});
        setImage(item, entry.kind);
        if (entry.database)
            item->setData(0, ExplorerTabDelegate::SuffixRole,
                          QStringLiteral("[%1]").arg(entry.database->settings().alias));
    }
}

void ExplorerTabsController::RecentTVDblClick()
{
    // With no current item indexOfTopLevelItem gives -1, which the check below turns away.
    const int row = m_recentTree->indexOfTopLevelItem(m_recentTree->currentItem());
    if (row < 0 || row >= m_recent->Count())
        return;
    // A copy, not a reference: the callback may run after the recent list has changed, so it
    // captures its own entry as well.
    const TExplorerObject entry = m_recent->Get(row);
    if (!entry.database || m_databases.IndexOf(entry.database) < 0)
        return;
    // The object opens once connected, which may wait for the login prompt.
    m_connector.ConnectDatabase(entry.database, [entry](bool connected) {
        if (connected)
            OpenObjectEditor(entry.name, entry.database,
                             model::kindOfObjectType(model::ImageIndexToObjectType(entry.kind)));
    });
}

void ExplorerTabsController::NotifyObjectChanged(const QString& objectName, int objectType, int partCode)
{
    m_notices->NotifyObjectChanged(objectName, objectType, partCode);
}

// The entries must leave the recent list before its tree is rebuilt, since the rebuild follows
// each remaining entry's database pointer to read the alias.
void ExplorerTabsController::databaseUnregistered(TjxDatabase* database)
{
    m_notices->Forget(database);
    if (m_recent->RemoveDatabase(database))
        rebuildRecentTree();
    RefreshWindowsTab(nullptr);
}

} // namespace shell

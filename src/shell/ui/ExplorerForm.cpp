/*
 * Builds the explorer window and joins its controllers: the constructor creates the models and
 * widgets, then the controllers that work on them, then the toolbar and menu out of the
 * controllers' actions, and sets the texts near the end. From then on signals carry news between
 * the parts: what m_registrations reports reaches the assistant pane, the Project tree, the list
 * tabs and the to-do window. m_layout is state shared with the controllers; LoadLayout fills and
 * applies it, and SaveLayout writes a copy brought up to date from the widgets. Many public
 * methods only hand the call on to one controller.
 */
#include "ExplorerForm.h"
#include "ProjectTreeController.h"
#include "TDoItForm.h"
#include "kito/DataFolder.h"

#include "ExplorerAssistantController.h"
#include "ExplorerAssistantPane.h"
#include "ExplorerFindController.h"
#include "ExplorerObjectActionController.h"
#include "ExplorerObjectChanges.h"
#include "ExplorerObjectsTree.h"
#include "ExplorerProgressPanel.h"
#include "shell/ChangeNotices.h"
#include "ExplorerTabsController.h"
#include "ExplorerViewController.h"
#include "ExplorerViewModel.h"
#include "MainForm.h"
#include "ShellWindowServices.h"
#include "TDBDependForm.h"
#include "TjxChildForm.h"
#include "WindowAction.h"

#include "model/Options.h"
#include "shell/ExplorerFind.h"
#include "shell/ExplorerTreeModel.h"
#include "shell/MessageFile.h"

#include <QAction>
#include <QApplication>
#include <QMenu>
#include <QSplitter>
#include <QStyle>
#include <QTabWidget>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>
#include <QTreeView>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace shell {

using model::TjxDatabase;

namespace {

// The object selectors of the database's open windows of that kind list its names again.
void updateObjectCombos(TjxDatabase* database, int windowKind)
{
    // Without a database there are no windows to go through.
    if (!database)
        return;
    for (int i = 0; i < database->WindowCount(); ++i) {
        // A window of another class gives null here and is passed over; of the rest, only those
        // whose kind equals windowKind list their names again.
        auto* window = dynamic_cast<TDBDependForm*>(database->GetWindow(i));
        if (window && window->GetWindowKind() == windowKind)
            window->UpdateObjectCombo();
    }
}

// A toolbar item that drops its menu down at once.
void addMenuButton(QToolBar& toolbar, QAction* action, QAction* before = nullptr)
{
    // A null `before` appends the action. The insertion must come first, because the toolbar makes
    // the button for an action only then, and widgetForAction would find nothing earlier.
    toolbar.insertAction(before, action);
    if (auto* button = qobject_cast<QToolButton*>(toolbar.widgetForAction(action)))
        button->setPopupMode(QToolButton::InstantPopup);
}

// Looks the action up by object name among the owner's direct children. A name that is not found
// is skipped silently, so an action with another parent would keep its text. Example: aFind takes
// its caption from number 105 and its hint from 106, while aGrants has only 107, so its caption
// serves as its tool tip too.
void localizeAction(QObject& owner, const char* name, int number, const QString& text, int hintNumber = -1)
{
    auto* action = owner.findChild<QAction*>(QString::fromLatin1(name), Qt::FindDirectChildrenOnly);
    if (!action)
        return;
    action->setText(GetMessageText(number, text));
    if (hintNumber >= 0)
        action->setToolTip(GetMessageText(hintNumber, action->toolTip()));
    else
        action->setToolTip(action->text());
}

// An action whose caption stays and whose hint comes from the message file.
void localizeHint(QObject& owner, const char* name, int number)
{
    // The present tool tip is the fallback, so a number without a text in the message file leaves
    // the hint as it was.
    if (auto* action = owner.findChild<QAction*>(QString::fromLatin1(name), Qt::FindDirectChildrenOnly))
        action->setToolTip(GetMessageText(number, action->toolTip()));
}

} // namespace

TInspectorForm::TInspectorForm(model::TjxRegisteredDatabases& databases, QWidget* parent)
    : QWidget(parent, Qt::Tool)
{
    setObjectName(QStringLiteral("InspectorForm"));
    setWindowTitle(QStringLiteral("DB Explorer"));
    m_model = new ExplorerTreeModel(this);
    m_view = new ExplorerViewModel(this);
    m_view->setSourceModel(m_model);
    createWidgets();
    // The model's callbacks are set after createWidgets, as this one writes to m_progress.
    m_model->onProgress = [this](const QString& text) { m_progress->showProgress(text); };
    m_model->onGroupReloaded = [](model::ObjectKind kind, TjxDatabase* database) {
        // Window kinds share the numbers of the object types, so the kind is converted and
        // compared as an int; a kind without an object type becomes None.
        updateObjectCombos(database, int(model::objectTypeOf(kind).value_or(model::TjxObjectType::None)));
    };
    // The order from here matters: the controllers take references to the models and widgets, the
    // toolbar and the menu take their actions from the controllers, and LocalizeExplorer finds
    // those actions by name and would skip one not yet created.
    createControllers(databases);
    wireControllers();
    buildToolbar();
    buildOperMenu();
    LocalizeExplorer();
    m_registrations->followSelection();
    resize(260, 480);
}

// After the body the controllers go in reverse order of declaration, m_find first and m_tree last,
// and only then does QWidget delete the child widgets they refer to. Deleting m_project by hand
// also takes it from its QObject parent, so it is not deleted a second time.
TInspectorForm::~TInspectorForm()
{
    // The Project tree's controller goes first: nothing it hears while the rest goes reaches it.
    delete m_project;
}

void TInspectorForm::createWidgets()
{
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    m_toolbar = new QToolBar(QStringLiteral("DB Explorer"), this);
    m_toolbar->setObjectName(QStringLiteral("InspectorT"));
    layout->addWidget(m_toolbar);
    m_progress = new ExplorerProgressPanel(this);
    layout->addWidget(m_progress);

    // The pages over the SQL Assistant's pane.
    m_assistantSplitter = new QSplitter(Qt::Vertical, this);
    m_assistantSplitter->setObjectName(QStringLiteral("BottomSplitter"));
    m_assistantSplitter->setChildrenCollapsible(false);
    m_pages = new QTabWidget(m_assistantSplitter);
    m_pages->setObjectName(QStringLiteral("InspPages"));
    // The Databases page is a splitter, so that page mode can put the Project tree beside it.
    m_databasesPage = new QSplitter(Qt::Horizontal, m_pages);
    m_databasesPage->setObjectName(QStringLiteral("VSp"));
    m_databasesPage->setChildrenCollapsible(false);
    m_objectsTree = new QTreeView(m_databasesPage);
    m_objectsTree->setObjectName(QStringLiteral("ObjectsTV"));
    m_objectsTree->setHeaderHidden(true);
    // The tree shows the proxy, not m_model, so the indexes it gives out belong to m_view and must
    // be mapped before they are used on m_model.
    m_objectsTree->setModel(m_view);
    m_objectsTree->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_databasesPage->addWidget(m_objectsTree);
    m_pages->addTab(m_databasesPage, QStringLiteral("Databa&ses"));
    m_projectTree = new QTreeView(m_pages);
    m_projectTree->setObjectName(QStringLiteral("ProjectTV"));
    m_projectTree->setHeaderHidden(true);
    m_pages->addTab(m_projectTree, QStringLiteral("Pro&ject"));
    m_assistantPane = new ExplorerAssistantPane(m_assistantSplitter);
    // Both widgets already are children of the splitter; adding them again fixes their order,
    // pages first and pane second. The stretch factors below go by these positions: extra height
    // goes to the pages (0), and the pane (1) keeps its own.
    m_assistantSplitter->addWidget(m_pages);
    m_assistantSplitter->addWidget(m_assistantPane);
    m_assistantSplitter->setStretchFactor(0, 1);
    m_assistantSplitter->setStretchFactor(1, 0);
    layout->addWidget(m_assistantSplitter, 1);
}

// In this order, as each one follows the selection of the tree before the next.
void TInspectorForm::createControllers(model::TjxRegisteredDatabases& databases)
{
    m_tree = std::make_unique<ExplorerObjectsTree>(*m_model, *m_view, *m_objectsTree, *m_pages);
    m_registrations = std::make_unique<ExplorerRegistrationController>(databases, *this, *m_tree, *m_progress);
    m_tabs = std::make_unique<ExplorerTabsController>(*this, *m_pages, databases, m_layout, *m_registrations);
    // Needs the refresh action of m_registrations and is itself passed to m_objectActions and
    // m_assistant, so it has to be built between them.
    m_changes = std::make_unique<ExplorerObjectChanges>(*m_tree, *m_progress, *m_registrations->refreshAction());
    m_objectActions = std::make_unique<ExplorerObjectActionController>(*this, *m_tree, *m_changes, *m_registrations);
    m_assistant = std::make_unique<ExplorerAssistantController>(*this, *m_assistantPane, *m_assistantSplitter,
                                                                m_layout, *m_tree, *m_registrations, *m_changes);
    m_viewCommands = std::make_unique<ExplorerViewController>(
        ExplorerViewController::Parts{*this, *m_toolbar, *m_pages, *m_databasesPage, *m_projectTree}, m_layout,
        *m_tree, *m_progress);
    m_find = std::make_unique<ExplorerFindController>(*this, *m_tree);
    ProjectTreeController::Hooks hooks;
    // onProjectChanged is read when the hook runs, not now, so the owner can set it after the
    // window is built; while it is empty, a change is not passed on.
    hooks.saveEnvironment = [this] {
        if (onProjectChanged)
            onProjectChanged();
    };
    hooks.connectDatabase = [this](TjxDatabase* database) { ConnectDatabase(database); };
    hooks.itemsFolder = [] { return kito::dataFolder(); };
    // The depth of the database nodes in the Databases tree: 1 when they stand under server nodes,
    // 0 when they are the top level.
    hooks.databaseLevel = [this] { return m_registrations && m_registrations->showServersAction()->isChecked() ? 1 : 0; };
    hooks.objectsNode = [this](const QMimeData* data) { return m_model->draggedNode(data); };
    m_project = new ProjectTreeController(databases, *m_projectTree, *this, std::move(hooks));
    // m_find and m_assistant were built before the Project tree's controller, so they receive it
    // here. The test looks at the current tab whenever it is called, so it follows the user from
    // page to page.
    m_find->setProjectTree(m_project, [this] { return m_pages->currentWidget() == m_projectTree; });
    m_assistant->setProjectTree(m_project, [this] { return m_pages->currentWidget() == m_projectTree; });
}

void TInspectorForm::LoadProjectTree(const QByteArray& section)
{
    m_project->LoadProjectTree(section);
}

void TInspectorForm::SaveEditedUserItem()
{
    // Does nothing as long as createControllers has not built m_assistant.
    if (m_assistant)
        m_assistant->SaveEditedUserItem();
}

QByteArray TInspectorForm::SaveProjectTree()
{
    return m_project->SaveProjectTree();
}

// What one controller does that another must hear of.
void TInspectorForm::wireControllers()
{
    ExplorerRegistrationController* registrations = m_registrations.get();
    connect(registrations, &ExplorerRegistrationController::connecting, this, [this](TjxDatabase& database) {
        if (onConnecting)
            onConnecting(database);
    });
    // Qt calls directly connected slots in the order of their connect calls, so the owner hears of
    // changed registrations before the pane and the Project tree are refreshed by the connections
    // below.
    connect(registrations, &ExplorerRegistrationController::registrationsChanged, this, [this] {
        if (onRegistrationsChanged)
            onRegistrationsChanged();
    });
    // A new connection fills the pane after the usual delay; a closed one empties it at once.
    connect(registrations, &ExplorerRegistrationController::connected, &m_assistant->changeTimer(),
            qOverload<>(&QTimer::start));
    // Calls the timer's work directly, without the delay that a new connection gets.
    connect(registrations, &ExplorerRegistrationController::disconnected, this, [this] { ChangeTimerTimer(); });
    connect(registrations, &ExplorerRegistrationController::unregistered, this,
            [this](TjxDatabase* database) { m_tabs->databaseUnregistered(database); });
    // A database gone from the tree takes what the pane showed of it along.
    connect(registrations, &ExplorerRegistrationController::registrationsChanged, this, [this] { ChangeTimerTimer(); });
    // The Project tree's database nodes follow the registrations and their connections.
    const auto refreshProject = [this] { m_project->refreshDatabaseRoots(); };
    // m_project is the context object of these connections, so they end when the destructor
    // deletes it, while m_registrations still exists.
    connect(registrations, &ExplorerRegistrationController::registrationsChanged, m_project, refreshProject);
    connect(registrations, &ExplorerRegistrationController::connected, m_project, refreshProject);
    connect(registrations, &ExplorerRegistrationController::disconnected, m_project, refreshProject);
    // A database that goes takes its to-do window with it.
    const auto closeToDo = [](TjxDatabase* database) {
        // instance() is null when no to-do window is there; one that belongs to another database
        // stays open.
        if (TDoItForm* toDo = TDoItForm::instance(); toDo && toDo->GetDatabase() == database)
            toDo->close();
    };
    connect(registrations, &ExplorerRegistrationController::disconnected, this, closeToDo);
    connect(registrations, &ExplorerRegistrationController::unregistered, this, closeToDo);
    connect(registrations, &ExplorerRegistrationController::unregistered, m_project, refreshProject);
    // With no current page the index is -1 and widget() gives null, which counts as a page other
    // than the Windows tab.
    connect(m_pages, &QTabWidget::currentChanged, this,
            [this](int page) { m_assistant->pageChanged(m_pages->widget(page) == &m_tabs->windowsTree()); });
    // An editor changed the object the SQL Assistant shows (a trigger's type or position): the
    // pane shows it as it is now.
    connect(&m_tabs->changeNotices(), &ChangeNotices::delivered, this, [this](const ChangeNotice& notice) {
        // The selection may be empty, and a node need not have a record, so both are tested before
        // the name is read. The match is by database and name; the object's type is not compared.
        const ExplorerNode* node = selectedNode();
        if (node && node->record && node->database() == notice.database && node->record->name == notice.objectName)
            ChangeTimerTimer();
    });
}

void TInspectorForm::ReloadGroup(model::ObjectKind kind, TjxDatabase* database)
{
    // The reload can report progress through onProgress, which shows the panel, so the panel is
    // hidden afterwards. The pane is refreshed last, when the tree holds the reloaded nodes.
    m_model->ReloadGroup(kind, database);
    m_progress->hideProgress();
    ChangeTimerTimer();
}

// Refresh, register, unregister, the quick jump, connect, disconnect and the view options.
void TInspectorForm::buildToolbar()
{
    ExplorerRegistrationController& registrations = *m_registrations;
    m_toolbar->addActions({registrations.refreshAction(), registrations.registerAction(),
                           registrations.unregisterAction(), registrations.connectAction(),
                           registrations.disconnectAction()});
    // Inserted before Connect, which gives the order refresh, register, unregister, quick jump,
    // connect, disconnect.
    addMenuButton(*m_toolbar, registrations.quickJumpAction(), registrations.connectAction());

    // QAction::setMenu does not take ownership of a menu, so the window is its parent and deletes
    // it.
    auto* viewOptions = new QMenu(this);
    viewOptions->setObjectName(QStringLiteral("ViewOptionsMenu"));
    viewOptions->addActions({m_viewCommands->viewSubobjectsAction(), m_viewCommands->pageModeAction(),
                             registrations.showServersAction()});
    QAction* viewButton = addWindowAction(*this, QStringLiteral("ViewOptionsB"), QStringLiteral("View"));
    viewButton->setIcon(style()->standardIcon(QStyle::SP_FileDialogListView));
    viewButton->setMenu(viewOptions);
    addMenuButton(*m_toolbar, viewButton);
}

// The object items first, then find, refresh, the registration and connection items, the
// database operations and the view items.
void TInspectorForm::buildOperMenu()
{
    // The menu belongs to m_objectActions and is extended here. It holds the same QAction objects
    // as the toolbar, so a change of their enabled or checked state shows in both places.
    QMenu& menu = *m_objectActions->operMenu();
    ExplorerRegistrationController& registrations = *m_registrations;
    menu.addAction(m_find->findAction());
    menu.addSeparator();
    menu.addAction(registrations.refreshAction());
    menu.addSeparator();
    menu.addActions({registrations.registerAction(), registrations.unregisterAction(),
                     registrations.registrationInfoAction()});
    // Connecting is the first thing done with a registration: it stands on the menu itself,
    // not only behind the toolbar's overflow or a submenu.
    menu.addActions({registrations.connectAction(), registrations.disconnectAction()});
    registrations.addDatabaseOperations(menu);
    menu.addAction(m_viewCommands->sortByAliasAction());
    menu.addActions({m_viewCommands->toggleToolbarAction(), &m_assistant->toggleAction(),
                     m_viewCommands->viewSnippetsAction(), registrations.hideDisconnectedAction()});
    // The selection and the view can change while the menu is closed, so the states of the actions
    // are worked out each time it is about to open.
    connect(&menu, &QMenu::aboutToShow, this, [this] {
        m_viewCommands->updateViewActions();
        m_registrations->updateActions();
    });
    // Done once now as well, because the toolbar's View menu shows some of these actions and can
    // be opened before this menu ever was.
    m_viewCommands->updateViewActions();
}

void TInspectorForm::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    // A stored position was already applied by LoadLayout and must not be overwritten. Without
    // one, the window is placed again at each show event.
    if (!m_layout.defaultPlacement)
        return;
    if (const MainForm* main = MainFormInstance()) {
        // The client area is placed: a window system that puts a new window's frame around
        // the given position would otherwise lay the title bar over the main window's toolbars.
        const QRect frame = main->frameGeometry();
        const QMargins margins = WindowFrameMargins(this);
        // QRect::bottom() is the last row inside the rectangle, hence the + 1; the 2 leaves a gap.
        // Example: with the main frame's left at 0 and bottom at 99, and margins of 8 left and 30
        // top, the client area starts at (8, 132), so the explorer's frame begins at row 102, two
        // free rows below the main window. The size stays as it is.
        setGeometry(QRect(QPoint(frame.left() + margins.left(), frame.bottom() + 1 + 2 + margins.top()), size()));
    }
}

void TInspectorForm::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    const QWidget* main = MainFormInstance();
    // topLevelWidgets() returns a list by value, so placing a window cannot disturb the loop.
    // Hidden windows are left alone, and the explorer and the main window are never placed here.
    for (QWidget* widget : QApplication::topLevelWidgets()) {
        if (widget != this && widget != main && widget->isVisible() && qobject_cast<TjxChildForm*>(widget))
            PlaceChildForm(widget);
    }
}

void TInspectorForm::changeEvent(QEvent* event)
{
    QWidget::changeEvent(event);
    // ActivationChange arrives both when the window gains and when it loses activation;
    // isActiveWindow() lets only the gain through.
    if (event->type() == QEvent::ActivationChange && isActiveWindow())
        m_registrations->followSelectedDatabase();
}

void TInspectorForm::InitExplorer()
{
    // show() alone would not bring a window forward that is already visible, so that one is raised
    // and activated instead.
    if (isVisible()) {
        raise();
        activateWindow();
    } else {
        setWindowTitle(QStringLiteral("DB Explorer"));
        show();
    }
    // The registrations are shown first, and the Project tree's database nodes are brought into
    // line with them afterwards.
    m_registrations->showRegistrations();
    m_project->refreshDatabaseRoots();
}

void TInspectorForm::LoadLayout(const QByteArray& section)
{
    // Loading overwrites m_layout.pageMode, so the mode now on screen is remembered for the call
    // of SetPageMode below.
    const quint16 shownMode = m_layout.pageMode;
    try {
        // A damaged section costs only a warning: the steps below still run, with the values
        // m_layout holds by then.
        LoadExplorerLayout(m_layout, section);
    } catch (const std::exception& error) {
        qWarning("The explorer layout is damaged: %s", error.what());
    }
    resize(m_layout.width, m_layout.height);
    // Without a stored position the window is not moved here; showEvent puts it under the main
    // window.
    if (!m_layout.defaultPlacement)
        move(m_layout.left, m_layout.top);
    m_viewCommands->setToolbarVisible(m_layout.toolbarVisible != 0);
    // Showing or hiding this tab changes the number of pages, so it comes before the stored page
    // index is compared with count().
    m_tabs->setWindowsTabVisible(m_layout.windowsTabVisible != 0);
    const quint16 pageMode = m_layout.pageMode;
    // The old mode goes back into m_layout, so that SetPageMode starts from what is on screen.
    // Example: with mode 0 shown and 1 loaded, m_layout says 0 when SetPageMode(1) is called;
    // without this line it would already say 1, though the widgets had not been rearranged.
    m_layout.pageMode = shownMode;
    m_viewCommands->SetPageMode(pageMode);
    // The stored page is used only in page mode 0, and an index beyond the last tab leaves the
    // current page as it is.
    if (m_layout.pageMode == 0 && m_layout.activePage < m_pages->count())
        m_pages->setCurrentIndex(m_layout.activePage);
    m_assistant->applyLayout();
    m_viewCommands->updateViewActions();
}

QByteArray TInspectorForm::SaveLayout() const
{
    // Works on a copy, as the method is const; what is not read from the widgets below, such as
    // the page mode, is saved as m_layout has it.
    ExplorerLayout layout = m_layout;
    // pos() includes the window frame, as move() in LoadLayout does, while width() and height()
    // leave it out, as resize() does, so saving and loading do not shift the window. The position
    // is signed, since a screen to the left of or above the main one gives negative coordinates.
    layout.top = qint16(pos().y());
    layout.left = qint16(pos().x());
    layout.height = quint16(height());
    layout.width = quint16(width());
    // isVisibleTo(this) tells whether the toolbar would show along with the window; isVisible()
    // would give false whenever the explorer itself is hidden.
    layout.toolbarVisible = m_toolbar->isVisibleTo(this) ? 1 : 0;
    // With no current page the index -1 is stored as 65535, which LoadLayout's comparison with the
    // page count rejects.
    layout.activePage = quint16(m_pages->currentIndex());
    return SaveExplorerLayout(layout);
}

// Can be called again, as the actions are found by their object names, which stay the same when
// the captions change. The text beside each number is used when the message file has none.
void TInspectorForm::LocalizeExplorer()
{
    localizeHint(*this, "aRefresh", 103);
    localizeHint(*this, "aPageMode", 104);
    localizeAction(*this, "aFind", 105, QStringLiteral("Find Item..."), 106);
    localizeAction(*this, "aGrants", 107, QStringLiteral("Grants for Object..."));
    localizeAction(*this, "aConnectToDb", 114, QStringLiteral("Connect to Database"));
    localizeAction(*this, "aDisconnectFromDB", 115, QStringLiteral("Disconnect from Database"));
    localizeAction(*this, "aHideDisconnected", 116, QStringLiteral("Hide Disconnected Databases"));
    localizeAction(*this, "aCloseWindow", 118, QStringLiteral("Close"));
    localizeAction(*this, "aCloseAllDBWindows", 119, QStringLiteral("Close all database windows"));
    localizeAction(*this, "aCloseAll", 120, QStringLiteral("Close all windows"));
    localizeAction(*this, "miDBRegistrationInfo", 121, QStringLiteral("Database Registration Info..."));
    localizeAction(*this, "aToggleToolbar", 122, QStringLiteral("View Toolbar"));
    localizeAction(*this, "aToggleSQLA", 123, QStringLiteral("View SQL Assistant"));
    localizeAction(*this, "ViewSnippetsM", 124, QStringLiteral("View Snippets"));
    // Tabs are found by their page, not their caption, so a second call finds them again.
    struct Tab {
        int number;
        QWidget* page;
        QString caption;
    };
    const Tab tabs[] = {{131, m_databasesPage, QStringLiteral("Databa&ses")},
                        {132, m_projectTree, QStringLiteral("Pro&ject")},
                        {134, &m_tabs->windowsTree(), QStringLiteral("&Windows")}};
    for (const auto& [number, page, caption] : tabs) {
        const QString text = GetMessageText(number, caption);
        const int index = m_pages->indexOf(page);
        // indexOf() gives -1 for a page that is not a tab at the moment. For the Project tree,
        // which page mode moves beside the Databases tree, the caption then goes to m_viewCommands
        // instead.
        if (index >= 0)
            m_pages->setTabText(index, text);
        else if (page == m_projectTree)
            m_viewCommands->setProjectCaption(text);
    }
    QStringList captions = ExplorerTreeModel::groupCaptions();
    // The position in the list is added to 200: the first caption has number 200, the fourth 203.
    // The order of groupCaptions() therefore has to match the numbering of the message file.
    for (int type = 0; type < captions.size(); ++type)
        captions[type] = GetMessageText(200 + type, captions.at(type));
    m_model->setGroupCaptions(captions);
}

void TInspectorForm::SetObjectDescription(TjxDatabase* database, const QString& name, const QStringList& lines,
                                          int windowKind)
{
    // The option is read anew at each call and handed to the model before the description, so a
    // change of it since the last call counts.
    m_model->setShowObjectDescriptions(model::GlobalOptions().ShowObjectDescriptions);
    m_model->SetObjectDescription(database, name, lines, windowKind);
}

QString TInspectorForm::GetServerOfSelection() const
{
    return ServerOfNode(m_tree->selectedNode(), m_model->levels());
}

// From here on the methods pass the call to the controller that does the work. None of them tests
// the pointer, so they can be used only after createControllers has built that controller.
TjxDatabase* TInspectorForm::selectedDatabase() const { return m_tree->selectedDatabase(); }
ExplorerNode* TInspectorForm::selectedNode() const { return m_tree->selectedNode(); }
void TInspectorForm::selectNode(ExplorerNode* node) { m_tree->selectNode(node); }

QMenu* TInspectorForm::operMenu() const { return m_objectActions->operMenu(); }
void TInspectorForm::OperMenuPopup() { m_objectActions->OperMenuPopup(); }
void TInspectorForm::AutograntsMClick() { m_changes->AutograntsMClick(); }
void TInspectorForm::JumpToGroup(int objectType) { m_objectActions->JumpToGroup(objectType); }

void TInspectorForm::RefreshWindowsTab(QObject* window) { m_tabs->RefreshWindowsTab(window); }
void TInspectorForm::ShowWindowsTab() { m_tabs->ShowWindowsTab(); }
void TInspectorForm::AddRecent(TjxDatabase* database, const QString& objectName, int windowKind)
{
    m_tabs->AddRecent(database, objectName, windowKind);
}
int TInspectorForm::FindRecent(const TjxDatabase* database, const QString& objectName, int windowKind) const
{
    return m_tabs->FindRecent(database, objectName, windowKind);
}
void TInspectorForm::NotifyObjectChanged(const QString& objectName, int objectType, int partCode)
{
    m_tabs->NotifyObjectChanged(objectName, objectType, partCode);
}
void TInspectorForm::RecentTVDblClick() { m_tabs->RecentTVDblClick(); }
void TInspectorForm::aCloseWindowExecute() { m_tabs->aCloseWindowExecute(); }
void TInspectorForm::aCloseAllDBWindowsExecute() { m_tabs->aCloseAllDBWindowsExecute(); }
void TInspectorForm::aCloseAllExecute() { m_tabs->aCloseAllExecute(); }
QTreeWidget& TInspectorForm::windowsTree() { return m_tabs->windowsTree(); }
QTreeWidget& TInspectorForm::recentTree() { return m_tabs->recentTree(); }
ChangeNotices& TInspectorForm::changeNotices() { return m_tabs->changeNotices(); }

QAction& TInspectorForm::toggleAssistantAction() { return m_assistant->toggleAction(); }
// Starting this timer asks for a delayed refresh, and starting it while it runs begins the delay
// again. ChangeTimerTimer below does the refresh at once and leaves the timer alone.
QTimer& TInspectorForm::changeTimer() { return m_assistant->changeTimer(); }
void TInspectorForm::ChangeTimerTimer() { m_assistant->ChangeTimerTimer(); }
void TInspectorForm::ColumnsLDblClick() { m_assistant->ColumnsLDblClick(); }
void TInspectorForm::DropSelectedObjects1Click() { m_assistant->DropSelectedObjects1Click(); }
void TInspectorForm::setAssistantVisible(bool visible) { m_assistant->setAssistantVisible(visible); }

bool TInspectorForm::FindNext(const QString& text) { return m_find->FindNext(text); }
ExplorerFindDialog* TInspectorForm::findDialog() const { return m_find->findDialog(); }
bool TInspectorForm::LocateObject(const QString& name) { return m_find->LocateObject(name); }

void TInspectorForm::setToolbarVisible(bool visible) { m_viewCommands->setToolbarVisible(visible); }
void TInspectorForm::aResizeExecute() { m_viewCommands->aResizeExecute(); }
// The header's pageMode() reads m_layout rather than asking m_viewCommands, so the two have to
// agree on the mode.
void TInspectorForm::SetPageMode(int mode) { m_viewCommands->SetPageMode(mode); }
void TInspectorForm::SetActivePage(int index) { m_viewCommands->SetActivePage(index); }
int TInspectorForm::GetActivePage() const { return m_viewCommands->GetActivePage(); }

} // namespace shell

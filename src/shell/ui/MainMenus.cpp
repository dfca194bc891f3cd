/*
 * Builds the main window's menu bar and fills its toolbars, keeping the named actions in m_actions
 * so that a menu item, its toolbar button and its shortcut are one QAction with one state. The
 * menus are built first, because the toolbars pick their buttons out of m_actions by name and hang
 * their show/hide items in the Toolbars submenu. Commands bound to m_commands get their state from
 * a rule, while the remaining items are connected here or left to the main window. The control
 * toolbar's drop-downs are refilled each time they open, from the windows of the database then in
 * use. Localizing later replaces texts in place, finding menus and actions by the same names.
 */
#include "MainMenus.h"

#include "CommandActions.h"
#include "ExplorerSetup.h"
#include "HelpCommands.h"
#include "MainShortcutRelay.h"
#include "ShellWindowServices.h"
#include "TSplashForm.h"
#include "TjxChildForm.h"

#include "model/ObjectKind.h"
#include "model/Options.h"
#include "model/TjxDatabase.h"
#include "shell/CommandNames.h"
#include "shell/MainActionRules.h"
#include "shell/MessageFile.h"
#include "shell/ObjectEditorRegistry.h"
#include "ObjectEditorOpening.h"
#include "shell/ShellServices.h"
#include "shell/TjxWindowsManager.h"

#include <QAction>
#include <QDesktopServices>
#include <QDir>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <QScreen>
#include <QToolBar>
#include <QToolButton>
#include <QUrl>

namespace shell {

namespace {

// One button of the control toolbar: name becomes its object name, while caption is both its text
// and the word put into its tooltip.
struct ControlKind {
    model::ObjectKind kind;
    const char* name;
    const char* caption;
};
// The order here is the order of the buttons on the toolbar. A kind added to this table must have
// a window kind, because the result of windowKindOf is dereferenced directly wherever the table is
// walked.
const ControlKind ControlKinds[] = {
    {model::ObjectKind::Table, "TablesB", "Table"},
    {model::ObjectKind::View, "ViewsB", "View"},
    {model::ObjectKind::Procedure, "ProceduresB", "Procedure"},
    {model::ObjectKind::Trigger, "TriggersB", "Trigger"},
    {model::ObjectKind::Generator, "GeneratorsB", "Generator"},
    {model::ObjectKind::Exception, "ExceptionsB", "Exception"},
    {model::ObjectKind::ExternalFunction, "FunctionsB", "UDF"},
};

// Only converts a UTF-8 literal to QString; it does not translate. Object names and captions both
// pass through it, and translation happens separately in LocalizeControls.
QString L(const char* text)
{
    return QString::fromUtf8(text);
}

} // namespace

// The window is the QObject parent, so this object is deleted with it and the m_window reference
// stays valid for the callbacks that use it.
MainMenus::MainMenus(QMainWindow& window)
    : QObject(&window), m_window(window), m_commands(new CommandActions(this))
{
    // Set before the first addCommand binds an action. The inputs are gathered anew on each call
    // of the rule, so its answer follows the current state and not the state at construction.
    m_commands->setRule([](const QString& name) { return MainActionEnabled(name, CurrentActionInputs()); });
    buildDatabaseMenu();
    buildViewMenu();
    buildOptionsMenu();
    buildToolsMenu();
    buildServicesMenu();
    // Not made by a build function, but stored in m_menus like the others, so menu("Plugins1")
    // finds it.
    QMenu* plugins = m_window.menuBar()->addMenu(L("&Plugins"));
    plugins->setObjectName(L("Plugins1"));
    plugins->setEnabled(false);
    m_menus.insert(L("Plugins1"), plugins);
    buildWindowsMenu();
    buildHelpMenu();
    // Has to come after the menu builders: an action that is not yet in m_actions would be left
    // off its toolbar without any message, and the Toolbars submenu must already exist.
    buildToolbars();
    // The menus' keys work from every window of the program, not only from the main window.
    new MainShortcutRelay(m_window, m_actions.value(L("miContents")), this);
    // Disabled commands say why in their tooltips, in the menus as on the toolbars.
    for (QMenu* menu : std::as_const(m_menus))
        menu->setToolTipsVisible(true);
    // Needs the buttons made by buildToolbars. The first call covers the editors registered so
    // far, and the connection below refreshes the hints when the registry changes afterwards.
    UpdateControlToolbarHints();
    connect(&objectEditors(), &ObjectEditorRegistry::changed, this, &MainMenus::UpdateControlToolbarHints);
}

// The action belongs to the main window and not to the menu, so clearing a menu does not delete it
// and a toolbar can show it too. A null menu makes an action that is only registered. Names must
// be unique: a second action with the same name would replace the first in m_actions, and lookups
// such as action() would no longer reach the earlier one.
QAction* MainMenus::addAction(QMenu* menu, const QString& name, const QString& text, const QKeySequence& shortcut)
{
    auto* action = new QAction(text, &m_window);
    action->setObjectName(name);
    action->setShortcut(shortcut);
    if (menu)
        menu->addAction(action);
    m_actions.insert(name, action);
    return action;
}

QAction* MainMenus::addCommand(QMenu* menu, const QString& name, const QString& text, const QKeySequence& shortcut)
{
    QAction* action = addAction(menu, name, text, shortcut);
    // bind receives nothing but the action, so the command's name has to be its object name
    // already; addAction has set it by now.
    m_commands->bind(action);
    return action;
}

QAction* MainMenus::addUnbuilt(QMenu* menu, const QString& name, const QString& text)
{
    QAction* action = addAction(menu, name, text);
    // As the action is never bound, the update of m_commands in ActionList1Update does not include
    // it and this state stays.
    action->setEnabled(false);
    action->setToolTip(CommandRegistry::notAvailableText());
    return action;
}

void MainMenus::buildDatabaseMenu()
{
    QMenu* m = m_window.menuBar()->addMenu(L("&Database"));
    m->setObjectName(L("DBM"));
    m_menus.insert(L("DBM"), m);
    addCommand(m, command::RegisterDatabase, L("Register Database..."), QKeySequence(Qt::SHIFT | Qt::ALT | Qt::Key_R));
    addCommand(m, command::UnregisterDatabase, L("Unregister Database"), QKeySequence(Qt::SHIFT | Qt::ALT | Qt::Key_U));
    m->addSeparator();
    addCommand(m, command::CreateDatabase, L("Cr&eate Database..."));
    // A plain action instead of a bound command: the click is passed on as a signal, and
    // ActionList1Update sets its enabled state by hand.
    connect(addAction(m, L("DropDBM"), L("Dr&op database")), &QAction::triggered, this,
            &MainMenus::dropDatabaseRequested);
    m->addSeparator();
    addCommand(m, command::NewObject, L("&New object..."));
    addCommand(m, command::DuplicateObject, L("D&uplicate object..."));
    m->addSeparator();
    // Only a request is emitted; whoever receives the signal decides how the program closes.
    QAction* exit = addAction(m, L("miExit"), L("E&xit"), QKeySequence(Qt::ALT | Qt::Key_F4));
    connect(exit, &QAction::triggered, this, &MainMenus::exitRequested);
}

void MainMenus::buildViewMenu()
{
    QMenu* m = m_window.menuBar()->addMenu(L("&View"));
    m->setObjectName(L("miView"));
    m_menus.insert(L("miView"), m);
    // F11 brings the explorer back from any window of the program, the explorer's own included.
    addCommand(m, command::Explorer, L("&DB Explorer"), QKeySequence(Qt::Key_F11));
    // Left empty here. buildToolbars adds the items once it can reach the toolbars' own toggle
    // actions.
    QMenu* bars = m->addMenu(L("&Toolbars"));
    bars->setObjectName(L("miToolbars"));
    m_menus.insert(L("miToolbars"), bars);
    // This item and the next are given only a provisional caption. MainForm::ViewToolbarAUpdate
    // sets their text, visibility and check mark from the current window, for example to Toolbar -
    // "NAME", and hides an item that does not apply to that window.
    addAction(m, L("ViewToolbarA"), L("Toolbar"))->setCheckable(true);
    addAction(m, L("ViewObjExplorerA"), L("Object Explorer"))->setCheckable(true);
    addCommand(m, command::EventsList, L("Events List"))->setCheckable(true);
    addCommand(m, command::ToDoList, L("To-Do List"), QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_T))->setCheckable(true);
}

void MainMenus::buildOptionsMenu()
{
    QMenu* m = m_window.menuBar()->addMenu(L("&Options"));
    m->setObjectName(L("miOptions"));
    m_menus.insert(L("miOptions"), m);
    addCommand(m, command::EnvironmentOptions, L("Environment Options..."));
    addCommand(m, command::EditorOptions, L("Editor Options..."));
    addCommand(m, command::ExternalTools, L("External Tools..."));
    addCommand(m, command::EventsOptions, L("Events Options..."));
    addCommand(m, command::KeyboardTemplates, L("Keyboard Templates..."));
    addCommand(m, command::Templates, L("Templates..."));
    addCommand(m, command::PluginsOptions, L("Plugins Options..."));
}

void MainMenus::buildToolsMenu()
{
    QMenu* m = m_window.menuBar()->addMenu(L("&Tools"));
    m->setObjectName(L("miTools"));
    m_menus.insert(L("miTools"), m);
    addCommand(m, command::SqlEditor, L("SQL Editor"), QKeySequence(Qt::Key_F12))->setToolTip(L("Show SQL Editor"));
    addCommand(m, command::NewSqlEditor, L("New SQL Editor"), QKeySequence(Qt::SHIFT | Qt::Key_F12));
    addCommand(m, command::QueryBuilder, L("Query Builder"));
    addCommand(m, command::SqlMonitor, L("SQL Monitor"), QKeySequence(Qt::CTRL | Qt::Key_M));
    addCommand(m, command::SqlScript, L("SQL Script"));
    addCommand(m, command::CompareScripts, L("Compare SQL Scripts"));
    addCommand(m, command::TableChanges, L("Monitor of tables altering"));
    m->addSeparator();
    addCommand(m, command::SearchMetadata, L("Search in Metadata"), QKeySequence(Qt::SHIFT | Qt::ALT | Qt::Key_F));
    addCommand(m, command::ExtractMetadata, L("Extract Metadata"));
    addCommand(m, command::PrintMetadata, L("Print Metadata"));
    m->addSeparator();
    addCommand(m, command::UserManager, L("User Manager"));
    addCommand(m, command::GrantManager, L("Grant Manager"));
    addUnbuilt(m, L("DepTreeM"), L("Dependencies Tree"));
    addCommand(m, command::ServerMessagesEditor, L("IB Messages Editor"));
    addCommand(m, command::ResourcesEditor, L("Orvandale Resources Editor"));
    addCommand(m, command::ReportManager, L("Report Manager"));
    // Created without items; it is stored under its name so that it can be reached through menu()
    // and filled.
    QMenu* tools = m->addMenu(L("E&xternal Tools"));
    tools->setObjectName(L("miExternalTools"));
    m_menus.insert(L("miExternalTools"), tools);
}

void MainMenus::buildServicesMenu()
{
    QMenu* m = m_window.menuBar()->addMenu(L("Ser&vices"));
    m->setObjectName(L("miServices"));
    m_menus.insert(L("miServices"), m);
    addCommand(m, command::Backup, L("Backup Database..."));
    addCommand(m, command::Restore, L("Restore Database..."));
    addCommand(m, command::Validation, L("Database Validation..."));
    addCommand(m, command::Statistics, L("Database Statistics..."));
    addCommand(m, command::DatabaseProperties, L("Database Properties..."));
    addCommand(m, command::BringOnline, L("Bring Database Online..."));
    addCommand(m, command::Shutdown, L("Shutdown database..."));
    addUnbuilt(m, L("ServerPropertiesA"), L("Server Properties..."));
    addUnbuilt(m, L("ServerLogA"), L("Server Log..."));
}

void MainMenus::buildWindowsMenu()
{
    QMenu* m = m_window.menuBar()->addMenu(L("&Windows"));
    m->setObjectName(L("miWindows"));
    m_menus.insert(L("miWindows"), m);
    addCommand(m, command::WindowsList, L("Windows List"), QKeySequence(Qt::CTRL | Qt::Key_0));
    // Both rectangles are computed when an item is triggered, not now, so arranging follows a main
    // window that was moved, resized or taken to another screen. Without a screen the work area is
    // an empty rectangle.
    const auto mainRect = [this] { return m_window.frameGeometry(); };
    const auto workArea = [this] { return m_window.screen() ? m_window.screen()->availableGeometry() : QRect(); };
    connect(addAction(m, L("CascadeA"), L("Cascade")), &QAction::triggered, this,
            [mainRect] { WindowsManager().Cascade(mainRect(), 24); });
    connect(addAction(m, L("MinimizeA"), L("Minimize All...")), &QAction::triggered, this,
            [] { WindowsManager().MinimizeAll(); });
    // The captions name the result the user sees: horizontal tiling puts windows side by side.
    connect(addAction(m, L("TileHorA"), L("Tile Horizontal")), &QAction::triggered, this,
            [mainRect, workArea] { WindowsManager().TileVertical(workArea(), mainRect()); });
    connect(addAction(m, L("TileVertA"), L("Tile Vertical")), &QAction::triggered, this,
            [mainRect, workArea] { WindowsManager().TileHorizontal(workArea(), mainRect()); });
    addCommand(m, command::CloseAllWindows, L("Close All"));
    QMenu* close = m->addMenu(L("&Close"));
    close->setObjectName(L("miClose"));
    m_menus.insert(L("miClose"), close);
    using K = model::ObjectKind;
    // These items get no object name and do not enter m_actions, so action() cannot find them and
    // LocalizeControls leaves their captions alone.
    const std::pair<model::ObjectKind, const char*> closeItems[] = {
        {K::Table, "&Tables"},         {K::View, "&Views"},           {K::Procedure, "&Procedures"},
        {K::Trigger, "&Triggers"},     {K::Generator, "&Generators "}, {K::Exception, "&Exceptions"},
        {K::ExternalFunction, "&UDFs"}};
    for (const auto& [kind, caption] : closeItems) {
        // Windows are matched by an integer kind, so the model's kind is converted once here and
        // captured by value; the loop variable is gone by the time the item is clicked.
        const int windowKind = *model::windowKindOf(kind);
        QAction* item = close->addAction(L(caption));
        connect(item, &QAction::triggered, this, [this, windowKind] { CloseObjectsType(windowKind); });
    }
    connect(addAction(m, L("PrevWindowA"), L("Previous Window"), QKeySequence(Qt::CTRL | Qt::Key_F6)),
            &QAction::triggered, this, [] { WindowsManager().PreviousWindow(); });
    connect(addAction(m, L("NextWindowA"), L("Next Window"), QKeySequence(Qt::Key_F6)), &QAction::triggered, this,
            [] { WindowsManager().NextWindow(); });
}

void MainMenus::buildHelpMenu()
{
    QMenu* m = m_window.menuBar()->addMenu(L("&Help"));
    m->setObjectName(L("miHelp"));
    m_menus.insert(L("miHelp"), m);
    addCommand(m, command::TipsOfTheDay, L("Tips of the Day"));
    // The handler keeps the bare name pointer, so callers must pass string literals, which live as
    // long as the program. A temporary buffer would be gone at the click.
    const auto helpItem = [this, m](const char* name, const char* text, const QKeySequence& shortcut = {}) {
        QAction* item = addAction(m, L(name), L(text), shortcut);
        connect(item, &QAction::triggered, this, [name] { RunHelpItem(L(name)); });
        return item;
    };
    helpItem("miWhatsNew", "&What's New?");
    // Shift+F1 and F1 open the manual at the page of whichever window or dialog is in use.
    helpItem("miContents", "&Contents", QKeySequence(Qt::SHIFT | Qt::Key_F1))
        ->setShortcuts({QKeySequence(Qt::SHIFT | Qt::Key_F1), QKeySequence(Qt::Key_F1)});
    helpItem("miInterbaseHelp", "&Interbase Help");
    helpItem("SQLReference1", "SQL Reference");
    QMenu* additional = m->addMenu(L("Additional Help &Files"));
    additional->setObjectName(L("miAdditionalHelp"));
    m_menus.insert(L("miAdditionalHelp"), additional);
    helpItem("miOrvandaleHome", "&Orvandale Home Page");
    helpItem("miSendBugReports", "&Send bug reports to...");
    // The items' states follow installed documents and the address settings.
    connect(m, &QMenu::aboutToShow, this, &MainMenus::UpdateHelpItems);
    // Also done once now, because a shortcut can be pressed before the menu has ever been opened,
    // and a disabled action ignores its shortcut.
    UpdateHelpItems();
    connect(addAction(m, L("miAbout"), L("&About...")), &QAction::triggered, this, [] { ShowSplash(true); });
}

void MainMenus::buildToolbars()
{
    // Looks for toolbars the main window already owns, by object name. They must exist before this
    // class is constructed, since fill and buildControlToolbar use the result directly.
    const auto bar = [this](const char* name) { return m_window.findChild<QToolBar*>(L(name)); };
    const auto fill = [this](QToolBar* toolbar, std::initializer_list<const char*> names) {
        for (const char* name : names) {
            // A name that is not registered is skipped, so a misspelt one shows up only as a
            // missing button. The order of the names is the order of the buttons.
            if (QAction* a = m_actions.value(L(name)))
                toolbar->addAction(a);
        }
    };
    // Toolbar-only commands: the explorer's connect and disconnect of its selected database.
    addCommand(nullptr, command::ConnectDatabase, L("Connect"))->setToolTip(L("Connect to Database"));
    addCommand(nullptr, command::DisconnectDatabase, L("Disconnect"))->setToolTip(L("Disconnect from Database"));
    // ConnectB and DisconnectB are found only because the two commands above were added first.
    fill(bar("StandartT"), {"miRegister", "miUnregister", "ConnectB", "DisconnectB", "CreateDBM"});
    fill(bar("ToolsT"), {"aSQLEditor", "aNewSQLEditor", "QueryBuilderA", "SQLMonitorA", "SQLScriptA", "ScriptCompareA",
                         "aFindMetadata", "ExtractMetaDataA", "aPrintMetadata", "aGrantManager", "aUserManager"});
    fill(bar("NavigationT"), {"WindowListA", "CascadeA", "TileVertA", "TileHorA", "CloseAllA", "PrevWindowA",
                              "NextWindowA"});
    fill(bar("OptionsT"), {"EnvOptA", "EditorOptA", "ExtToolsA", "EventsOptionsA", "KeyTemplA"});
    buildControlToolbar(bar("ControlT"));
    // Each toolbar's own show/hide action, so that a toolbar closed by its own button clears
    // its item's check mark.
    const std::pair<const char*, std::pair<const char*, const char*>> items[] = {
        {"StandartT", {"miDatabaseTB", "&Database"}}, {"ToolsT", {"miToolsTB", "&Tools"}},
        {"NavigationT", {"miNavigationTB", "&Navigation"}}, {"ControlT", {"mControlTB", "Control"}},
        {"OptionsT", {"OptionsM", "Options"}},
    };
    QMenu* toolbars = m_menus.value(L("miToolbars"));
    for (const auto& [barName, item] : items) {
        QToolBar* toolbar = bar(barName);
        if (!toolbar)
            continue;
        // Qt creates this action and the toolbar owns it, so it does not go through addAction.
        // Giving it a name and entering it in m_actions by hand is what lets LocalizeControls
        // reach it like the others.
        QAction* toggle = toolbar->toggleViewAction();
        toggle->setObjectName(L(item.first));
        toggle->setText(L(item.second));
        toolbars->addAction(toggle);
        m_actions.insert(L(item.first), toggle);
    }
    // The explorer's own toolbar: the main window binds it once the explorer exists.
    addAction(toolbars, L("miInspectorTB"), L("DB &Explorer"))->setCheckable(true);
    // setChecked has no effect on an action that is not checkable, so it must follow the
    // setCheckable call above.
    m_actions.value(L("miInspectorTB"))->setChecked(true);
}

// Each button has two parts: its face runs TablesBClick, and its arrow opens a menu of open
// windows. Both handlers capture the integer window kind.
void MainMenus::buildControlToolbar(QToolBar* bar)
{
    for (const ControlKind& k : ControlKinds) {
        auto* button = new QToolButton(bar);
        button->setObjectName(L(k.name));
        button->setText(L(k.caption));
        button->setPopupMode(QToolButton::MenuButtonPopup);
        // setMenu does not take ownership, so the button is made the menu's parent to have it
        // deleted along with the button.
        auto* menu = new QMenu(button);
        button->setMenu(menu);
        const int kind = *model::windowKindOf(k.kind);
        // Filled on opening, because windows may open, close or be renamed between two uses of the
        // menu.
        connect(menu, &QMenu::aboutToShow, this, [this, kind] { FillControlMenu(kind); });
        connect(button, &QToolButton::clicked, this, [this, kind] { TablesBClick(kind); });
        bar->addWidget(button);
        // The key is the window kind, not the ObjectKind. UpdateControlToolbarHints and
        // FillControlMenu look the button up by the same number.
        m_controlButtons.insert(kind, button);
    }
}

void MainMenus::ActionList1Update()
{
    // Covers the bound commands only. DropDBM is not bound, so it is handled separately below, and
    // it is enabled whenever some database is in use, connected or not.
    m_commands->update();
    // Dropping asks for the login of a database that is not connected.
    if (QAction* drop = m_actions.value(QStringLiteral("DropDBM")))
        drop->setEnabled(DatabaseInUse() != nullptr);
}

void MainMenus::UpdateHelpItems()
{
    for (const QString& name : HelpItemNames()) {
        // A help name without an action is passed over, so the list of names may hold more than
        // the menu shows.
        if (QAction* item = m_actions.value(name)) {
            const HelpItemState state = HelpItemStateOf(name);
            item->setEnabled(state.enabled);
            item->setToolTip(state.toolTip);
        }
    }
}

// With ToolbarCreatesNew set, the Table button reads "Create New Table", and if tables cannot be
// created yet, a colon and the "not available" text follow. With the option off it reads "Open
// last Table", and the editors play no part. Call it again when the option changes, as the value
// is read only here.
void MainMenus::UpdateControlToolbarHints()
{
    const bool createsNew = model::GlobalOptions().ToolbarCreatesNew;
    const QString format = createsNew ? L("Create New %1") : L("Open last %1");
    // Creating needs the object editors; until they are there the click says so instead.
    for (const ControlKind& k : ControlKinds) {
        QToolButton* button = m_controlButtons.value(*model::windowKindOf(k.kind));
        QString tip = format.arg(button->text());
        if (createsNew && !objectEditors().canCreate(k.kind))
            tip += L(": ") + CommandRegistry::notAvailableText();
        button->setToolTip(tip);
    }
}

// Rebuilds the drop-down from nothing. The kind must be one that buildControlToolbar has
// registered, because the button is used without a check.
void MainMenus::FillControlMenu(int kind)
{
    QToolButton* button = m_controlButtons.value(kind);
    QMenu* menu = button->menu();
    // The items were created by the menu and belong to it, so this deletes them together with
    // their connections, and repeated openings do not pile up duplicates.
    menu->clear();
    model::TjxDatabase* database = DatabaseInUse();
    int added = 0;
    // The test of the pointer in the condition makes a missing database behave like one without
    // windows: the loop does not run and "No objects" is shown.
    for (int i = 0; database && i < database->WindowCount(); ++i) {
        auto* window = dynamic_cast<TjxChildForm*>(database->GetWindow(i));
        if (!window || window->GetWindowKind() != kind)
            continue;
        QAction* item = menu->addAction(window->GetObjectName());
        // The window itself is the receiver, so Qt drops the connection if the window is deleted
        // while the menu still lists it.
        connect(item, &QAction::triggered, window, &TjxChildForm::bringToFront);
        ++added;
    }
    // Counts the matching windows, not the database's windows in total: with three views open and
    // no table, the Table menu still says "No objects" and offers no "Close all...".
    if (added == 0) {
        menu->addAction(L("No objects"));
        return;
    }
    menu->addSeparator();
    connect(menu->addAction(L("Close all...")), &QAction::triggered, this, [this, kind] { CloseObjectsType(kind); });
    // The last item does the same as a click on the button's face; only its caption depends on the
    // option. TablesBClick reads the option again for itself.
    const QString last = model::GlobalOptions().ToolbarCreatesNew ? L("Create new...") : L("Show next...");
    connect(menu->addAction(last), &QAction::triggered, this, [this, kind] { TablesBClick(kind); });
}

// Does nothing without a database in use. Otherwise the option decides: either an editor for a new
// object opens, for which the window kind is converted back to the model's kind, or the database
// is asked to activate a window of that kind.
void MainMenus::TablesBClick(int kind)
{
    model::TjxDatabase* database = DatabaseInUse();
    if (!database)
        return;
    if (model::GlobalOptions().ToolbarCreatesNew)
        NewObjectEditor(database, model::kindOfWindowKind(kind));
    // Without the object editors the tooltip already says that creating is not available.
    else
        database->ActivateWindowOfKind(kind);
}

// The database is looked up at the click, so the windows closed are those of the database in use
// at that moment, and other databases keep theirs.
void MainMenus::CloseObjectsType(int kind)
{
    if (model::TjxDatabase* database = DatabaseInUse())
        database->CloseWindowsOfKind(kind);
}

// Pairs message numbers with the names given at construction and changes the texts in place, so it
// must run after the menus are built. The current text is handed over along with each number.
// Items not listed, such as the Plugins and External Tools menus, keep their built-in captions.
void MainMenus::LocalizeControls()
{
    const std::pair<int, const char*> menus[] = {{5, "DBM"}, {6, "miView"}, {7, "miOptions"}, {8, "miTools"},
                                                 {9, "miServices"}, {10, "miWindows"}, {11, "miHelp"},
                                                 {31, "miToolbars"}, {72, "miClose"}, {76, "miAdditionalHelp"}};
    for (const auto& [number, name] : menus) {
        if (QMenu* m = m_menus.value(L(name)))
            m->setTitle(LocalizedText(m, "title", number, m->title()));
    }
    const std::pair<int, const char*> captions[] = {
        {26, "miUnregister"}, {28, "DropDBM"}, {29, "miExit"}, {30, "miDBInspector"}, {32, "miDatabaseTB"},
        {33, "miToolsTB"}, {34, "miNavigationTB"}, {35, "miInspectorTB"}, {37, "PrevWindowA"},
        {38, "NextWindowA"}, {40, "EnvOptA"}, {41, "EditorOptA"}, {42, "KeyTemplA"}, {50, "aSQLEditor"},
        {51, "aNewSQLEditor"}, {52, "SQLMonitorA"}, {53, "SQLScriptA"}, {54, "aFindMetadata"},
        {55, "ExtractMetaDataA"}, {56, "aPrintMetadata"}, {57, "aUserManager"}, {58, "aGrantManager"},
        {59, "IBMessagerA"}, {60, "JXMessagerA"}, {61, "ReportManagerA"}, {62, "BackupA"}, {63, "RestoreA"},
        {65, "ServerPropertiesA"}, {66, "ServerLogA"}, {67, "DBValidationA"}, {68, "DBStatisticsA"},
        {69, "DBPropertiesA"}, {70, "WindowListA"}, {71, "CloseAllA"}, {73, "miWhatsNew"}, {74, "miContents"},
        {75, "miInterbaseHelp"}, {77, "miOrvandaleHome"}, {78, "miSendBugReports"}, {79, "miAbout"}};
    // The toolbars' toggle actions are in this list as well. One whose toolbar was not found has
    // no action, which the null check allows for.
    for (const auto& [number, name] : captions) {
        if (QAction* a = m_actions.value(L(name)))
            a->setText(LocalizedText(a, "text", number, a->text()));
    }
    // These two messages carry no ellipsis, so it is appended: "Register Database" becomes
    // "Register Database..." again. It is added to the message and not to the action's present
    // text, so localizing twice does not double the dots. Both actions must exist, as neither is
    // checked.
    QAction* registerItem = m_actions.value(L("miRegister"));
    registerItem->setText(GetMessageText(25, L("Register Database")) + L("..."));
    QAction* create = m_actions.value(L("CreateDBM"));
    create->setText(GetMessageText(27, L("Cr&eate Database")) + L("..."));
    // Runs after the captions for a reason: an action without a tooltip of its own reports one
    // derived from its text, so toolTip() already reflects the new caption here.
    const std::pair<int, const char*> hints[] = {{80, "aSQLEditor"}, {81, "aNewSQLEditor"}, {82, "aFindMetadata"},
                                                 {83, "aPrintMetadata"}, {84, "aUserManager"}, {85, "aGrantManager"}};
    for (const auto& [number, name] : hints) {
        if (QAction* a = m_actions.value(L(name)))
            a->setToolTip(LocalizedText(a, "toolTip", number, a->toolTip()));
    }
}

void MainMenus::FillAdditionalHelpMenu(const QString& folder)
{
    QMenu* menu = m_menus.value(L("miAdditionalHelp"));
    // Makes the method repeatable: items from an earlier folder are deleted before the new ones
    // are added.
    menu->clear();
    const QDir dir(folder);
    // A folder that does not exist counts as an empty one. The pattern has to match the whole
    // name, so guide.htm is listed and guide.html is not.
    const QStringList files = dir.exists() ? dir.entryList({L("*.htm")}, QDir::Files, QDir::Name) : QStringList();
    for (const QString& file : files) {
        const QString path = dir.filePath(file);
        // completeBaseName removes only the last suffix, so "guide.v2.htm" is shown as "guide.v2".
        // The full path is captured by value for use at the click.
        connect(menu->addAction(QFileInfo(file).completeBaseName()), &QAction::triggered, this,
                [path] { QDesktopServices::openUrl(QUrl::fromLocalFile(path)); });
    }
    // With no documents the submenu is greyed out instead of opening empty, and a later call that
    // finds some enables it again.
    menu->setEnabled(!files.isEmpty());
}

} // namespace shell

/*
 * Runs the SQL editor window: its pages, actions and menus, the query tabs, the log, and the
 * dialogue that leads to closing. Each tab in the History bar stands for the database's saved
 * query with the same index, and m_shownTab names the one whose text is in the editor. Text moves
 * between the two through storeCurrentTab() and showTab(), so a change of tab stores first and
 * loads second. Code that changes the bar itself blocks its signals and sets or reloads the shown
 * tab on its own. What the user may do is worked out in updateActions() from isRunning(),
 * transactionActive() and the database. A close may be put off until a statement or transaction
 * has ended.
 */
#include "TSQLEditorForm.h"

#include "TEditFrame.h"
#include "TPerformanceFrame.h"
#include "TSQLMemo.h"
#include "kito/FileReplacement.h"
#include "kito/ui/MessageBoxes.h"
#include "TCaptureSnippetForm.h"
#include "model/SavedQueryFile.h"
#include "model/Options.h"
#include "model/PasswordMask.h"
#include "model/TjxDatabase.h"
#include "model/TjxRegisteredDatabases.h"
#include "shell/Globals.h"
#include "shell/ProcedureHooks.h"
#include "shell/ViewHooks.h"
#include "shell/ShellServices.h"
#include "shell/ui/ShellWindowServices.h"
#include "sql/SqlEditorRules.h"

#include <QAction>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QComboBox>
#include <QDockWidget>
#include <QPointer>
#include <QStyle>
#include <QToolButton>
#include <QLabel>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QStatusBar>
#include <QTabBar>
#include <QTabWidget>
#include <QTimer>
#include <QToolBar>
#include <QVBoxLayout>

namespace sql {

namespace {
// Marks the setting in the saved window state. LoadFormState() skips tags it does not know, so
// with another number the states already stored would lose this setting.
constexpr quint16 SwitchToResultsTag = 52000;
// A changed tab is stored once typing has paused this long, so a crash loses at most that.
constexpr int TabStoreDelayMs = 3000;

} // namespace

QString TSQLEditorForm::SavedQueriesFile()
{
    return model::SavedQueriesFilePath();
}

// The order of the create calls matters: the actions connect to the editor frames made by
// createPages(), and the menus look up the actions by name. The closing calls bring the Results
// tab, the actions and the focus into line with a window that has no database yet.
TSQLEditorForm::TSQLEditorForm(QWidget* parent) : shell::TjxChildWithError(parent)
{
    setObjectName(QStringLiteral("SQLEditorForm"));
    createPages();
    createActions();
    createMenus();
    createErrorPanel();
    connect(&m_runner, &SqlQueryRunner::prepared, this, &TSQLEditorForm::prepared);
    connect(&m_runner, &SqlQueryRunner::executed, this, &TSQLEditorForm::executed);
    connect(&m_runner, &SqlQueryRunner::measured, this, &TSQLEditorForm::measured);
    connect(&m_runner, &SqlQueryRunner::failed, this, &TSQLEditorForm::runFailed);
    connect(&m_runner, &SqlQueryRunner::transactionEnded, this, &TSQLEditorForm::transactionEnded);
    connect(&m_runner, &SqlQueryRunner::transactionLost, this,
            [this](const model::BackgroundError& error) { transactionLost(error, false); });
    connect(&m_runner, &SqlQueryRunner::busyChanged, this, [this] { updateActions(); });
    m_progressTimer = new QTimer(this);
    // Ten ticks a second match the single decimal that updateProgress() shows.
    m_progressTimer->setInterval(100);
    connect(m_progressTimer, &QTimer::timeout, this, &TSQLEditorForm::updateProgress);
    hideResults();
    updateActions();
    RefreshObject();
}

TSQLEditorForm::~TSQLEditorForm()
{
    // The page's frame is a child widget; the page object must not outlive the connection.
    m_dataPage.reset();
}

// Builds the four pages, the tab bar with the progress strip under the editor, and the status bar.
// The signals are connected after the widgets they concern exist.
void TSQLEditorForm::createPages()
{
    Pages = new QTabWidget(this);
    Pages->setObjectName(QStringLiteral("Pages"));
    PluginPages = Pages;
    tsEdit = new QWidget(Pages);
    auto* editLayout = new QVBoxLayout(tsEdit);
    editLayout->setContentsMargins(0, 0, 0, 0);
    editLayout->setSpacing(0);
    EditFm = new TEditFrame(tsEdit);
    editLayout->addWidget(EditFm, 1);
    History = new QTabBar(tsEdit);
    History->setObjectName(QStringLiteral("History"));
    History->setShape(QTabBar::RoundedSouth);
    History->setExpanding(false);
    History->setDrawBase(false);
    editLayout->addWidget(History);
    auto* progress = new QWidget(tsEdit);
    auto* progressLayout = new QHBoxLayout(progress);
    progressLayout->setContentsMargins(4, 2, 4, 2);
    ProgressLabel = new QLabel(progress);
    StopB = new QPushButton(QStringLiteral("Stop"), progress);
    StopB->setObjectName(QStringLiteral("StopB"));
    connect(StopB, &QPushButton::clicked, this, &TSQLEditorForm::Stop);
    progressLayout->addWidget(ProgressLabel, 1);
    progressLayout->addWidget(StopB);
    // setRunning() finds the strip by this name; under another name it would never appear.
    progress->setObjectName(QStringLiteral("ProgressStrip"));
    progress->hide();
    editLayout->addWidget(progress);

    tsResults = new QWidget(Pages);
    auto* resultsLayout = new QVBoxLayout(tsResults);
    resultsLayout->setContentsMargins(0, 0, 0, 0);
    tsPerformance = new QWidget(Pages);
    auto* performanceLayout = new QVBoxLayout(tsPerformance);
    performanceLayout->setContentsMargins(0, 0, 0, 0);
    PerformanceFm = new TPerformanceFrame(tsPerformance);
    performanceLayout->addWidget(PerformanceFm);
    tsLogs = new QWidget(Pages);
    auto* logsLayout = new QVBoxLayout(tsLogs);
    logsLayout->setContentsMargins(0, 0, 0, 0);
    LogFm = new TEditFrame(tsLogs);
    LogFm->SetReadOnly(true);
    logsLayout->addWidget(LogFm);
    auto* clearLogs = new QAction(QStringLiteral("Clear Logs"), LogFm);
    connect(clearLogs, &QAction::triggered, this, &TSQLEditorForm::ClearLogs);
    LogFm->popupMenu()->addSeparator();
    LogFm->popupMenu()->addAction(clearLogs);

    Pages->addTab(tsEdit, QStringLiteral("&Edit"));
    Pages->addTab(tsResults, QStringLiteral("Res&ults"));
    Pages->addTab(tsPerformance, QStringLiteral("&Performance Analysis"));
    Pages->addTab(tsLogs, QStringLiteral("&Logs"));
    setCentralWidget(Pages);
    // Connected once all tabs are in place, so adding the first one does not call RefreshObject();
    // the constructor does that at its end.
    connect(Pages, &QTabWidget::currentChanged, this, [this] { RefreshObject(); });

    auto* status = new QStatusBar(this);
    for (int i = 0; i < 3; ++i) {
        auto* panel = new QLabel(status);
        panel->setObjectName(QStringLiteral("StatusPanel%1").arg(i));
        panel->setMinimumWidth(i == 0 ? 200 : 80);
        status->addWidget(panel);
    }
    setStatusBar(status);
    EditFm->ShowModifiedInStatus = false;
    EditFm->setStatusBar(status);

    connect(History, &QTabBar::currentChanged, this, [this](int index) { tabChosen(index); });
    m_storeTimer = new QTimer(this);
    m_storeTimer->setSingleShot(true);
    m_storeTimer->setInterval(TabStoreDelayMs);
    connect(m_storeTimer, &QTimer::timeout, this, [this] { storeCurrentTab(); });
    // Every edit goes through tabEdited(), which marks the tab and starts the store timer.
    EditFm->OnChange = [this](TEditFrame&) { tabEdited(); };
}

// Adds the window's actions from tables of name, caption, hint, shortcut and handler, and adapts
// the inherited ones. The names are the keys by which createMenus() and updateActions() find the
// actions later, so a renamed action must be renamed there too. The toolbar may be absent, hence
// the repeated test.
void TSQLEditorForm::createActions()
{
    struct Item {
        const char* name;
        const char* caption;
        const char* hint;
        QKeySequence shortcut;
        void (TSQLEditorForm::*handler)();
    };
    const Item items[] = {
        {"aRunQuery", "Run Query", "Execute", QKeySequence(Qt::Key_F9), &TSQLEditorForm::aRunQueryExecute},
        {"aNewQuery", "New Query", "New Query", QKeySequence(Qt::CTRL | Qt::Key_N), &TSQLEditorForm::aNewQueryExecute},
        {"aDeleteQuery", "Delete Query", "Delete Current Query", QKeySequence(Qt::CTRL | Qt::Key_D),
         &TSQLEditorForm::aDeleteQueryExecute},
        {"aClearHistory", "Delete All", "Clear All History", QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_D),
         &TSQLEditorForm::aClearHistoryExecute},
        {"aRenameTab", "Rename Tab", "Rename Tab", QKeySequence(Qt::CTRL | Qt::Key_F2), &TSQLEditorForm::aRenameTabExecute},
        {"aCommitTransaction", "Commit Transaction", "Commit Transaction", QKeySequence(Qt::CTRL | Qt::ALT | Qt::Key_C),
         &TSQLEditorForm::aCommitTransactionExecute},
        {"aRollbackTransaction", "Rollback Transaction", "Rollback Transaction",
         QKeySequence(Qt::CTRL | Qt::ALT | Qt::Key_R), &TSQLEditorForm::aRollbackTransactionExecute},
    };
    QAction* compile = objectAction(QStringLiteral("ObjectCompileA"));
    if (compile) {
        compile->setText(QStringLiteral("Prepare Query"));
        compile->setToolTip(QStringLiteral("Prepare Query"));
    }
    for (const char* hidden : {"ObjectSaveDescA", "ObjectPrintA"})
        if (QAction* action = objectAction(QString::fromLatin1(hidden)))
            action->setVisible(false);
    // A widget on a toolbar is shown and hidden through the action the toolbar made for it, so the
    // action that carries ObjectC() is looked up and hidden instead of the widget.
    QToolBar* toolbar = ChildToolbar();
    if (toolbar && ObjectC())
        for (QAction* action : toolbar->actions())
            if (toolbar->widgetForAction(action) == ObjectC())
                action->setVisible(false);
    if (toolbar)
        toolbar->setWindowTitle(QStringLiteral("SQL Editor"));
    for (const Item& item : items) {
        QAction* action = addObjectAction(QString::fromLatin1(item.name), QString::fromLatin1(item.caption), item.shortcut);
        action->setToolTip(QString::fromLatin1(item.hint));
        connect(action, &QAction::triggered, this, item.handler);
        // Rename Tab gets a shortcut but no button. The byte view compares the characters;
        // comparing the bare pointers would depend on where the literals are stored.
        if (toolbar && QByteArrayView(item.name) != "aRenameTab")
            toolbar->addAction(action);
    }
    // Bound at every page change to the Find of the page's edit frame.
    QAction* findText = addObjectAction(QStringLiteral("actFindText"), QStringLiteral("Find Text"), {});
    findText->setToolTip(QStringLiteral("Find Text"));
    // The frame is looked up when the action runs, not when it is connected, because
    // RefreshObject() changes m_findFrame with the page. On a page without an edit frame nothing
    // happens.
    connect(findText, &QAction::triggered, this, [this] {
        if (QAction* find = m_findFrame ? m_findFrame->action(QStringLiteral("aFind")) : nullptr)
            find->trigger();
    });
    if (toolbar)
        toolbar->addAction(findText);
    // The SQL builder window on this editor's database, while the builder layer offers it.
    QAction* visualBuilder = addObjectAction(QStringLiteral("aVisualBuilder"), QStringLiteral("Visual Query Builder"),
                                             QKeySequence(Qt::CTRL | Qt::ALT | Qt::Key_B));
    // The hook is fetched at each click, so a builder registered after this window was made is
    // still found.
    connect(visualBuilder, &QAction::triggered, this, [this] {
        if (const shell::QueryBuilderHook& hook = shell::queryBuilderHook(); hook && GetDatabase())
            hook(GetDatabase());
    });
    if (toolbar)
        toolbar->addAction(visualBuilder);
    // The result's rows to the export dialogs, while the data page offers them.
    const struct {
        const char* name;
        const char* caption;
        const char* hint;
        QKeySequence shortcut;
        void (shell::DataPage::*run)();
    } exports[] = {
        {"aExportData", "Export Data", "Export Data", QKeySequence(Qt::CTRL | Qt::Key_E), &shell::DataPage::exportData},
        {"aExportAsInsert", "Export Data As Insert", "Export Data As Insert", QKeySequence(Qt::CTRL | Qt::Key_I),
         &shell::DataPage::exportAsInsert},
    };
    for (const auto& item : exports) {
        QAction* action = addObjectAction(QString::fromLatin1(item.name), QString::fromLatin1(item.caption), item.shortcut);
        action->setToolTip(QString::fromLatin1(item.hint));
        // The member pointer is copied into the lambda because the table is gone when this method
        // returns. The data page is tested at the click, since it may have come, gone or lost its
        // rows after the action was last enabled.
        connect(action, &QAction::triggered, this, [this, run = item.run] {
            if (m_dataPage && m_dataPage->canExport())
                (m_dataPage.get()->*run)();
        });
        if (toolbar)
            toolbar->addAction(action);
    }
    // Offered while the procedure and view editors have registered their hooks.
    QAction* createView = addObjectAction(QStringLiteral("aCreateView"), QStringLiteral("Create View"), {});
    connect(createView, &QAction::triggered, this, &TSQLEditorForm::aCreateViewExecute);
    QAction* createProc = addObjectAction(QStringLiteral("aCreateProc"), QStringLiteral("Create Procedure"), {});
    connect(createProc, &QAction::triggered, this, &TSQLEditorForm::aCreateProcExecute);
    if (toolbar) {
        toolbar->addAction(createView);
        toolbar->addAction(createProc);
    }
    // The Create View and Create Procedure actions depend on there being text, so they are worked
    // out again at each change.
    connect(EditFm->EditM, &QsciScintilla::textChanged, this, &TSQLEditorForm::updateActions);
    // Both editors pass their keys through eventFilter() first; without this the window's tab and
    // page keys would be left to the editor that has the focus.
    EditFm->EditM->installEventFilter(this);
    LogFm->EditM->installEventFilter(this);
    if (QMenu* popup = EditFm->popupMenu()) {
        popup->addSeparator();
        popup->addAction(objectAction(QStringLiteral("aRunQuery")));
        if (compile)
            popup->addAction(compile);
    }
}

// Runs after createActions(), because most entries are actions found by name. An action placed in
// several menus and on the toolbar is one object, so its enabled state is the same everywhere.
void TSQLEditorForm::createMenus()
{
    // The database drop-down leads the window's toolbar.
    SelectDBTI = new QToolButton(this);
    SelectDBTI->setObjectName(QStringLiteral("SelectDBTI"));
    SelectDBTI->setText(QStringLiteral("Database"));
    SelectDBTI->setToolTip(QStringLiteral("Select a Database"));
    SelectDBTI->setIcon(style()->standardIcon(QStyle::SP_DriveHDIcon));
    SelectDBTI->setPopupMode(QToolButton::InstantPopup);
    SelectDBMenu = new QMenu(SelectDBTI);
    SelectDBMenu->setObjectName(QStringLiteral("SelectDBMenu"));
    SelectDBTI->setMenu(SelectDBMenu);
    connect(SelectDBMenu, &QMenu::aboutToShow, this, &TSQLEditorForm::SelectDBTIPopup);
    if (QToolBar* toolbar = ChildToolbar()) {
        const QList<QAction*> actions = toolbar->actions();
        // Inserted before the first action to lead the toolbar; on an empty toolbar the null
        // argument appends it.
        toolbar->insertWidget(actions.isEmpty() ? nullptr : actions.first(), SelectDBTI);
    }

    RunPopup = new QMenu(this);
    RunPopup->setObjectName(QStringLiteral("RunPopup"));
    SwitchM = RunPopup->addAction(QStringLiteral("Switch to Results Tab"));
    SwitchM->setObjectName(QStringLiteral("SwitchM"));
    SwitchM->setCheckable(true);
    SwitchM->setChecked(SwitchToResults);
    connect(SwitchM, &QAction::triggered, this, &TSQLEditorForm::SwitchMClick);
    if (QToolBar* toolbar = ChildToolbar())
        if (auto* run = qobject_cast<QToolButton*>(toolbar->widgetForAction(objectAction(QStringLiteral("aRunQuery"))))) {
            run->setMenu(RunPopup);
            // A click on the button still runs the query; only the arrow beside it opens the menu
            // with the switch.
            run->setPopupMode(QToolButton::MenuButtonPopup);
        }

    ProcMenu = new QMenu(this);
    ProcMenu->setObjectName(QStringLiteral("ProcMenu"));
    for (const char* name : {"ObjectCompileA", "aRunQuery", "aVisualBuilder", "aNewQuery"})
        if (QAction* action = objectAction(QString::fromLatin1(name)))
            ProcMenu->addAction(action);
    ProcMenu->addSeparator();
    QMenu* setBookmark = ProcMenu->addMenu(QStringLiteral("&Set Bookmark"));
    QMenu* gotoBookmark = ProcMenu->addMenu(QStringLiteral("&Goto Bookmark"));
    for (int number = 0; number < 10; ++number) {
        // The number is captured by value, so each of the ten entries keeps its own bookmark, 0 to
        // 9.
        connect(setBookmark->addAction(QString::number(number)), &QAction::triggered, this,
                [this, number] { EditFm->ToggleBookmark(number); });
        connect(gotoBookmark->addAction(QString::number(number)), &QAction::triggered, this,
                [this, number] { EditFm->GotoBookmark(number); });
    }
    ProcMenu->addSeparator();
    for (const char* name : {"aCommitTransaction", "aRollbackTransaction"})
        ProcMenu->addAction(objectAction(QString::fromLatin1(name)));
    ProcMenu->addSeparator();
    QAction* capture = ProcMenu->addAction(QStringLiteral("C&apture Code Snippet..."));
    capture->setObjectName(QStringLiteral("CaptureSnippet"));
    connect(capture, &QAction::triggered, this, [this] { CaptureCodeSnippet(*EditFm); });
    QAction* copy = ProcMenu->addAction(QStringLiteral("Copy Analisys To Clipboard"));
    connect(copy, &QAction::triggered, PerformanceFm, &TPerformanceFrame::CopyBClick);
    // Whether there is a selection is asked as the menu opens, which spares following every change
    // of the selection.
    connect(ProcMenu, &QMenu::aboutToShow, this, [this, capture] { capture->setEnabled(EditFm->EditM->hasSelectedText()); });
    // The query tabs carry the window's menu.
    History->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(History, &QWidget::customContextMenuRequested, this,
            [this](const QPoint& at) { ProcMenu->popup(History->mapToGlobal(at)); });
}

// Puts the error memo and a picture side by side in the error window. Adding the memo to the new
// layout makes the panel its parent, so it is settled there before the panel becomes the window's
// widget. The picture starts hidden.
void TSQLEditorForm::createErrorPanel()
{
    // The memo moves into a panel that also holds the error picture.
    auto* panel = new QWidget(ErrorWindow());
    panel->setObjectName(QStringLiteral("ErrorPanel"));
    auto* layout = new QHBoxLayout(panel);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    ErrorImage = new QLabel(panel);
    ErrorImage->setObjectName(QStringLiteral("ErrorImage"));
    ErrorImage->setFixedWidth(40);
    ErrorImage->setAlignment(Qt::AlignCenter);
    ErrorImage->setPixmap(style()->standardIcon(QStyle::SP_MessageBoxCritical).pixmap(32, 32));
    ErrorImage->hide();
    layout->addWidget(ErrorImage);
    layout->addWidget(ErrorM(), 1);
    ErrorWindow()->setWidget(panel);
}

void TSQLEditorForm::SwitchMClick()
{
    SwitchToResults = SwitchM->isChecked();
}

// True while any part of a run is pending, not just while the runner works: a fetch or post of the
// data page and a step that has not returned to None count as well. The flags must therefore be
// cleared before the actions are updated, or these would stay disabled.
bool TSQLEditorForm::isRunning() const
{
    return m_runner.isBusy() || m_waitingForPage || m_postingPage || m_step != Step::None;
}

// A transaction may belong to the runner or to the data page; either one is enough for Commit,
// Rollback and the question at closing.
bool TSQLEditorForm::transactionActive() const
{
    return m_runner.transactionActive() || (m_dataPage && m_dataPage->inTransaction());
}

// Works out every enabled state afresh from the current conditions, so it can be called at any
// time and as often as wanted. Whatever changes one of the conditions, such as the running flags,
// the database, the text or the data page, has to call it afterwards.
void TSQLEditorForm::updateActions()
{
    const bool running = isRunning();
    const bool connected = GetDatabase() != nullptr;
    for (const char* name : {"aRunQuery", "ObjectCompileA"})
        if (QAction* action = objectAction(QString::fromLatin1(name)))
            action->setEnabled(connected && !running);
    for (const char* name : {"aNewQuery", "aDeleteQuery", "aClearHistory", "aRenameTab"})
        if (QAction* action = objectAction(QString::fromLatin1(name)))
            action->setEnabled(connected && !running);
    if (QAction* action = objectAction(QStringLiteral("aVisualBuilder"))) {
        // Asked each time, because the hook may be registered while the window is open; the
        // tooltip tells why the action is off.
        const bool offered = bool(shell::queryBuilderHook());
        action->setEnabled(offered && connected);
        action->setToolTip(offered ? QStringLiteral("Visual Query Builder")
                                   : QStringLiteral("Visual Query Builder: not available yet"));
    }
    // Blank text counts as none: a statement of spaces and line ends does not enable the
    // hand-offs.
    const bool hasText = !GetStatementText().trimmed().isEmpty();
    const struct {
        const char* name;
        const char* caption;
        const char* editor;
        bool hooked;
    } handOffs[] = {{"aCreateProc", "Create Procedure", "procedure", bool(shell::procedureFromQueryHook())},
                    {"aCreateView", "Create View", "view", bool(shell::viewFromQueryHook())}};
    for (const auto& handOff : handOffs) {
        QAction* action = objectAction(QString::fromLatin1(handOff.name));
        if (!action)
            continue;
        const QString caption = QString::fromLatin1(handOff.caption);
        action->setToolTip(handOff.hooked ? caption
                                          : caption + QStringLiteral(": the %1 editor is not available")
                                                          .arg(QString::fromLatin1(handOff.editor)));
        action->setEnabled(handOff.hooked && connected && !running && hasText);
    }
    // Export needs a data page that can export and no run in progress; the tooltip names the
    // missing step otherwise.
    const bool exportable = m_dataPage && m_dataPage->canExport() && !running;
    for (const char* name : {"aExportData", "aExportAsInsert"}) {
        if (QAction* action = objectAction(QString::fromLatin1(name))) {
            action->setEnabled(exportable);
            const QString hint = QString::fromLatin1(qstrcmp(name, "aExportData") == 0 ? "Export Data" : "Export Data As Insert");
            action->setToolTip(exportable ? hint : hint + QStringLiteral(": run a query that returns rows first"));
        }
    }
    const bool active = transactionActive();
    for (const char* name : {"aCommitTransaction", "aRollbackTransaction"})
        if (QAction* action = objectAction(QString::fromLatin1(name)))
            action->setEnabled(active && !running);
}

// Switches the progress display on or off and refreshes the actions. Callers clear or set their
// own flags first, since updateActions() at the end reads isRunning() and not the argument.
void TSQLEditorForm::setRunning(bool running)
{
    if (running) {
        // The clock starts only when the timer was idle, so a second call with true during the
        // same run keeps the time: after 2 seconds of preparing, the execution goes on from 2.0 s
        // and not from zero.
        if (!m_progressTimer->isActive())
            m_runClock.start();
        m_progressTimer->start();
        updateProgress();
    } else {
        m_progressTimer->stop();
        // From the event loop: whatever ended the run finishes its own work first.
        if (m_closeAfterStop)
            QTimer::singleShot(0, this, &TSQLEditorForm::closeOnceStopped);
    }
    if (QWidget* strip = tsEdit->findChild<QWidget*>(QStringLiteral("ProgressStrip")))
        strip->setVisible(running);
    updateActions();
}

void TSQLEditorForm::updateProgress()
{
    const double seconds = double(m_runClock.elapsed()) / 1000.0;
    ProgressLabel->setText(QStringLiteral("Running... %1 s").arg(seconds, 0, 'f', 1));
}

// Asks the connection to cancel and does nothing when idle. While the runner is busy the end
// arrives later through its signals; a wait for the data page alone is ended here at once.
void TSQLEditorForm::Stop()
{
    if (!isRunning())
        return;
    m_stopRequested = true;
    m_connection.cancel();
    if (m_waitingForPage && !m_runner.isBusy()) {
        // The page reports its own cancelled fetch; the window stops waiting for it.
        m_waitingForPage = false;
        setRunning(false);
        showStopped();
        // The page's report of the cancel that follows is the same stop.
        m_stopRequested = true;
    }
}

// Hides only the tab; the page keeps its index, and RefreshObject() sees to it that the hidden
// page does not stay current.
void TSQLEditorForm::hideResults()
{
    Pages->setTabVisible(Pages->indexOf(tsResults), false);
}

// --- Database, tabs, logs ---

void TSQLEditorForm::SetDatabase(model::TjxDatabase* database)
{
    // The base class goes first, because loadTabs() and the methods below get the database from
    // GetDatabase(). With a null database only the base class and the two frames are told.
    shell::TjxChildWithError::SetDatabase(database);
    shell::HideCodeInsight();
    EditFm->SetDatabase(database);
    LogFm->SetDatabase(database);
    if (!database)
        return;
    shell::SetCurrentDatabase(database);
    setWindowTitle(QStringLiteral("SQL Editor - [") + database->settings().alias + u']');
    // The transaction options are kept one to a line; empty lines are dropped before they are
    // passed on.
    m_connection.open(database->connectionSettings(),
                      model::GlobalOptions().DataTPB.split(u'\n', Qt::SkipEmptyParts));
    loadTabs();
    LogFm->SetText({});
    const auto& settings = database->settings();
    // The log page starts empty and is filled from the log file only when logging is on and a file
    // is named; one that cannot be opened leaves it empty.
    if (settings.sqlEditorLogOn && !settings.sqlEditorLogFile.isEmpty()) {
        QFile file(settings.sqlEditorLogFile);
        if (file.open(QIODevice::ReadOnly))
            LogFm->SetText(QString::fromUtf8(file.readAll()));
    }
    updateActions();
}

// Rebuilds the tab bar from the database's saved queries and shows the first. Needs a database: it
// is used without a test, and SetDatabase() returns earlier when there is none.
void TSQLEditorForm::loadTabs()
{
    model::TjxDatabase* database = GetDatabase();
    // From here until showTab() no record belongs to the editor text, so storeCurrentTab() will
    // not write the old text into one of the new database's queries.
    m_shownTab = -1;
    // Removing and adding tabs changes the current one, and each change would call tabChosen() on
    // a half-filled bar. The first tab is therefore shown by a direct call at the end.
    const QSignalBlocker blocker(History);
    while (History->count() > 0)
        History->removeTab(0);
    // A successful load can still bring a warning as its value; that and an error's message go to
    // the same memo.
    const kito::Result<QString> loaded = database->LoadSavedQueries(SavedQueriesFile());
    if (const QString warning = loaded ? loaded.value() : loaded.errorMessage(); !warning.isEmpty())
        ErrorM()->appendPlainText(warning);
    for (int i = 0; i < database->SavedQueryCount(); ++i)
        History->addTab(database->SavedQueryName(i));
    // There is always at least one tab, and it gets a record at once so that tab and record
    // indexes stay equal.
    if (History->count() == 0) {
        History->addTab(NewTabCaption(1));
        database->AddSavedQuery(NewTabCaption(1));
    }
    History->setCurrentIndex(0);
    tabsFilled();
    showTab(0);
}

void TSQLEditorForm::tabsFilled()
{
    // A hidden tab bar does not tell its layout that it grew: the strip would keep the height it
    // had without tabs (none) until a tab is added while it shows.
    History->updateGeometry();
}

void TSQLEditorForm::tabEdited()
{
    // The frame's modified mark says the tab differs from its record.
    EditFm->SetModified(true);
    // Starting a running timer begins its wait again. With keys at 0, 1 and 2 seconds the text is
    // stored once, at 5 seconds.
    m_storeTimer->start();
}

// Writes the editor text to the record of m_shownTab. False means only that storing failed; with
// nothing to store it returns true, so callers may leave the tab whenever they get true. On
// failure the text stays marked as modified and is tried again at the next edit pause or tab
// change.
bool TSQLEditorForm::storeCurrentTab()
{
    m_storeTimer->stop();
    model::TjxDatabase* database = GetDatabase();
    const int index = m_shownTab;
    if (!database || index < 0 || index >= database->SavedQueryCount())
        return true;
    // An unchanged text is skipped only if its record already has a position; a record with a
    // negative one is written even when nobody has typed.
    if (!EditFm->Modified() && database->SavedQueryPosition(index) >= 0)
        return true;
    const kito::Result<> stored = database->StoreSavedQuery(index, EditFm->GetText(), SavedQueriesFile());
    if (!stored) {
        // Said once for each new reason: the store is tried again after the next pause.
        const QString message =
            stored.errorMessage() + QStringLiteral("\nThe tab keeps its text and stays open until it can be saved.");
        if (message != m_lastStoreError) {
            ErrorWindow()->show();
            ErrorM()->appendPlainText(message);
        }
        m_lastStoreError = message;
        return false;
    }
    m_lastStoreError.clear();
    EditFm->SetModified(false);
    // Masking the text and comparing tells whether it held a password. The flag limits the notice
    // to once per window.
    if (!m_toldPasswordsMasked && model::MaskPasswords(EditFm->GetText()) != EditFm->GetText()) {
        m_toldPasswordsMasked = true;
        ErrorM()->appendPlainText(QStringLiteral("Passwords are not saved with the query tab: they read '*****' when "
                                                 "the tab is opened again."));
    }
    return true;
}

// Answers a choice in the tab bar, which has already moved at this point, while m_shownTab still
// names the tab being left. If that tab cannot be stored the bar is put back, with signals blocked
// so the correction does not come in here again.
void TSQLEditorForm::tabChosen(int index)
{
    if (index < 0 || index == m_shownTab)
        return;
    // Text that could not be stored is not left.
    if (!storeCurrentTab()) {
        const QSignalBlocker blocker(History);
        History->setCurrentIndex(m_shownTab);
        return;
    }
    showTab(index);
}

// Loads a record into the editor and makes it the shown tab. It does not store what was there
// before, so callers do that first unless the text is meant to go. A failed load is reported and
// shows an empty editor.
void TSQLEditorForm::showTab(int index)
{
    model::TjxDatabase* database = GetDatabase();
    if (!database || index < 0)
        return;
    shell::HideCodeInsight();
    const kito::Result<QString> text = database->LoadSavedQueryText(index, SavedQueriesFile());
    if (!text)
        ErrorM()->appendPlainText(text.errorMessage());
    EditFm->SetText(text.valueOr(QString()));
    // What the user types goes after the query shown, not in front of it.
    EditFm->EditM->SendScintilla(QsciScintillaBase::SCI_DOCUMENTEND);
    m_shownTab = index;
    // Loading is not an edit: the timer and the mark are reset after SetText(), so a change notice
    // raised by the load does not leave the tab waiting to be stored.
    m_storeTimer->stop();
    EditFm->SetModified(false);
    EditFm->EditM->ClearErrorLine();
}

// Selects a tab from code. An index out of range, or text that cannot be stored, leaves everything
// as it was. Naming the tab already shown stores it and loads it again.
void TSQLEditorForm::SelectTab(int index)
{
    if (index < 0 || index >= History->count() || !storeCurrentTab())
        return;
    const QSignalBlocker blocker(History);
    History->setCurrentIndex(index);
    showTab(index);
}

// Makes the bar match the captions by working at its end: with four tabs and three captions the
// last tab goes and the first three are renamed. It neither loads text nor sets m_shownTab, so the
// caller has to settle which tab is shown.
void TSQLEditorForm::setTabCaptions(const QStringList& captions)
{
    const QSignalBlocker blocker(History);
    while (History->count() > captions.size())
        History->removeTab(History->count() - 1);
    for (int i = 0; i < captions.size(); ++i) {
        if (i < History->count())
            History->setTabText(i, captions.at(i));
        else
            History->addTab(captions.at(i));
    }
    tabsFilled();
}

void TSQLEditorForm::aNewQueryExecute()
{
    model::TjxDatabase* database = GetDatabase();
    if (!database || !storeCurrentTab())
        return;
    // Numbered by the new count: with three tabs open the caption is made for 4.
    const QString caption = NewTabCaption(History->count() + 1);
    const QSignalBlocker blocker(History);
    // Set by hand because the blocked signals keep tabChosen() away. It must name the new tab
    // before tabEdited() starts the timer, or the empty text would be stored over the previous
    // query.
    m_shownTab = History->addTab(caption);
    History->setCurrentIndex(m_shownTab);
    database->AddSavedQuery(caption);
    // The new tab and its name are stored like typed text.
    EditFm->SetText({});
    tabEdited();
}

// Deletes the current query without storing its text first. The record goes before the tab, so a
// failed delete changes nothing in the window. Deleting the last remaining tab leaves one empty
// tab with a new record in its place.
void TSQLEditorForm::aDeleteQueryExecute()
{
    model::TjxDatabase* database = GetDatabase();
    const int index = History->currentIndex();
    if (!database || index < 0)
        return;
    if (const kito::Result<> deleted = database->DeleteSavedQuery(index, SavedQueriesFile()); !deleted) {
        ErrorM()->appendPlainText(deleted.errorMessage());
        return;
    }
    QStringList captions;
    for (int i = 0; i < History->count(); ++i)
        captions << History->tabText(i);
    int selected = 0;
    const bool only = captions.size() < 2;
    const QStringList after = CaptionsAfterDelete(captions, index, &selected);
    if (only) {
        database->AddSavedQuery(after.first());
        setTabCaptions(after);
        EditFm->SetText({});
        EditFm->SetModified(false);
        m_storeTimer->stop();
        EditFm->EditM->setCursorPosition(0, 0);
        return;
    }
    {
        // The records after the deleted one have already moved down. An unblocked signal would
        // reach tabChosen() and store the deleted text into the record that now has its index.
        const QSignalBlocker blocker(History);
        History->removeTab(index);
    }
    setTabCaptions(after);
    // The captions may have changed with the deletion, so they are written back to the records,
    // index by index.
    for (int i = 0; i < after.size(); ++i)
        database->SetSavedQueryName(i, after.at(i));
    const QSignalBlocker blocker(History);
    History->setCurrentIndex(selected);
    showTab(selected);
}

void TSQLEditorForm::aClearHistoryExecute()
{
    model::TjxDatabase* database = GetDatabase();
    if (!database || !kito::AskYesNo(QStringLiteral("Are you sure to clear all history?")))
        return;
    // Goes from the last to the first, because each deletion moves the later records down. With
    // three records, starting at 0 would turn the old 1 into 0 and pass over it.
    for (int i = database->SavedQueryCount() - 1; i >= 0; --i)
        if (const kito::Result<> deleted = database->DeleteSavedQuery(i, SavedQueriesFile()); !deleted)
            ErrorM()->appendPlainText(deleted.errorMessage());
    setTabCaptions({NewTabCaption(1)});
    database->AddSavedQuery(NewTabCaption(1));
    const QSignalBlocker blocker(History);
    History->setCurrentIndex(0);
    m_shownTab = 0;
    EditFm->SetText({});
    EditFm->SetModified(false);
    m_storeTimer->stop();
}

void TSQLEditorForm::aRenameTabExecute()
{
    model::TjxDatabase* database = GetDatabase();
    const int index = History->currentIndex();
    if (!database || index < 0)
        return;
    QString name = History->tabText(index);
    if (kito::KtInputQuery(QStringLiteral("Rename Tab"), QStringLiteral("Enter new tab name"), name)) {
        History->setTabText(index, name);
        database->SetSavedQueryName(index, name);
        // Renaming counts as an edit: the new name is stored together with the text after the
        // usual pause.
        tabEdited();
    }
}

// Sees the keys of both editors before they do. Returning true ends the event there, so a key used
// by the window types or moves nothing in the text.
bool TSQLEditorForm::eventFilter(QObject* watched, QEvent* event)
{
    // The window's keys come before the editors' own.
    if (event->type() == QEvent::KeyPress && handleFormKey(static_cast<QKeyEvent*>(event)))
        return true;
    return shell::TjxChildWithError::eventFilter(watched, event);
}

void TSQLEditorForm::keyPressEvent(QKeyEvent* event)
{
    if (!handleFormKey(event))
        shell::TjxChildWithError::keyPressEvent(event);
}

// Handles Ctrl+Alt with the arrows for the query tabs and Ctrl+Tab for the pages; true means the
// key is used up. It serves eventFilter() for the editors and keyPressEvent() for the rest of the
// window. Other Ctrl+Alt keys fall through and stay free for the actions' shortcuts.
bool TSQLEditorForm::handleFormKey(QKeyEvent* event)
{
    const Qt::KeyboardModifiers modifiers = event->modifiers();
    if ((modifiers & Qt::ControlModifier) && (modifiers & Qt::AltModifier)) {
        const int current = History->currentIndex();
        int target = -1;
        switch (event->key()) {
        // Right and Left stop at the ends: with three tabs and the last one current, min(3, 2)
        // stays at 2. Down goes to the first tab and Up to the last.
        case Qt::Key_Right: target = std::min(current + 1, History->count() - 1); break;
        case Qt::Key_Left: target = std::max(current - 1, 0); break;
        case Qt::Key_Down: target = 0; break;
        case Qt::Key_Up: target = History->count() - 1; break;
        default: break;
        }
        if (target >= 0) {
            // The tab is stored and loaded again also when the selection does not move; text
            // that could not be stored stays.
            if (!storeCurrentTab())
                return true;
            const QSignalBlocker blocker(History);
            History->setCurrentIndex(target);
            showTab(target);
            return true;
        }
    }
    if ((modifiers & Qt::ControlModifier) && (event->key() == Qt::Key_Tab || event->key() == Qt::Key_Backtab)) {
        const int count = Pages->count();
        const int step = event->key() == Qt::Key_Backtab || (modifiers & Qt::ShiftModifier) ? -1 : 1;
        // Adding the count keeps the dividend from going negative, as the remainder of a negative
        // number is negative in C++. With four pages, going back from 0 gives (0 - 1 + 4) % 4 = 3.
        Pages->setCurrentIndex((Pages->currentIndex() + step + count) % count);
        return true;
    }
    return false;
}

// Runs at each page change: closes the code-insight list, points Find at the page's edit frame and
// moves the focus into the page.
void TSQLEditorForm::RefreshObject()
{
    shell::HideCodeInsight();
    QWidget* page = Pages->currentWidget();
    m_findFrame = page == tsEdit ? EditFm : page == tsLogs ? LogFm : nullptr;
    if (QAction* findText = objectAction(QStringLiteral("actFindText"))) {
        findText->setVisible(page != tsPerformance);
        findText->setEnabled(m_findFrame && m_findFrame->action(QStringLiteral("aFind")));
    }
    // When Results becomes current while its tab is hidden, the Performance page takes over. That
    // change calls this method again through the signal, so the outer call returns without setting
    // a focus.
    if (page == tsResults && !Pages->isTabVisible(Pages->indexOf(tsResults))) {
        Pages->setCurrentWidget(tsPerformance);
        return;
    }
    if (page == tsEdit)
        EditFm->EditM->setFocus();
    else if (page == tsLogs)
        LogFm->EditM->setFocus();
    else if (page == tsResults && m_dataPage)
        m_dataPage->widget()->setFocus();
}

void TSQLEditorForm::LogChanged(const QString& logText)
{
    LogFm->SetText(logText);
}

void TSQLEditorForm::ClearLogs()
{
    if (!kito::AskYesNo(QStringLiteral("Are you sure that you want to clear logs?")))
        return;
    LogFm->SetText({});
    model::TjxDatabase* database = GetDatabase();
    if (database && !database->settings().sqlEditorLogFile.isEmpty()) {
        // Never a database its engine has open (a log named like the database) nor a read-only file.
        const QString logFile = database->settings().sqlEditorLogFile;
        QFile file(logFile);
        // The refusal has to be tested before opening, because opening with Truncate already
        // empties the file.
        if (const QString refusal = kito::ReplacementRefusal(logFile); !refusal.isEmpty())
            ErrorM()->appendPlainText(QStringLiteral("Cannot clear %1: %2").arg(logFile, refusal));
        else if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
            ErrorM()->appendPlainText(file.errorString());
    }
}

// Adds a statement to the log. When the database reports true, the text went to the log file and
// nothing is appended here. With false, an error or no database, it is appended to the log page
// instead, and an error is also reported.
void TSQLEditorForm::AddToLog(const QString& logged)
{
    // The window's own log shows what the log file would hold: no password.
    const QString text = model::MaskPasswords(logged);
    model::TjxDatabase* database = GetDatabase();
    if (database) {
        const kito::Result<bool> written = database->WriteSQLLog(model::SqlLogKind::SqlEditor, text);
        if (written.valueOr(false))
            return;
        if (!written)
            ErrorM()->appendPlainText(written.errorMessage());
    }
    LogFm->SetText(LogFm->GetText() + text);
}

void TSQLEditorForm::SaveFormState(model::TaggedStream& stream)
{
    stream.WriteBooleanItem(SwitchToResultsTag, SwitchToResults);
}

// Reads tagged values until a zero tag. Values with other tags must be skipped, not ignored, or
// the next ReadTag() would start in the middle of one.
void TSQLEditorForm::LoadFormState(const QByteArray& state)
{
    if (state.isEmpty())
        return;
    model::TaggedStream stream(state);
    try {
        for (quint16 tag = stream.ReadTag(); tag != 0; tag = stream.ReadTag()) {
            if (tag == SwitchToResultsTag) {
                SwitchToResults = stream.ReadBooleanValue();
                SwitchM->setChecked(SwitchToResults);
            }
            else
                stream.SkipValue();
        }
    } catch (const std::exception&) {
        // A damaged state keeps what was read before the damage.
    }
}

// Decides in steps whether the window may close now: the base class, the unsaved text, a running
// statement, then an open transaction. False does not always mean refused; it may mean the close
// will be taken up again once a stop or the end of the transaction is through. CloseSilently
// passes over all questions after the base class.
bool TSQLEditorForm::FormCloseQuery()
{
    if (!shell::TjxChildWithError::FormCloseQuery())
        return false;
    if (!CloseSilently && !storeCurrentTab()
        && !kito::AskYesNo(QStringLiteral("The text of the query tab \"%1\" could not be saved. Close the window "
                                          "and lose it?")
                               .arg(History->tabText(m_shownTab))))
        return false;
    if (!CloseSilently && isRunning() && !askStopForClose())
        return false;
    // Three cases end here. A silent close goes ahead. A statement still running after the user
    // agreed to stop it gives false, and closeOnceStopped() closes later. With nothing running and
    // no transaction the window closes now.
    if (CloseSilently || isRunning() || !transactionActive())
        return !isRunning() || CloseSilently;
    // The window closes once the transaction has ended.
    m_closeAfterEnd = true;
    if (!askEndOfTransaction())
        m_closeAfterEnd = false;
    return false;
}

// Returns false only when the user wants the statement to go on; the database is then told through
// RefuseDisconnect(). True says the close may proceed, not that the statement has ended, so the
// caller tests isRunning() again.
bool TSQLEditorForm::askStopForClose()
{
    // Already on its way out: the window closes once its commit, rollback or stop has ended.
    if (m_closeAfterEnd || m_closeAfterStop)
        return true;
    // A statement that ends under the question takes the question with it: nothing is stopped,
    // and the close goes on to what the statement left (the transaction's question).
    if (kito::AskYesNoWhile(
            QStringLiteral("A statement is running in \"%1\".\r\nStop it and close the window?").arg(windowTitle()),
            [this] { return isRunning(); })
        == kito::ModalResult::No) {
        if (model::TjxDatabase* database = GetDatabase())
            database->RefuseDisconnect();
        return false;
    }
    // A statement that ended under the question leaves nothing to stop: the close goes on at once.
    Stop();
    // Stop() can end a wait for the data page on the spot. The mark is then left unset, and the
    // close goes on in the same call instead of waiting for an event that has passed.
    m_closeAfterStop = isRunning();
    return true;
}

// Called from the event loop after a run has ended. Both conditions are tested again, because
// another run may have begun in between.
void TSQLEditorForm::closeOnceStopped()
{
    if (!m_closeAfterStop || isRunning())
        return;
    // Still marked while it closes: a disconnect that waited for this window goes on. The close
    // asks about the transaction the statement leaves, as any close does.
    close();
    m_closeAfterStop = false;
}

// Puts the transaction question ahead of the close. The reply goes to keepCloseAnswer() together
// with m_keptAnswer, where zero stands for no answer. There is nothing to ask, and the result is
// true, when an answer is already kept, the close is silent, a statement runs or no transaction is
// open.
bool TSQLEditorForm::answerCloseFirst()
{
    if (m_keptAnswer != 0 || CloseSilently || isRunning() || !transactionActive())
        return true;
    const int answer = kito::KtMessageDlgCustom(windowTitle() + QStringLiteral(": Transaction is active. Commit?"),
                                                kito::MsgDlgType::Confirmation,
                                                {QStringLiteral("&Commit"), QStringLiteral("&Rollback"),
                                                 QStringLiteral("Cancel")});
    return keepCloseAnswer(answer, m_keptAnswer);
}

// Gets the answer, kept or fresh, and starts the commit or rollback it calls for. True means the
// end was started, not that it has finished. Buttons count from 1, so 1 commits and 2 rolls back;
// any other answer keeps the window and the transaction. Taking the kept answer also resets it to
// zero, so it serves a single close.
bool TSQLEditorForm::askEndOfTransaction()
{
    // An answer given before the close (the quit asked every window first) is not asked again.
    const int answer = m_keptAnswer != 0 ? std::exchange(m_keptAnswer, 0)
                                         : kito::KtMessageDlgCustom(windowTitle()
                                                                        + QStringLiteral(": Transaction is active. Commit?"),
                                                                    kito::MsgDlgType::Confirmation,
                                                                    {QStringLiteral("&Commit"), QStringLiteral("&Rollback"),
                                                                     QStringLiteral("Cancel")});
    if (answer == 1 || answer == 2) {
        logTransactionEnd(answer == 1, false);
        endTransaction(answer == 1);
        return true;
    }
    if (model::TjxDatabase* database = GetDatabase())
        database->RefuseDisconnect();
    return false;
}

void TSQLEditorForm::FormClose()
{
    dropBlobSource();
    shell::TjxChildWithError::FormClose();
    // A silent close skips the store in FormCloseQuery(), so this call is the one that saves the
    // tab then. The result is not looked at, as the window is already closing.
    storeCurrentTab();
}

} // namespace sql

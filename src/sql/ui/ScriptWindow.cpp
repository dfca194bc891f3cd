#include "ScriptWindow.h"

#include "ScriptFileLoad.h"
#include "ScriptFileReading.h"
#include "TEditFrame.h"
#include "TSQLMemo.h"
#include "kito/AppUtils.h"
#include "kito/BackgroundWork.h"
#include "kito/FileReplacement.h"
#include "kito/ui/TailTextView.h"
#include "kito/SafeSaveFile.h"
#include "kito/ui/MessageBoxes.h"
#include "model/Options.h"
#include "model/TjxDatabase.h"
#include "model/TjxRegisteredDatabases.h"
#include "shell/CommandNames.h"
#include "shell/CommandRegistry.h"
#include "shell/ExplorerService.h"
#include "shell/Globals.h"
#include "shell/ui/HelpContexts.h"
#include "sql/ScriptFileText.h"
#include "sql/ShellRegistration.h"
#include "sql/TextOffset.h"
#include "kito/ui/FileDialog.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QCloseEvent>
#include <QComboBox>
#include <QDockWidget>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QFontDatabase>
#include <algorithm>
#include <QHeaderView>
#include <QMenu>
#include <QPlainTextEdit>
#include <QSettings>
#include <QStatusBar>
#include <QTabWidget>
#include <QToolBar>
#include <QToolButton>
#include <QTreeWidget>

namespace sql {

namespace {

QPointer<ScriptWindow> scriptWindow;

constexpr int StartRole = Qt::UserRole;
constexpr int EndRole = Qt::UserRole + 1;
constexpr int MessageRole = Qt::UserRole + 2;
constexpr int MaxRecent = 10;
constexpr int ResultsInterval = 200;
// The lines the Results page keeps; a run from a file writes every line to its results file.
constexpr int MaxResultLines = 20000;
// A script file larger than this is run from the disk without coming into the editor, whose
// document would hold several times the file; the editor keeps its own text meanwhile.
constexpr qint64 LargeScriptBytes = 32LL << 20;
constexpr int ScriptHelpContext = 810;

const QString filter = QStringLiteral("SQL scripts (*.sql);;Text Files (*.txt);;All Files (*)");
const QString parsingStatus = QStringLiteral("Parsing script...");

// The database box lists the databases connected when it opens, not only those connected
// when the window was made.
class DatabaseBox final : public QComboBox {
public:
    using QComboBox::QComboBox;
    std::function<void()> beforePopup;
    void showPopup() override
    {
        if (beforePopup)
            beforePopup();
        QComboBox::showPopup();
    }
};

// The status bar's button that stops a load: its key stops at once, where a button's own
// handling of its key animates a click first.
class StopButton final : public QToolButton {
public:
    using QToolButton::QToolButton;

protected:
    bool event(QEvent* event) override
    {
        if (event->type() != QEvent::Shortcut)
            return QToolButton::event(event);
        click();
        return true;
    }
};

} // namespace

ScriptWindow::ScriptWindow(QWidget* parent) : shell::TjxChildForm(parent)
{
    SetObjectName(QStringLiteral("SQL Script"));
    setWindowTitle(QStringLiteral("SQL script"));
    m_pages = new QTabWidget(this);
    m_editFrame = new TEditFrame(m_pages);
    // The Results keep the last lines of a run of any length, and say how many went before them.
    m_results = new kito::TailTextView(MaxResultLines, m_pages);
    m_results->setLineWrapMode(QPlainTextEdit::NoWrap);
    // Query rows are written as aligned columns.
    m_results->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
    m_pages->addTab(m_editFrame, QStringLiteral("Script"));
    m_pages->addTab(m_results, QStringLiteral("Results"));
    setCentralWidget(m_pages);
    // Stops a load; shown, and its key working, only while a load is under way.
    m_stopLoad = new StopButton(statusBar());
    m_stopLoad->setText(QStringLiteral("Stop"));
    m_stopLoad->setToolTip(QStringLiteral("Stop loading the script (Esc)"));
    m_stopLoad->setShortcut(QKeySequence(Qt::Key_Escape));
    m_stopLoad->hide();
    connect(m_stopLoad, &QToolButton::clicked, this, &ScriptWindow::stopLoading);
    statusBar()->addPermanentWidget(m_stopLoad);
    m_editFrame->OnChange = [this](TEditFrame&) {
        m_scriptSaved = false;
        m_parseTimer.start();
    };
    m_parseTimer.setInterval(2000);
    m_parseTimer.setSingleShot(true);
    connect(&m_parseTimer, &QTimer::timeout, this, &ScriptWindow::rebuildExplorer);
    // The window takes what ran in batches, a few times a second, never a repaint per statement:
    // the run wakes it once per batch, and the batch comes a little later.
    m_resultsTimer.setInterval(ResultsInterval);
    m_resultsTimer.setSingleShot(true);
    connect(&m_resultsTimer, &QTimer::timeout, this, &ScriptWindow::flushResults);
    createDocks();
    createActions();
    connect(&m_runner, &ScriptRunner::reported, this, [this] {
        if (!m_resultsTimer.isActive())
            m_resultsTimer.start();
    });
    connect(&m_runner, &ScriptRunner::stopped, this, &ScriptWindow::runStopped);
    connect(&m_runner, &ScriptRunner::runEnded, this, &ScriptWindow::runFinished);
    connect(&m_runner, &ScriptRunner::dropDatabaseRequested, this, &ScriptWindow::releaseDatabaseForDrop);
    connect(&m_runner, &ScriptRunner::scriptDatabaseRequested, this, &ScriptWindow::chooseScriptDatabase);
    shell::SetHelpContext(this, ScriptHelpContext);
    loadSettings();
    fillDatabases();
    setRunning(false);
    scriptWindow = this;
}

ScriptWindow::~ScriptWindow()
{
    if (scriptWindow == this)
        scriptWindow = nullptr;
}

void ScriptWindow::createDocks()
{
    m_tree = new QTreeWidget;
    m_tree->setHeaderHidden(true);
    connect(m_tree, &QTreeWidget::currentItemChanged, this,
            [this](QTreeWidgetItem* item) { explorerItemSelected(item); });
    m_explorerDock = new QDockWidget(QStringLiteral("Script Explorer"), this);
    m_explorerDock->setObjectName(QStringLiteral("twObjExplorer"));
    m_explorerDock->setAllowedAreas(Qt::LeftDockWidgetArea | Qt::RightDockWidgetArea);
    m_explorerDock->setWidget(m_tree);
    addDockWidget(Qt::LeftDockWidgetArea, m_explorerDock);

    m_errors = new QTreeWidget;
    m_errors->setToolTip(QStringLiteral("Script errors"));
    m_errors->setHeaderLabels({QStringLiteral("Line"), QStringLiteral("Message")});
    m_errors->setRootIsDecorated(false);
    m_errors->setColumnWidth(0, 40);
    m_errors->setColumnWidth(1, 484);
    m_errors->setContextMenuPolicy(Qt::ActionsContextMenu);
    auto* copyCurrent = new QAction(QStringLiteral("Copy &Current Error"), m_errors);
    connect(copyCurrent, &QAction::triggered, this, [this] {
        if (QTreeWidgetItem* item = m_errors->currentItem())
            QApplication::clipboard()->setText(item->data(0, MessageRole).toString());
    });
    auto* copyAll = new QAction(QStringLiteral("Copy &All Messages"), m_errors);
    connect(copyAll, &QAction::triggered, this, [this] {
        QStringList lines;
        for (int i = 0; i < m_errors->topLevelItemCount(); ++i)
            lines.append(m_errors->topLevelItem(i)->data(0, MessageRole).toString());
        QApplication::clipboard()->setText(lines.join(u'\n'));
    });
    m_errors->addActions({copyCurrent, copyAll});
    connect(m_errors, &QTreeWidget::currentItemChanged, this, [this](QTreeWidgetItem* item) { messageSelected(item); });
    m_messagesDock = new QDockWidget(QStringLiteral("Script Messages"), this);
    m_messagesDock->setObjectName(QStringLiteral("twMessages"));
    m_messagesDock->setAllowedAreas(Qt::TopDockWidgetArea | Qt::BottomDockWidgetArea);
    m_messagesDock->setWidget(m_errors);
    addDockWidget(Qt::BottomDockWidgetArea, m_messagesDock);
}

void ScriptWindow::createActions()
{
    auto* bar = addToolBar(QStringLiteral("SQL Script"));
    bar->setObjectName(QStringLiteral("Toolbar1"));
    const auto make = [this, bar](const QString& text, const QString& hint, const QKeySequence& key, auto slot) {
        auto* action = new QAction(text, this);
        action->setToolTip(hint);
        action->setShortcut(key);
        connect(action, &QAction::triggered, this, slot);
        bar->addAction(action);
        return action;
    };
    m_open = make(QStringLiteral("Open"), QStringLiteral("Open Script File"), {}, &ScriptWindow::openScript);
    m_save = make(QStringLiteral("Save"), QStringLiteral("Save Script"), {}, [this] { save(); });
    m_run = make(QStringLiteral("Run"), QStringLiteral("Run Script"), QKeySequence(Qt::Key_F9), &ScriptWindow::run);
    m_stop = make(QStringLiteral("Stop"), QStringLiteral("Stop Script"), {}, &ScriptWindow::stop);
    m_new = make(QStringLiteral("New"), QStringLiteral("New script"), QKeySequence(Qt::CTRL | Qt::Key_N),
                 &ScriptWindow::newScript);
    m_fromFile = make(QStringLiteral("Execute Script from File..."), QStringLiteral("Execute Script from File"), {},
                      &ScriptWindow::executeFromFile);
    // Read when a run starts.
    m_showRows = new QAction(QStringLiteral("Show Rows"), this);
    m_showRows->setToolTip(QStringLiteral("Show the rows of queries in the results, not only their count"));
    m_showRows->setObjectName(QStringLiteral("aShowRows"));
    m_showRows->setCheckable(true);
    bar->addAction(m_showRows);
    auto* databases = new DatabaseBox(bar);
    databases->beforePopup = [this] { fillDatabases(); };
    m_databases = databases;
    m_databases->setObjectName(QStringLiteral("cbDatabases"));
    m_databases->setMinimumContentsLength(30);
    bar->addWidget(m_databases);
    connect(m_databases, &QComboBox::activated, this, [this](int index) {
        SetDatabase(static_cast<model::TjxDatabase*>(m_databases->itemData(index).value<void*>()));
    });
    // The Open button's drop-down: Open, Execute from File, the recent scripts.
    m_reopenMenu = new QMenu(this);
    if (auto* button = qobject_cast<QToolButton*>(bar->widgetForAction(m_open))) {
        button->setMenu(m_reopenMenu);
        button->setPopupMode(QToolButton::MenuButtonPopup);
    }
    auto* saveMenu = new QMenu(this);
    saveMenu->addAction(QStringLiteral("Save"), this, [this] { save(); });
    saveMenu->addAction(QStringLiteral("Save As ..."), this, [this] { saveAs(); });
    if (auto* button = qobject_cast<QToolButton*>(bar->widgetForAction(m_save))) {
        button->setMenu(saveMenu);
        button->setPopupMode(QToolButton::MenuButtonPopup);
    }
    m_viewExplorer = new QAction(QStringLiteral("View Object Exporer"), this);
    m_viewExplorer->setCheckable(true);
    m_viewExplorer->setChecked(true);
    connect(m_viewExplorer, &QAction::toggled, m_explorerDock, &QDockWidget::setVisible);
    connect(m_explorerDock, &QDockWidget::visibilityChanged, this, [this](bool visible) {
        if (!m_explorerDock->isHidden() || !visible)
            m_viewExplorer->setChecked(!m_explorerDock->isHidden());
    });
    m_editFrame->popupMenu()->addAction(m_viewExplorer);
    // F5 (Resize) and Ctrl+F4 (Close) are the child window's own; Alt+F4 closes this one too.
    auto* closeAction = new QAction(QStringLiteral("Close"), this);
    closeAction->setObjectName(QStringLiteral("Close2"));
    closeAction->setShortcut(QKeySequence(Qt::ALT | Qt::Key_F4));
    connect(closeAction, &QAction::triggered, this, &QWidget::close);
    addAction(closeAction);
    rebuildRecentMenu();
}

void ScriptWindow::fillDatabases()
{
    const QSignalBlocker blocker(m_databases);
    m_databases->clear();
    m_databases->addItem(QStringLiteral("--- Don't use active connect ---"), QVariant::fromValue<void*>(nullptr));
    for (const auto& entry : shell::RegisteredDatabases().FillConnectedDatabases())
        m_databases->addItem(entry.caption, QVariant::fromValue<void*>(entry.database));
    const int index = m_databases->findData(QVariant::fromValue<void*>(GetDatabase()));
    m_databases->setCurrentIndex(index >= 0 ? index : 0);
}

void ScriptWindow::SetDatabase(model::TjxDatabase* database)
{
    shell::TjxChildForm::SetDatabase(database);
    m_editFrame->SetDatabase(database);
    const int index = m_databases->findData(QVariant::fromValue<void*>(database));
    m_databases->setCurrentIndex(index >= 0 ? index : 0);
    m_databaseRecent.clear();
    if (database)
        for (int i = 0; !database->GetRecentScript(i).isEmpty(); ++i)
            if (!m_databaseRecent.contains(database->GetRecentScript(i)))
                m_databaseRecent.append(database->GetRecentScript(i));
    rebuildRecentMenu();
}

QStringList ScriptWindow::recentScripts() const
{
    QStringList entries = m_databaseRecent;
    for (const QString& file : m_recent)
        if (!entries.contains(file))
            entries.append(file);
    return entries;
}

// DROP DATABASE of the chosen database: the worker waits while the user is asked and the
// database's windows and connection are closed; this window only lets the database go.
void ScriptWindow::releaseDatabaseForDrop(const QString& connectionString)
{
    if (m_runHold.held()) {
        m_heldRunQuestion = [this, connectionString] { releaseDatabaseForDrop(connectionString); };
        return;
    }
    model::TjxDatabase* database = GetDatabase();
    bool released = false;
    if (database
        && kito::AskYesNo(QStringLiteral("Drop database \"%1\" [%2]?\nIts windows and its connection will be closed.")
                              .arg(database->settings().alias, connectionString))) {
        SetDatabase(nullptr);
        if (shell::ExplorerService* explorer = shell::explorerService())
            released = explorer->disconnectDatabase(*database, true);
        else
            released = database->CloseWindowsForDisconnect() && database->Disconnect(true);
        // A window that kept the database keeps this window's choice of it too.
        if (!released)
            SetDatabase(database);
        fillDatabases();
    }
    m_runner.answerDropDatabase(released);
}

// The script names a database of its own while a registered one is chosen: the worker waits
// for the user's choice.
void ScriptWindow::chooseScriptDatabase(const QString& statement, const QString& chosenConnectionString,
                                        const QString& before)
{
    if (m_runHold.held()) {
        m_heldRunQuestion = [this, statement, chosenConnectionString, before] {
            chooseScriptDatabase(statement, chosenConnectionString, before);
        };
        return;
    }
    const model::TjxDatabase* database = GetDatabase();
    const QString chosen = database ? QStringLiteral("\"%1\" [%2]").arg(database->settings().alias, chosenConnectionString)
                                    : chosenConnectionString;
    const bool own = kito::AskYesNo(
        QStringLiteral("The script names a database of its own:\n%1\n\nYes runs it in that database, as isql-fb does.%3\n"
                       "No runs it in the chosen database %2 and passes over its CONNECT and CREATE DATABASE.")
            .arg(statement.trimmed().left(300), chosen, before.isEmpty() ? QString() : u' ' + before));
    m_runner.answerScriptDatabase(own);
}

void ScriptWindow::askHeldRunQuestion()
{
    if (m_runHold.held() || !m_heldRunQuestion)
        return;
    std::exchange(m_heldRunQuestion, {})();
}

void ScriptWindow::stopRun()
{
    // A stopped run still waiting to ask whether to commit rolls back, as closing says.
    if (std::exchange(m_heldRunQuestion, {}))
        m_runner.endStoppedRun(false);
    m_runner.stop();
}

QString ScriptWindow::statusText() const
{
    return statusBar()->currentMessage();
}

void ScriptWindow::setStatus(const QString& text)
{
    statusBar()->showMessage(text);
}

void ScriptWindow::setRunning(bool running)
{
    m_open->setEnabled(!running);
    m_save->setEnabled(!running);
    m_run->setEnabled(!running);
    m_fromFile->setEnabled(!running);
    m_new->setEnabled(!running);
    m_databases->setEnabled(!running);
    m_showRows->setEnabled(!running);
    m_stop->setEnabled(running);
    m_editFrame->SetReadOnly(running);
}

void ScriptWindow::setScriptText(const QString& text)
{
    stopLoading();
    // A script made here is written back as UTF-8.
    m_editFrame->SetFileCharset(QStringLiteral("UTF8"));
    m_editFrame->SetText(text);
    m_scriptSaved = true;
    rebuildExplorer();
}

bool ScriptWindow::loadFile(const QString& file, QString* error)
{
    return startLoad(file, error, {});
}

bool ScriptWindow::startLoad(const QString& file, QString* error, const std::function<void()>& whenLoaded)
{
    QString refusal;
    if (isLoading() || isCheckingFile())
        refusal = QStringLiteral("A script is being loaded: wait for it, or stop it with Esc.");
    else if (m_runner.isRunning())
        refusal = QStringLiteral("A script is running: wait for it, or stop it.");
    else if (const kito::Result<> opens = CheckScriptFileOpens(file); !opens)
        refusal = opens.errorMessage();
    if (!refusal.isEmpty()) {
        if (error)
            *error = refusal;
        return false;
    }
    // Whatever was parsed or about to be belongs to the text the load replaces.
    m_parseTimer.stop();
    stopExplorerBuild();
    m_load = new ScriptFileLoad(*m_editFrame->EditM, file, this);
    connect(m_load, &ScriptFileLoad::progressed, this,
            [this](int percent) { setStatus(QStringLiteral("Loading script from file... %1%").arg(percent)); });
    connect(m_load, &ScriptFileLoad::finished, this,
            [this, whenLoaded](bool loaded, const QString& failure) { loadFinished(loaded, failure, whenLoaded); });
    setLoading(true);
    setStatus(QStringLiteral("Loading script from file..."));
    m_load->start();
    return true;
}

void ScriptWindow::loadFinished(bool loaded, const QString& error, const std::function<void()>& whenLoaded)
{
    ScriptFileLoad* load = m_load;
    m_load = nullptr;
    load->deleteLater();
    setLoading(false);
    setStatus(loaded || !error.isEmpty() ? QString() : QStringLiteral("Loading stopped"));
    if (!loaded) {
        if (!error.isEmpty())
            kito::ShowErrorMsg(error);
        emit loadEnded(false);
        return;
    }
    m_editFrame->SetFileCharset(load->charset());
    m_fileName = load->path();
    setWindowTitle(QStringLiteral("SQL script [%1]").arg(m_fileName));
    m_scriptSaved = true;
    if (whenLoaded)
        whenLoaded();
    // A run started from the loaded file rebuilds the explorer at its end: a parse beside the
    // run would take the run's processor and hold a second copy of the text meanwhile.
    if (!m_runner.isRunning())
        startExplorerBuild(load->text());
    emit loadEnded(true);
}

void ScriptWindow::stopLoading()
{
    // The check before a run from the disk: the run does not start.
    if (m_fileCheck) {
        QFutureWatcherBase* check = m_fileCheck;
        m_fileCheck = nullptr;
        check->disconnect(this);
        check->deleteLater();
        setLoading(false);
        setStatus(QStringLiteral("Loading stopped"));
    }
    if (m_load)
        m_load->stop();
}

void ScriptWindow::setLoading(bool loading)
{
    // A load and a run never overlap: the commands a load holds back are free again after it.
    for (QAction* action : {m_open, m_save, m_run, m_fromFile, m_new})
        action->setEnabled(!loading);
    m_editFrame->SetReadOnly(loading);
    m_stopLoad->setVisible(loading);
}

void ScriptWindow::closeEvent(QCloseEvent* event)
{
    shell::TjxChildForm::closeEvent(event);
    // A closed window asks nothing more about the file it was loading.
    if (event->isAccepted())
        stopLoading();
}

bool ScriptWindow::openFile(const QString& file, QString* error)
{
    return startLoad(file, error, [this, file] {
        m_scriptDir = QFileInfo(kito::FileNamedBy(file)).path();
        addRecent(file);
    });
}

void ScriptWindow::addRecent(const QString& file)
{
    // The file the name leads to: "link/../x" kept as text would lead elsewhere once cleaned.
    const QString path = kito::FileNamedBy(file);
    if (recentScripts().contains(path))
        return;
    if (model::TjxDatabase* database = GetDatabase()) {
        database->AddRecentScript(path);
        m_databaseRecent.prepend(path);
    }
    m_recent.prepend(path);
    while (m_recent.size() > MaxRecent)
        m_recent.removeLast();
    rebuildRecentMenu();
}

void ScriptWindow::rebuildRecentMenu()
{
    m_reopenMenu->clear();
    m_reopenMenu->addAction(QStringLiteral("Open..."), this, &ScriptWindow::openScript);
    m_reopenMenu->addAction(m_fromFile);
    m_reopenMenu->addSeparator();
    for (const QString& file : recentScripts())
        m_reopenMenu->addAction(file, this, [this, file] {
            QString error;
            if (askToSave() && !loadFile(file, &error) && !error.isEmpty())
                kito::ShowErrorMsg(error);
        });
}

void ScriptWindow::rebuildExplorer()
{
    startExplorerBuild(m_editFrame->EditM->utf8Text());
}

void ScriptWindow::stopExplorerBuild()
{
    if (!m_explorerBuild)
        return;
    m_explorerBuild->disconnect(this);
    m_explorerBuild->cancel();
    m_explorerBuild->deleteLater();
    m_explorerBuild = nullptr;
}

void ScriptWindow::startExplorerBuild(const QByteArray& utf8)
{
    // Only the latest parse fills the tree; an older one stops.
    m_parseTimer.stop();
    stopExplorerBuild();
    auto* build = new QFutureWatcher<ScriptOutline>(this);
    m_explorerBuild = build;
    connect(build, &QFutureWatcherBase::finished, this, [this, build] { explorerBuilt(build); });
    build->setFuture(OutlineScriptLater(utf8));
    setStatus(parsingStatus);
}

void ScriptWindow::explorerBuilt(QFutureWatcher<ScriptOutline>* build)
{
    build->deleteLater();
    m_explorerBuild = nullptr;
    // The status may tell something else by now (the end of a run).
    if (statusText() == parsingStatus)
        setStatus({});
    if (build->future().resultCount() == 0)
        return;
    const ScriptOutline outline = build->result();
    if (!outline.error.isEmpty()) {
        setStatus(QStringLiteral("The Script Explorer was not rebuilt: %1").arg(outline.error));
        return;
    }
    fillExplorer(outline.groups);
    emit explorerRebuilt();
}

void ScriptWindow::fillExplorer(const QList<ScriptGroup>& groups)
{
    const QSignalBlocker blocker(m_tree);
    m_tree->clear();
    for (const ScriptGroup& group : groups) {
        auto* root = new QTreeWidgetItem(m_tree, {group.caption});
        if (!group.objects.isEmpty()) {
            QFont bold = root->font(0);
            bold.setBold(true);
            root->setFont(0, bold);
            root->setText(0, QStringLiteral("%1 (%2)").arg(group.caption).arg(group.objects.size()));
        }
        for (const ScriptObjectNode& object : group.objects) {
            auto* nameItem = new QTreeWidgetItem(root, {object.name});
            if (object.name.startsWith(QLatin1String("RDB$")))
                nameItem->setForeground(0, Qt::red);
            for (int i = 0; i < object.statements.size(); ++i) {
                auto* item = new QTreeWidgetItem(nameItem, {object.captions.at(i)});
                item->setData(0, StartRole, object.statements.at(i).startPos);
                item->setData(0, EndRole, object.statements.at(i).endPos);
            }
        }
    }
}

// Script positions count the characters (UTF-16 units) of the text, the editor's count its
// bytes; only the statement's own text is read, so that a click copies nothing of a large script.
void ScriptWindow::selectText(qint64 startPos, qint64 endPos, bool select)
{
    TSQLMemo* memo = m_editFrame->EditM;
    const long length = memo->SendScintilla(QsciScintillaBase::SCI_GETLENGTH);
    const auto positionOf = [memo, length](qint64 offset) {
        // The editor answers 0 for a place past the end.
        const long position = memo->SendScintilla(QsciScintillaBase::SCI_POSITIONRELATIVECODEUNITS, 0UL, long(offset));
        return offset > 0 && position == 0 ? length : position;
    };
    constexpr long LookAhead = 65536;
    const long from = positionOf(startPos - 1);
    const long to = endPos > startPos ? positionOf(endPos - 1) : std::min(length, from + LookAhead);
    const QString piece = memo->text(int(from), int(to));
    const qint64 skipped = SkipBlanksAndComments(piece, 1) - 1;
    const long first = from + long(piece.left(skipped).toUtf8().size());
    if (select && endPos > startPos && to > first)
        memo->SendScintilla(QsciScintillaBase::SCI_SETSEL, first, to);
    else
        memo->SendScintilla(QsciScintillaBase::SCI_GOTOPOS, first);
    memo->setFirstVisibleLine(int(memo->SendScintilla(QsciScintillaBase::SCI_LINEFROMPOSITION, first)));
    memo->setFocus();
}

void ScriptWindow::explorerItemSelected(QTreeWidgetItem* item)
{
    if (item && item->data(0, StartRole).isValid())
        selectText(item->data(0, StartRole).toLongLong(), -1, false);
}

void ScriptWindow::messageSelected(QTreeWidgetItem* item)
{
    // A message of a file run from the disk has no text in the editor to lead to.
    if (item && item->data(0, StartRole).toLongLong() > 0)
        selectText(item->data(0, StartRole).toLongLong(), item->data(0, EndRole).toLongLong(), true);
}

void ScriptWindow::run()
{
    if (m_runner.isRunning())
        return;
    m_fromFileRun = false;
    m_runFromDisk = false;
    m_errors->clear();
    const QString text = m_editFrame->GetText();
    m_runner.setScriptFile(m_fileName, m_editFrame->FileCharset());
    startRun([this, text](QString*) { return m_runner.startText(text); });
}

void ScriptWindow::startRun(const std::function<bool(QString*)>& start)
{
    model::TjxDatabase* database = GetDatabase();
    m_runner.setConnection(database ? std::optional(database->connectionSettings()) : std::nullopt);
    const model::Options& options = model::GlobalOptions();
    m_runner.setAbortOnError(options.AbortScriptOnError, options.RollbackOnAbort);
    m_runner.setShowRows(m_showRows->isChecked());
    m_runner.setResultsBound(m_resultsFile ? 0 : MaxResultLines);
    m_elapsed.start();
    QString error;
    if (!start(&error)) {
        kito::ShowErrorMsg(error);
        return;
    }
    setRunning(true);
}

void ScriptWindow::stop()
{
    stopRun();
    m_stop->setEnabled(false);
    setStatus(QStringLiteral("Stopping..."));
}

void ScriptWindow::runStopped(const QString& description, bool uncommitted)
{
    flushResults();
    appendResults(description);
    setStatus(QStringLiteral("Stopped"));
    if (m_closedMidRun) {
        m_runner.endStoppedRun(false);
        return;
    }
    // Whether to commit is asked once no other question about the run stands.
    if (uncommitted && m_runHold.held()) {
        m_heldRunQuestion = [this, description] { askCommitOfStoppedRun(description); };
        return;
    }
    askCommitOfStoppedRun(description, uncommitted);
}

void ScriptWindow::askCommitOfStoppedRun(const QString& description, bool uncommitted)
{
    // What ran since the last commit is neither kept nor dropped without the user's word.
    const bool commit = uncommitted
                        && kito::AskYesNo(description
                                          + QStringLiteral("\n\nCommit the changes the script made since its last "
                                                           "commit?\nYes commits them, No rolls them back."));
    if (uncommitted)
        appendResults(commit ? QStringLiteral("-- committed") : QStringLiteral("-- rolled back"));
    m_runner.endStoppedRun(commit);
}

void ScriptWindow::addMessage(const ScriptRunMessage& message)
{
    if (m_messagesDock->isHidden())
        m_messagesDock->show();
    // One line per message in the list; the whole text in its tip and on the clipboard. The
    // line is the script's, where the message belongs to one.
    const QString line = message.message.simplified();
    auto* item =
        new QTreeWidgetItem(m_errors, {message.line > 0 ? QString::number(message.line) : QString(), line});
    item->setToolTip(1, message.message);
    item->setData(0, MessageRole, message.message);
    if (!m_runFromDisk) {
        item->setData(0, StartRole, message.startPos);
        item->setData(0, EndRole, message.endPos);
    }
}

void ScriptWindow::appendResults(const QString& text)
{
    // What the run told before comes first.
    flushResults();
    writeResults({text}, 0);
}

void ScriptWindow::flushResults()
{
    m_resultsTimer.stop();
    const ScriptRunReport report = m_runner.takeReport();
    if (report.statements > 0)
        setStatus(QStringLiteral("%1 %2... (%3)")
                      .arg(ScriptStatusPhrase(report.current.kind), report.current.objectName)
                      .arg(report.statements));
    if (!report.messages.isEmpty()) {
        m_errors->setUpdatesEnabled(false);
        for (const ScriptRunMessage& message : report.messages)
            addMessage(message);
        m_errors->setUpdatesEnabled(true);
    }
    writeResults(report.results, report.droppedResults);
}

void ScriptWindow::writeResults(const QStringList& lines, qint64 dropped)
{
    if (lines.isEmpty() && dropped == 0)
        return;
    if (m_resultsFile) {
        // On the disk as they come, so that what a long run has done so far can be read. A write
        // the disk refuses (a full disk) is remembered: a part never takes the old file's place.
        const QString text = lines.join(u'\n') + u'\n';
        if ((!kito::WriteAll(*m_resultsFile, text.toUtf8()) || !m_resultsFile->flush()) && m_resultsError.isEmpty())
            m_resultsError = kito::WriteFailureReason(*m_resultsFile);
        return;
    }
    m_results->appendLines(lines, dropped);
}

void ScriptWindow::runFinished(ScriptRunner::Outcome outcome, int problems)
{
    flushResults();
    finishResultsFile(outcome != ScriptRunner::Stopped);
    setRunning(false);
    const qint64 elapsed = m_elapsed.elapsed();
    if (outcome == ScriptRunner::Stopped)
        setStatus(QStringLiteral("Stopped"));
    else if (problems > 0 || (!m_fromFileRun && m_errors->topLevelItemCount() > 0))
        setStatus(QStringLiteral("Done with errors! (%1 ms)").arg(elapsed));
    else
        setStatus(QStringLiteral("Done! (%1 ms)").arg(elapsed));
    const QString status = statusText();
    rebuildExplorer();
    setStatus(status);
    emit runEnded();
    // A run from a file ends without a box, and so does one whose window was closed.
    if (outcome != ScriptRunner::Stopped && !m_fromFileRun && !m_closedMidRun) {
        m_endToTell = status;
        m_runHold.tellEnd([this] {
            if (const QString ended = std::exchange(m_endToTell, QString()); !ended.isEmpty())
                kito::ShowInfoMsg(ended);
        });
    }
}

bool ScriptWindow::runFile(const QString& file, const QString& resultsFile, QString* error)
{
    if (m_runner.isRunning())
        return false;
    if (QFileInfo(file).size() > LargeScriptBytes)
        return startDiskRun(file, resultsFile, error);
    // The window shows the file it runs, so that a message leads to its statement; the run
    // starts once the editor shows the whole file.
    return startLoad(file, error, [this, file, resultsFile] {
        m_runFromDisk = false;
        runLoadedFile(file, resultsFile, m_editFrame->FileCharset());
    });
}

bool ScriptWindow::isCheckingFile() const
{
    return !m_fileCheck.isNull();
}

bool ScriptWindow::startDiskRun(const QString& file, const QString& resultsFile, QString* error)
{
    QString refusal;
    if (isLoading() || isCheckingFile())
        refusal = QStringLiteral("A script is being loaded: wait for it, or stop it with Esc.");
    else if (const kito::Result<> opens = CheckScriptFileOpens(file); !opens)
        refusal = opens.errorMessage();
    if (!refusal.isEmpty()) {
        if (error)
            *error = refusal;
        return false;
    }
    // The set the file is read in is found as a load finds it, reading the file in pieces on a
    // worker; the run then reads the file itself.
    using CheckResult = kito::Result<ScriptFileCheck>;
    auto* check = new QFutureWatcher<CheckResult>(this);
    m_fileCheck = check;
    connect(check, &QFutureWatcherBase::finished, this, [this, check, file, resultsFile] {
        check->deleteLater();
        m_fileCheck = nullptr;
        setLoading(false);
        setStatus({});
        if (check->future().resultCount() == 0) {
            kito::ShowErrorMsg(QStringLiteral("Cannot read %1.").arg(file));
            return;
        }
        const CheckResult checked = check->result();
        if (!checked) {
            if (!checked.errorMessage().isEmpty())
                kito::ShowErrorMsg(checked.errorMessage());
            return;
        }
        const std::optional<QString> charset = ChooseScriptFileCharset(this, file, checked.value());
        if (!charset || m_runner.isRunning())
            return;
        m_runFromDisk = true;
        runLoadedFile(file, resultsFile, *charset);
        if (m_runner.isRunning())
            appendResults(QStringLiteral("-- %1 (%2 MB) runs from the disk and is not shown in the editor, which keeps "
                                         "its own text; Open shows the file.")
                              .arg(QDir::toNativeSeparators(file))
                              .arg(QFileInfo(file).size() >> 20));
    });
    setLoading(true);
    setStatus(QStringLiteral("Reading script file..."));
    check->setFuture(kito::runInBackground<CheckResult>([file](QPromise<CheckResult>& promise) {
        promise.addResult(CheckScriptFile(file));
    }));
    return true;
}

void ScriptWindow::runLoadedFile(const QString& file, const QString& resultsFile, const QString& charset)
{
    if (!resultsFile.isEmpty()) {
        // The results never go over the script they come from, nor over what a save must not replace.
        const QString refusal = kito::SameFile(file, resultsFile) ? QStringLiteral("it is the script being run")
                                                                   : kito::ReplacementRefusal(resultsFile);
        if (!refusal.isEmpty()) {
            kito::ShowErrorMsg(QStringLiteral("Cannot write %1: %2").arg(resultsFile, refusal));
            return;
        }
        // Made readable by this user only; it takes the old file's mode when it takes its place.
        const QFileInfo replaced(kito::ReplacedFileOf(resultsFile));
        m_resultsFile = std::make_unique<QTemporaryFile>(
            replaced.absoluteDir().filePath(QLatin1Char('.') + replaced.fileName() + QStringLiteral(".XXXXXX.part")));
        if (!m_resultsFile->open()) {
            kito::ShowErrorMsg(QStringLiteral("Cannot write %1: %2").arg(resultsFile, m_resultsFile->errorString()));
            m_resultsFile.reset();
            return;
        }
        m_resultsTarget = resultsFile;
        m_resultsError.clear();
    }
    m_fromFileRun = true;
    bool started = false;
    // A run that cannot start says why in startRun's box.
    startRun([&](QString* startError) {
        const kito::Result<> run = m_runner.startFile(file, charset);
        started = run.ok();
        if (!started)
            *startError = run.errorMessage();
        return started;
    });
    if (!started)
        m_resultsFile.reset();
}

void ScriptWindow::finishResultsFile(bool ranToItsEnd)
{
    const std::unique_ptr<QTemporaryFile> file = std::move(m_resultsFile);
    if (!file)
        return;
    if (!ranToItsEnd) {
        // The partial results go with the file object; the old file stays, and the user hears so.
        if (!m_closedMidRun)
            kito::ShowInfoMsg(QStringLiteral("The script was stopped: its results were not saved to %1, which is left "
                                             "as it was.")
                                  .arg(m_resultsTarget));
        return;
    }
    QString error = m_resultsError;
    if (error.isEmpty() && !file->flush())
        error = kito::WriteFailureReason(*file);
    file->close();
    if (error.isEmpty())
        error = kito::ReplaceWithStaged(file->fileName(), m_resultsTarget);
    if (!error.isEmpty()) {
        kito::ShowErrorMsg(QStringLiteral("The results cannot be saved to %1: %2. The file is left as it was.")
                               .arg(m_resultsTarget, error));
        return;
    }
    file->setAutoRemove(false);
}

void ScriptWindow::executeFromFile()
{
    if (!askToSave())
        return;
    const QString file =
        kito::FileDialog::getOpenFileName(this, QStringLiteral("Open script file"), m_scriptDir, filter);
    if (file.isEmpty())
        return;
    QString resultsFile;
    if (kito::AskYesNo(QStringLiteral("Save results to text file?")))
        resultsFile = kito::FileDialog::getSaveFileName(this, QStringLiteral("Save results"), {},
                                                   QStringLiteral("Text files (*.txt)"));
    QString error;
    if (!runFile(file, resultsFile, &error) && !error.isEmpty())
        kito::ShowErrorMsg(error);
}

bool ScriptWindow::askToSave()
{
    if (m_scriptSaved)
        return true;
    const int answer = kito::AskYesNoCancel(windowTitle() + QStringLiteral(": Save changes?"));
    if (answer == kito::ModalResult::Yes)
        return save();
    return answer == kito::ModalResult::No;
}

bool ScriptWindow::save()
{
    if (m_fileName.isEmpty())
        return saveAs();
    QString error;
    if (!m_editFrame->SaveToFile(m_fileName, &error)) {
        kito::ShowErrorMsg(error);
        return false;
    }
    m_scriptSaved = true;
    return true;
}

bool ScriptWindow::saveAs()
{
    const QString file = kito::FileDialog::getSaveFileName(this, QStringLiteral("Save script"), m_scriptDir, filter);
    if (file.isEmpty())
        return false;
    m_fileName = file;
    if (!save())
        return false;
    setWindowTitle(QStringLiteral("SQL script [%1]").arg(file));
    addRecent(file);
    return true;
}

void ScriptWindow::openScript()
{
    if (!askToSave())
        return;
    const QString file =
        kito::FileDialog::getOpenFileName(this, QStringLiteral("Open script file"), m_scriptDir, filter);
    QString error;
    if (!file.isEmpty() && !openFile(file, &error) && !error.isEmpty())
        kito::ShowErrorMsg(error);
}

void ScriptWindow::newScript()
{
    if (!askToSave())
        return;
    m_fileName.clear();
    setWindowTitle(QStringLiteral("SQL script"));
    setScriptText({});
}

void ScriptWindow::loadSettings()
{
    QSettings ini(kito::GetAppIniName(), QSettings::IniFormat);
    m_scriptDir = ini.value(QStringLiteral("Options/SQLScriptDir")).toString();
    m_showRows->setChecked(ini.value(QStringLiteral("Options/ScriptShowRows"), false).toBool());
    ini.beginGroup(QStringLiteral("ScriptFiles"));
    // The last key read ends up first.
    for (const QString& key : ini.childKeys())
        if (!m_recent.contains(key) && m_recent.size() < MaxRecent)
            m_recent.prepend(key);
}

void ScriptWindow::saveSettings() const
{
    QSettings ini(kito::GetAppIniName(), QSettings::IniFormat);
    ini.setValue(QStringLiteral("Options/SQLScriptDir"), m_scriptDir);
    ini.setValue(QStringLiteral("Options/ScriptShowRows"), m_showRows->isChecked());
    ini.remove(QStringLiteral("ScriptFiles"));
    ini.beginGroup(QStringLiteral("ScriptFiles"));
    for (const QString& file : m_recent)
        ini.setValue(file, QStringLiteral("Saved"));
}

bool ScriptWindow::FormCloseQuery()
{
    if (!CloseSilently && !askToSave())
        return false;
    if (!CloseSilently && m_runner.isRunning()) {
        // The run holds still while the user is asked, so that the answer finds what the
        // question describes; a Yes stops it when the window closes, a No lets it go on. A run
        // that ends under the question all the same (its last statement was under way) takes the
        // question with it: nothing is stopped, the user hears how it ended, and the close goes on.
        m_runHold.hold();
        const int answer = kito::AskYesNoWhile(
            QStringLiteral("The script is still running.\nStop it and close the window? What "
                           "it changed since its last commit is rolled back."),
            [this] { return m_runner.isRunning(); });
        if (answer == kito::ModalResult::No) {
            // An end that came meanwhile is told now, or once the command's questions are answered.
            m_runHold.release();
            if (model::TjxDatabase* database = GetDatabase())
                database->RefuseDisconnect();
            return false;
        }
        // The run ended before the answer: the user hears how, now that the question is gone.
        m_runHold.takeEnd();
        if (const QString ended = std::exchange(m_endToTell, QString()); !ended.isEmpty())
            kito::ShowInfoMsg(answer == kito::ModalResult::Withdrawn
                                  ? ended
                                  : QStringLiteral("The script had ended before the answer: %1").arg(ended));
        stopRun();
        m_runHold.release();
    }
    return shell::TjxChildForm::FormCloseQuery();
}

void ScriptWindow::holdWorkForQuestion(bool held)
{
    if (held == m_runHeldForCommand)
        return;
    m_runHeldForCommand = held;
    m_runHold.holdForQuestion(held);
    shell::TjxChildForm::holdWorkForQuestion(held);
}

void ScriptWindow::FormClose()
{
    m_closedMidRun = m_runner.isRunning();
    stopRun();
    saveSettings();
    shell::TjxChildForm::FormClose();
}

ScriptWindow* ShowSQLScript(const QString& file)
{
    const bool existed = !scriptWindow.isNull();
    if (existed && !scriptWindow->isVisible())
        return scriptWindow;
    ScriptWindow* window = existed ? scriptWindow.data() : new ScriptWindow;
    QString error;
    if (!file.isEmpty() && !window->openFile(file, &error)) {
        // The box comes after the caller's handler: a hand-over from another start goes on.
        // A choice of character set the user cancelled needs none.
        if (!error.isEmpty())
            QTimer::singleShot(0, qApp, [error] { kito::ShowErrorMsg(error); });
        if (!existed)
            window->deleteLater();
        return existed ? window : nullptr;
    }
    // A window made for a file does not stay when the file cannot be loaded after all.
    if (!existed && !file.isEmpty())
        QObject::connect(
            window, &ScriptWindow::loadEnded, window,
            [window](bool loaded) {
                if (!loaded)
                    window->closeWithoutQuestions();
            },
            Qt::SingleShotConnection);
    window->show();
    window->bringToFront();
    return window;
}

void registerScriptWindow()
{
    shell::commandRegistry().registerCommand(shell::command::SqlScript, [] { ShowSQLScript(); });
    // A file that cannot be loaded is reported by the window's own error box.
    setScriptFileOpener([](const QString& file, bool ownConnection) {
        ScriptWindow* window = ShowSQLScript(file);
        if (window && ownConnection)
            window->SetDatabase(nullptr);
        return true;
    });
}

} // namespace sql

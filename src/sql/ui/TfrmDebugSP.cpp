#include "TfrmDebugSP.h"

#include "TEditFrame.h"
#include "TSQLMemo.h"
#include "TfrmModifyVar.h"
#include "kito/ui/MessageBoxes.h"
#include "model/BackgroundConnection.h"
#include "model/DatabaseConnection.h"
#include "model/Options.h"
#include "model/PrecompileProcedure.h"
#include "model/PsqlChecks.h"
#include "model/TjxDatabase.h"
#include "shell/ShellServices.h"
#include "shell/TjxWindowsManager.h"
#include "shell/ui/ShellWindowServices.h"

#include <QAction>
#include <QComboBox>
#include <QDockWidget>
#include <QHeaderView>
#include <QMouseEvent>
#include <QToolTip>
#include <QPlainTextEdit>
#include <QSplitter>
#include <QStatusBar>
#include <QTabWidget>
#include <QTimer>
#include <QToolBar>
#include <QTreeWidget>

Q_DECLARE_METATYPE(sql::DebugStepResult)

namespace sql {

namespace {

// The statement mark in the symbol margin; the breakpoint and execution marks take its place.
constexpr int StatementMarker = 6;

QTreeWidget* listView(QWidget* parent, const char* name, const QStringList& columns, const QList<int>& widths)
{
    auto* view = new QTreeWidget(parent);
    view->setObjectName(QLatin1String(name));
    view->setRootIsDecorated(false);
    view->setHeaderLabels(columns);
    view->setEditTriggers(QAbstractItemView::NoEditTriggers);
    for (int i = 0; i < widths.size(); ++i)
        view->header()->resizeSection(i, widths[i]);
    return view;
}

QString scopeText(int scope)
{
    return scope == 1 ? QStringLiteral("Input") : scope == 2 ? QStringLiteral("Output") : QStringLiteral("Variable");
}

} // namespace

TfrmDebugSP::TfrmDebugSP(QWidget* parent) : shell::TDBDependForm(parent)
{
    setObjectName(QStringLiteral("frmDebugSP"));
    setWindowTitle(QStringLiteral("Stored Procedure Debug"));
    createControls();
    createActions();
    updateActions();
}

TfrmDebugSP::~TfrmDebugSP() = default;

TfrmDebugSP* TfrmDebugSP::ShowDebugger(model::TjxDatabase* database, const QString& name, const QString& fullText)
{
    TfrmDebugSP* window = nullptr;
    shell::TjxWindowsManager& windows = shell::WindowsManager();
    for (int i = 0; i < windows.Count() && !window; ++i)
        window = dynamic_cast<TfrmDebugSP*>(windows.GetWindow(i));
    const bool created = !window;
    if (created)
        window = new TfrmDebugSP;
    if (window->GetDatabase() != database)
        window->SetDatabase(database);
    window->ProcedureText = fullText;
    window->SetProcedure(name);
    window->show();
    window->raise();
    window->activateWindow();
    return window;
}

void TfrmDebugSP::createControls()
{
    EditFm = new TEditFrame(this);
    auto* editorTabs = new QTabWidget(this);
    editorTabs->setObjectName(QStringLiteral("EditorTabs"));
    editorTabs->addTab(EditFm, QString());
    setCentralWidget(editorTabs);
    EditFm->setStatusBar(statusBar());
    TSQLMemo* memo = EditFm->EditM;
    memo->markerDefine(QsciScintilla::Circle, StatementMarker);
    memo->setMarkerBackgroundColor(QColor(0, 140, 0), StatementMarker);
    memo->setMarkerForegroundColor(QColor(0, 90, 0), StatementMarker);
    memo->setMarginMarkerMask(1, memo->marginMarkerMask(1) | (1 << StatementMarker));
    // A click in the marks' margin sets or clears the line's breakpoint, as Ctrl+F8 does.
    memo->setMarginSensitivity(1, true);
    connect(memo, &QsciScintilla::marginClicked, this, [this](int margin, int line, Qt::KeyboardModifiers) {
        if (margin == 1)
            toggleBreakpoint(line + 1);
    });
    memo->viewport()->setMouseTracking(true);
    memo->viewport()->installEventFilter(this);

    twResults = new QDockWidget(QStringLiteral("Debugger Data"), this);
    twResults->setObjectName(QStringLiteral("twResults"));
    twResults->setAllowedAreas(Qt::TopDockWidgetArea | Qt::BottomDockWidgetArea | Qt::LeftDockWidgetArea);
    Pages = new QTabWidget(twResults);
    Pages->setObjectName(QStringLiteral("Pages"));
    lvParams = listView(Pages, "lvParams", {"Name", "Value", "Scope", "Type"}, {150, 150, 100, 150});
    Pages->addTab(lvParams, QStringLiteral("&Parameters and Variables"));
    lvResult = listView(Pages, "lvResult", {}, {});
    Pages->addTab(lvResult, QStringLiteral("&Results"));
    LastStmtM = new TSQLMemo(Pages);
    LastStmtM->setObjectName(QStringLiteral("LastStmtM"));
    LastStmtM->setReadOnly(true);
    Pages->addTab(LastStmtM, QStringLiteral("Last &Statement"));
    lvBreakPoints = listView(Pages, "lvBreakPoints", {"Line ", "Statement", "Passes"}, {50, 300, 60});
    Pages->addTab(lvBreakPoints, QStringLiteral("&Breakpoints"));
    auto* messages = new QSplitter(Qt::Vertical, Pages);
    lvMessages = listView(messages, "lvMessages", {"#", "Type", "Text"}, {40, 70, 400});
    MessagesM = new QPlainTextEdit(messages);
    MessagesM->setObjectName(QStringLiteral("MessagesM"));
    MessagesM->setReadOnly(true);
    Pages->addTab(messages, QStringLiteral("&Messages"));
    Pages->setTabVisible(ResultsPage, false);
    twResults->setWidget(Pages);
    addDockWidget(Qt::BottomDockWidgetArea, twResults);

    connect(lvMessages, &QTreeWidget::currentItemChanged, this, [this](QTreeWidgetItem* item) {
        MessagesM->setPlainText(item ? item->data(2, Qt::UserRole).toString() : QString());
    });
    // Activation is a double-click or Enter.
    connect(lvParams, &QTreeWidget::itemActivated, this, [this] { ModifySelectedVariable(); });
    connect(lvResult, &QTreeWidget::itemDoubleClicked, this, [this] { ModifySelectedVariable(); });
}

QAction* TfrmDebugSP::addDebugAction(const QString& name, const QString& text, const QKeySequence& key,
                                     void (TfrmDebugSP::*handler)())
{
    auto* item = new QAction(text, this);
    item->setObjectName(name);
    item->setToolTip(text);
    item->setShortcut(key);
    item->setShortcutContext(Qt::WindowShortcut);
    connect(item, &QAction::triggered, this, [this, handler] {
        shell::HideCodeInsight();
        (this->*handler)();
    });
    QMainWindow::addAction(item);
    m_actions.insert(name, item);
    return item;
}

void TfrmDebugSP::createActions()
{
    addDebugAction(QStringLiteral("aCommit"), QStringLiteral("Commit Retaining"), {}, &TfrmDebugSP::aCommitExecute);
    addDebugAction(QStringLiteral("aPause"), QStringLiteral("Pause"), QKeySequence(Qt::CTRL | Qt::Key_P),
                   &TfrmDebugSP::aPauseExecute);
    addDebugAction(QStringLiteral("aStopStep"), QStringLiteral("Stop the statement"), {}, &TfrmDebugSP::aStopStepExecute);
    addDebugAction(QStringLiteral("aStepOver"), QStringLiteral("Step Over"), QKeySequence(Qt::Key_F8),
                   &TfrmDebugSP::aStepOverExecute);
    addDebugAction(QStringLiteral("aRun"), QStringLiteral("Run"), QKeySequence(Qt::Key_F9), &TfrmDebugSP::aRunExecute);
    addDebugAction(QStringLiteral("aReset"), QStringLiteral("Reset"), QKeySequence(Qt::CTRL | Qt::Key_F2),
                   &TfrmDebugSP::aResetExecute);
    addDebugAction(QStringLiteral("aToggleBreakpoint"), QStringLiteral("Toggle breakpoint"),
                   QKeySequence(Qt::CTRL | Qt::Key_F8), &TfrmDebugSP::aToggleBreakpointExecute);
    // Ctrl+F4 closes the window through the child window's own command.

    QToolBar* toolbar = ChildToolbar();
    for (QAction* each : toolbar->actions()) {
        const QString name = each->objectName();
        if (name == QLatin1String("ObjectCompileA") || name == QLatin1String("ObjectSaveDescA")
            || name == QLatin1String("ObjectPrintA") || name == QLatin1String("ObjectRefresh")
            || toolbar->widgetForAction(each) == ObjectC())
            each->setVisible(false);
    }
    QAction* first = toolbar->actions().value(0);
    for (const char* name : {"aCommit", "aPause", "aStopStep", "aStepOver", "aRun", "aReset"})
        toolbar->insertAction(first, action(QLatin1String(name)));
    toolbar->insertSeparator(first);
}

void TfrmDebugSP::updateActions()
{
    const bool ready = m_sessionReady && m_session.state() == DebugSession::State::Ready;
    action(QStringLiteral("aStepOver"))->setEnabled(ready && !m_busy && !m_running);
    action(QStringLiteral("aRun"))->setEnabled(ready && !m_busy && !m_running);
    action(QStringLiteral("aPause"))->setEnabled(m_running);
    action(QStringLiteral("aStopStep"))->setEnabled(m_busy);
    action(QStringLiteral("aCommit"))->setEnabled(m_transactionActive && !m_busy && !m_running);
    action(QStringLiteral("aReset"))->setEnabled(!m_busy && GetDatabase());
}

int TfrmDebugSP::dialect() const
{
    const model::TjxDatabase* database = GetDatabase();
    return database && database->IsConnected() ? database->connection().SQLDialect() : 3;
}

void TfrmDebugSP::SetDatabase(model::TjxDatabase* database)
{
    TDBDependForm::SetDatabase(database);
    EditFm->SetDatabase(database);
    m_connection.reset(); // rolls back and detaches the old one
    m_transactionActive = false;
    updateActions();
}

void TfrmDebugSP::SetProcedure(const QString& name)
{
    if (ProcedureName == name)
        return;
    const bool hadProcedure = !ProcedureName.isEmpty();
    if (sessionInProgress()
        && !kito::AskYesNo(QStringLiteral("Debug session in progress!\nAre you sure to cancel current session?")))
        return;
    // Breakpoints belong to their procedure: they come back with it, and the next one starts
    // with its own.
    TSQLMemo* memo = EditFm->EditM;
    if (hadProcedure)
        m_breakpointsOf.insert(ProcedureName, memo->BreakpointLines());
    for (int line : memo->BreakpointLines())
        memo->RemoveBreakpointLine(line);
    ProcedureName = name;
    EditFm->SetText(ProcedureText);
    for (int line : m_breakpointsOf.value(name))
        memo->AddBreakpointLine(line);
    if (hadProcedure || isVisible())
        startSession();
}

bool TfrmDebugSP::sessionInProgress() const
{
    // A session whose steps have begun and not reached the end; one that has ended, or not
    // begun, loses nothing.
    return m_busy || m_running
        || (m_stepped && m_sessionReady && m_session.state() != DebugSession::State::Finished);
}

void TfrmDebugSP::FormShow()
{
    TDBDependForm::FormShow();
    startSession();
}

bool TfrmDebugSP::askAboutSession()
{
    if (m_closeAgreed || CloseSilently || !(m_transactionActive || sessionInProgress()))
        return true;
    if (kito::AskYesNo(windowTitle()
                       + QStringLiteral(": Debug session in progress!\nWhat it changed since its last commit is rolled "
                                        "back. Close the window?"))) {
        m_closeAgreed = true;
        return true;
    }
    if (model::TjxDatabase* database = GetDatabase())
        database->RefuseDisconnect();
    return false;
}

bool TfrmDebugSP::answerCloseFirst()
{
    return TDBDependForm::answerCloseFirst() && askAboutSession();
}

void TfrmDebugSP::forgetCloseAnswer()
{
    TDBDependForm::forgetCloseAnswer();
    m_closeAgreed = false;
}

bool TfrmDebugSP::keepsCloseAnswer() const
{
    return m_closeAgreed || TDBDependForm::keepsCloseAnswer();
}

bool TfrmDebugSP::FormCloseQuery()
{
    if (!TDBDependForm::FormCloseQuery())
        return false;
    // An answer kept from the command's first pass is used, not asked again, and used once.
    const bool agreed = askAboutSession();
    m_closeAgreed = false;
    return agreed;
}

void TfrmDebugSP::FormClose()
{
    m_running = false;
    m_connection.reset(); // the connection rolls its transaction back on the way out
    TDBDependForm::FormClose();
}

void TfrmDebugSP::ensureConnection()
{
    if (m_connection || !GetDatabase())
        return;
    m_connection = std::make_unique<model::BackgroundConnection>();
    connect(m_connection.get(), &model::BackgroundConnection::finished, this, &TfrmDebugSP::jobFinished);
    connect(m_connection.get(), &model::BackgroundConnection::failed, this, &TfrmDebugSP::jobFailed);
    m_connection->open(GetDatabase()->connectionSettings());
}

bool TfrmDebugSP::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::MouseMove && watched == EditFm->EditM->viewport() && EditFm->EditM->hasFocus()) {
        // A variable under the mouse shows its value.
        const QPoint point = static_cast<QMouseEvent*>(event)->position().toPoint();
        const QPoint caret = EditFm->EditM->PixelToCaret(point);
        const int index = m_session.variableIndex(EditFm->EditM->WordAtPos(caret.x(), caret.y()).toUpper());
        if (m_sessionReady && index >= 0) {
            const TVarInfo& variable = m_session.variables()[size_t(index)];
            QToolTip::showText(EditFm->EditM->viewport()->mapToGlobal(point),
                               variable.Name + QStringLiteral(" = ") + ValueText(variable), EditFm->EditM->viewport());
        } else {
            QToolTip::hideText();
        }
    }
    return TDBDependForm::eventFilter(watched, event);
}

// ---- session ---------------------------------------------------------------------------------

void TfrmDebugSP::startSession()
{
    m_sessionReady = false;
    m_stepped = false;
    m_running = false;
    m_session.stop();
    if (m_connection)
        submit(DebugSession::rollbackRequest(), false);
    auto* tabs = static_cast<QTabWidget*>(centralWidget());
    tabs->setTabText(0, ProcedureName);
    EditFm->EditM->SetExecutionLine(-1);
    EditFm->EditM->ClearErrorLine();
    lvMessages->clear();
    MessagesM->clear();
    m_messageCount = 0;
    const QString text = EditFm->GetText();
    model::TPrecompilerError error;
    QString checked;
    if (!model::PrecompileProcedure(text, dialect(), &model::SharedPsqlBodyChecker(), error, checked)) {
        Pages->setCurrentIndex(MessagesPage);
        MessagesM->setPlainText(error.message);
        EditFm->EditM->SetErrorLine(error.line, std::max(1, error.column));
        updateActions();
        return;
    }
    if (!m_session.start(text, dialect())) {
        kito::KtShowMessage(m_session.error());
        updateActions();
        return;
    }
    m_sessionName = ProcedureName;
    fillVariables();
    buildMarks();
    m_sessionReady = true;
    showExecutionLine();
    updateActions();
}

void TfrmDebugSP::fillVariables()
{
    lvParams->clear();
    for (const TVarInfo& variable : m_session.variables()) {
        auto* item = new QTreeWidgetItem(lvParams, {variable.Name, ValueText(variable), scopeText(variable.Scope),
                                                    TypeText(variable)});
        item->setData(0, Qt::UserRole, variable.Name);
    }
    lvResult->clear();
    const QStringList outputs = m_session.outputNames();
    lvResult->setColumnCount(outputs.size() + 1);
    lvResult->setHeaderLabels(QStringList{QStringLiteral("#")} + outputs);
    lvResult->header()->resizeSection(0, 30);
    for (int i = 1; i <= outputs.size(); ++i)
        lvResult->header()->resizeSection(i, 70);
    Pages->setTabVisible(ResultsPage, !outputs.isEmpty());
}

void TfrmDebugSP::refreshValues()
{
    const std::vector<TVarInfo>& variables = m_session.variables();
    const QString mask = model::GlobalOptions().DateTimeDisplayFormat;
    for (int i = 0; i < lvParams->topLevelItemCount() && size_t(i) < variables.size(); ++i)
        lvParams->topLevelItem(i)->setText(1, ValueText(variables[size_t(i)], mask));
    for (int i = 0; i < lvBreakPoints->topLevelItemCount(); ++i) {
        QTreeWidgetItem* item = lvBreakPoints->topLevelItem(i);
        item->setText(2, QString::number(m_session.passes(item->data(0, Qt::UserRole).toInt())));
    }
}

void TfrmDebugSP::buildMarks()
{
    TSQLMemo* memo = EditFm->EditM;
    m_statementLines.clear();
    for (size_t i = 0; i < m_session.parse().statements.size(); ++i)
        m_statementLines.insert(m_session.lineOf(int(i)));
    for (int line : memo->BreakpointLines()) {
        if (!m_statementLines.contains(line)) {
            memo->RemoveBreakpointLine(line);
            continue;
        }
        for (int statement : m_session.statementsOnLine(line))
            m_session.setBreakpoint(statement, true);
    }
    rebuildBreakpointList();
    refreshStatementMarks();
}

void TfrmDebugSP::refreshStatementMarks()
{
    TSQLMemo* memo = EditFm->EditM;
    memo->markerDeleteAll(StatementMarker);
    const QList<int> breakpoints = memo->BreakpointLines();
    for (int line : m_statementLines) {
        if (line != memo->ExecutionLine() && !breakpoints.contains(line))
            memo->markerAdd(line - 1, StatementMarker);
    }
}

void TfrmDebugSP::rebuildBreakpointList()
{
    lvBreakPoints->clear();
    const QString text = m_session.text();
    for (size_t i = 0; i < m_session.parse().statements.size(); ++i) {
        if (!m_session.breakpoint(int(i)))
            continue;
        const model::PsqlStatement& statement = m_session.parse().statements[i];
        auto* item = new QTreeWidgetItem(lvBreakPoints, {QString::number(m_session.lineOf(int(i))),
                                                         text.mid(statement.start, statement.length).simplified(),
                                                         QString::number(m_session.passes(int(i)))});
        item->setData(0, Qt::UserRole, int(i));
    }
}

void TfrmDebugSP::showExecutionLine()
{
    TSQLMemo* memo = EditFm->EditM;
    if (m_session.state() == DebugSession::State::Finished || m_session.current() < 0) {
        memo->SetExecutionLine(memo->lines() + 1);
        refreshStatementMarks();
        return;
    }
    const model::PsqlStatement& statement = m_session.parse().statements[size_t(m_session.current())];
    const TextPos pos = TextOffsetToPos(statement.start, m_session.text());
    const int column = pos.line == 1 ? pos.column + 1 : pos.column;
    memo->ShowExecutionLine(pos.line, column);
    refreshStatementMarks();
}

// ---- steps -----------------------------------------------------------------------------------

void TfrmDebugSP::aStepOverExecute()
{
    if (m_busy || !m_sessionReady)
        return;
    if (m_session.state() == DebugSession::State::Finished) {
        showExecutionLine();
        return;
    }
    ensureConnection();
    m_stepped = true;
    if (const auto request = m_session.beginStep()) {
        submit(*request, true);
        return;
    }
    afterStep();
}

void TfrmDebugSP::aRunExecute()
{
    if (m_busy || !m_sessionReady || m_session.state() != DebugSession::State::Ready)
        return;
    m_running = true;
    m_paused = false;
    updateActions();
    aStepOverExecute();
}

void TfrmDebugSP::aPauseExecute()
{
    m_paused = true;
}

void TfrmDebugSP::aStopStepExecute()
{
    m_paused = true;
    if (m_connection && m_busy)
        m_connection->cancel();
}

void TfrmDebugSP::aResetExecute()
{
    if (!m_busy)
        startSession();
}

void TfrmDebugSP::aCommitExecute()
{
    if (m_busy || !m_transactionActive)
        return;
    DebugStepRequest request;
    request.action = DebugStepRequest::Action::CommitRetaining;
    submit(request, false);
}

void TfrmDebugSP::aToggleBreakpointExecute()
{
    int line = 0;
    int index = 0;
    EditFm->EditM->getCursorPosition(&line, &index);
    toggleBreakpoint(line + 1);
}

void TfrmDebugSP::toggleBreakpoint(int line)
{
    if (!m_sessionReady)
        return;
    const std::vector<int> statements = m_session.statementsOnLine(line);
    if (statements.empty())
        return;
    const bool on = !EditFm->EditM->BreakpointLines().contains(line);
    if (on)
        EditFm->EditM->AddBreakpointLine(line);
    else
        EditFm->EditM->RemoveBreakpointLine(line);
    for (int statement : statements)
        m_session.setBreakpoint(statement, on);
    rebuildBreakpointList();
    refreshStatementMarks();
}

void TfrmDebugSP::submit(const DebugStepRequest& request, bool step)
{
    ensureConnection();
    if (!m_connection)
        return;
    // Jobs run in order on the connection, so a step may follow a rollback at once.
    const quint64 job = m_connection->submit([request](model::BackgroundJob& each) {
        return QVariant::fromValue(RunDebugStep(each.attachment(), each.transaction(), each.kept(), request));
    });
    if (step) {
        m_busy = true;
        m_job = job;
        statusBar()->showMessage(QStringLiteral("Executing the statement..."));
    } else {
        m_otherJob = job;
    }
    if (request.action == DebugStepRequest::Action::Rollback)
        m_transactionActive = false;
    updateActions();
}

void TfrmDebugSP::jobFinished(quint64 job, const QVariant& result)
{
    const DebugStepResult outcome = result.value<DebugStepResult>();
    if (job == m_job && m_busy) {
        m_busy = false;
        stepFinished(outcome);
    } else if (job == m_otherJob && !outcome.ok) {
        addMessage(QStringLiteral("Error"), outcome.error, outcome.sqlCode);
    }
    updateActions();
}

void TfrmDebugSP::jobFailed(quint64 job, const model::BackgroundError& error)
{
    DebugStepResult outcome;
    outcome.ok = false;
    outcome.error = error.cancelled ? QStringLiteral("The statement was stopped.") : error.message;
    outcome.sqlCode = error.sqlCode;
    if (error.connectionLost) {
        m_connection.reset();
        m_transactionActive = false;
    }
    if (job == m_job && m_busy) {
        m_busy = false;
        stepFinished(outcome);
    } else if (job == m_otherJob || error.connectionLost) {
        addMessage(QStringLiteral("Error"), outcome.error, outcome.sqlCode);
    }
    updateActions();
}

void TfrmDebugSP::stepFinished(const DebugStepResult& result)
{
    statusBar()->clearMessage();
    if (result.ok)
        m_transactionActive = true;
    m_session.completeStep(result);
    afterStep();
}

void TfrmDebugSP::addMessage(const QString& type, const QString& text, int code)
{
    ++m_messageCount;
    auto* item = new QTreeWidgetItem(lvMessages, {QString::number(m_messageCount),
                                                  code != 0 ? QString::number(code) : type, text});
    item->setData(2, Qt::UserRole, text);
    Pages->setCurrentIndex(MessagesPage);
    lvMessages->setCurrentItem(item);
}

void TfrmDebugSP::afterStep()
{
    bool stopRun = false;
    for (const DebugSession::Message& message : m_session.takeMessages()) {
        addMessage(message.type, message.text, message.sqlCode);
        stopRun = stopRun || message.type != QLatin1String("Event");
    }
    for (const QStringList& row : m_session.takeResultRows()) {
        auto* item = new QTreeWidgetItem(lvResult, QStringList{QString::number(lvResult->topLevelItemCount() + 1)} + row);
        lvResult->scrollToItem(item);
    }
    if (!m_session.lastStatement().isEmpty())
        LastStmtM->setText(m_session.lastStatement());
    const bool finished = m_session.state() == DebugSession::State::Finished;
    const bool atBreakpoint = !finished && m_session.breakpoint(m_session.current());
    if (m_running && !finished && !atBreakpoint && !m_paused && !stopRun) {
        // The next turn of Run comes from the event loop, so Pause and Stop reach it.
        QTimer::singleShot(0, this, [this] {
            if (m_running)
                aStepOverExecute();
        });
        return;
    }
    m_running = false;
    refreshValues();
    if (finished && m_connection)
        submit(DebugSession::rollbackRequest(), false);
    showExecutionLine();
    updateActions();
    emit idle();
}

void TfrmDebugSP::ModifySelectedVariable()
{
    QTreeWidgetItem* item = lvParams->currentItem();
    if (!item || findChild<TfrmModifyVar*>())
        return;
    const int index = m_session.variableIndex(item->data(0, Qt::UserRole).toString());
    if (index < 0)
        return;
    const QString name = m_session.variables()[size_t(index)].Name;
    ShowModifyVarDialog(m_session.variables()[size_t(index)], this, [this, name](const fb::ParameterValue& value) {
        const int current = m_session.variableIndex(name);
        if (current < 0)
            return;
        m_session.variables()[size_t(current)].Value = value;
        refreshValues();
    });
}

} // namespace sql

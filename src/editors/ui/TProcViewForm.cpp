/*
 * Edits one stored procedure on tab pages, next to an explorer tree of its parameters. m_state
 * holds the name, the parameter lists and whether the editor shows the whole statement or the body
 * alone; its statementText joins these with the editor text into a full statement. RefreshObject
 * loads the page in front and runs again at each change of page. Compile checks the statement,
 * builds a sequence and runs it; after a success the procedure is read back from the server, after
 * a failure the error is led to an editor line or a parameter node.
 */
#include "TProcViewForm.h"

#include "ListExport.h"

#include "shell/ExportFormatRegistry.h"

#include "ProcedureOperationsPage.h"

#include "editors/ResultExport.h"

#include "ObjectTextPages.h"
#include "TDependenceFrame.h"
#include "TfrmParamsWarning.h"
#include "editors/EditorWindowState.h"
#include "kito/ui/MessageBoxes.h"
#include "model/BackgroundConnection.h"
#include "model/CatalogueRow.h"
#include "model/CatalogueSession.h"
#include "model/MetadataError.h"
#include "model/NameFormat.h"
#include "model/ObjectKind.h"
#include "model/Options.h"
#include "model/DatabaseConnection.h"
#include "model/PrecompileProcedure.h"
#include "model/PsqlChecks.h"
#include "model/Quoting.h"
#include "model/TCompileSequence.h"
#include "model/TjxDatabase.h"
#include "model/TpFIBExtract.h"
#include "shell/ExplorerService.h"
#include "shell/ObjectEditorRegistry.h"
#include "shell/ProcedureHooks.h"
#include "shell/ui/DatabaseSequence.h"
#include "shell/ui/ShellWindowServices.h"
#include "shell/ui/TjxTreeView.h"
#include "sql/ui/TEditFrame.h"
#include "sql/ui/TPerformanceFrame.h"
#include "sql/ui/TSQLMemo.h"

#include <QAction>
#include <QDockWidget>
#include <QHeaderView>
#include <QLabel>
#include <QMenu>
#include <QPlainTextEdit>
#include <QSplitter>
#include <QStandardItemModel>
#include <QStatusBar>
#include <QTabWidget>
#include <QTableView>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace editors {

namespace {

// Besides choosing the picture, this value is the kind of a parameter's tree node: updateActions
// compares it with node.kind to recognise a parameter.
constexpr int ParameterImage = 9;
constexpr int GroupImage = 13;
constexpr int ProcedureImage = 4;
// The key of the dependencies page's state in m_stateBlocks. It has to stay listed in
// ProcedureBlockTags, which saving and loading the window state use to pick the blocks.
constexpr quint16 ProcedureDependenciesBlock = 48110;

} // namespace

TProcViewForm::TProcViewForm(QWidget* parent) : ObjectSourceWindow(model::ObjectKind::Procedure, parent)
{
    setObjectName(QStringLiteral("ProcViewForm"));
    setWindowTitle(QStringLiteral("Stored Procedure"));
    // The option sets the starting mode; ToggleHeaderMode and a restored window state can change
    // it later.
    m_state.wholeText = model::GlobalOptions().ShowProcedureHeader;
    // The pages come first, because createActions adds entries to the popup menu of EditFm, which
    // createPages makes.
    createPages();
    createActions();
    statusBar();
    EditFm->setStatusBar(statusBar());
    EditFm->ShowModifiedInStatus = true;
    ObjectExplorer()->setReadOnly(false);
    ObjectExplorer()->setContextMenuPolicy(Qt::ActionsContextMenu);
    // The tree shows its own actions as its context menu. Being added to it also lets their
    // widget-only shortcuts, Insert, Delete and F2, work while the tree has the focus.
    for (const char* name : {"NewParameterA", "DeleteParameterA", "EditParameterA"})
        ObjectExplorer()->addAction(action(QLatin1String(name)));
    // itemChanged is also sent when code changes a node, so just the node recorded in m_editedNode
    // counts as edited by the user. The pointer is cleared before the handler runs, so that
    // further changes to the same node do not start it again.
    connect(ObjectExplorer(), &QTreeWidget::itemChanged, this, [this](QTreeWidgetItem* node) {
        if (node == m_editedNode) {
            m_editedNode = nullptr;
            ParameterNodeEdited(node, node->text(0));
        }
    });
    connect(ObjectExplorer(), &QTreeWidget::currentItemChanged, this, [this] { updateActions(); });
    updateActions();
}

TProcViewForm::~TProcViewForm()
{
    FreeDependenceFrameToBlock(DependenciesFm, m_stateBlocks[ProcedureDependenciesBlock]);
}

// An unknown name gives a null pointer, and callers here use the result unchecked, so their names
// must match those given in createActions.
QAction* TProcViewForm::action(const QString& name) const
{
    return m_actions.value(name);
}

// The tabs must be added in the order of the page constants, because RefreshObject, FormShow and
// others use these as tab indexes. Hiding Results or Operations does not shift the pages behind
// them, since a hidden tab keeps its index.
void TProcViewForm::createPages()
{
    Pages = new QTabWidget(this);
    Pages->setObjectName(QStringLiteral("Pages"));
    createEditFrame(Pages);
    Pages->addTab(EditFm, QStringLiteral("&Edit"));

    ResultsGrid = new QTableView(Pages);
    ResultsGrid->setObjectName(QStringLiteral("ResultsGrid"));
    m_results = new QStandardItemModel(ResultsGrid);
    ResultsGrid->setModel(m_results);
    ResultsGrid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    Pages->addTab(ResultsGrid, QStringLiteral("Res&ults"));
    Pages->setTabVisible(ResultsPage, false);

    m_parts.addDescriptionPage(*Pages);
    DependenciesP = CreatePagePanel(Pages, QStringLiteral("DependenciesP"));
    Pages->addTab(DependenciesP, QStringLiteral("De&pendencies"));

    Operations = new ProcedureOperationsPage(Pages);
    Pages->addTab(Operations, QStringLiteral("&Operations"));
    Pages->setTabVisible(OperationsPage, false);
    connect(Operations, &ProcedureOperationsPage::statementChosen, this, &TProcViewForm::selectStatement);

    auto* parameters = new QSplitter(Qt::Vertical, Pages);
    ProcParamsL = new QTreeWidget(parameters);
    ProcParamsL->setObjectName(QStringLiteral("ProcParamsL"));
    ProcParamsL->setRootIsDecorated(false);
    ProcParamsL->setHeaderLabels({QStringLiteral("Name"), QStringLiteral("Type"), QStringLiteral("Input/Output")});
    ProcParamsL->header()->resizeSection(0, 120);
    ProcParamsL->header()->resizeSection(1, 150);
    ProcParamsL->setContextMenuPolicy(Qt::ActionsContextMenu);
    auto* exportParameters = new QAction(QStringLiteral("Export Metadata..."), ProcParamsL);
    exportParameters->setObjectName(QStringLiteral("acExport"));
    connect(exportParameters, &QAction::triggered, this, [this] {
        shell::HideCodeInsight();
        ExportListRows(*ProcParamsL,
                       ListExportTitle(QStringLiteral("Export parameters list from [%s] - [%s]"), GetObjectName(),
                                       GetDatabase()),
                       this);
    });
    UpdateListExportAction(*exportParameters, *ProcParamsL);
    ProcParamsL->addAction(exportParameters);
    auto* descriptionPanel = new QWidget(parameters);
    auto* descriptionLayout = new QVBoxLayout(descriptionPanel);
    descriptionLayout->setContentsMargins(0, 0, 0, 0);
    ParamDescCaption = new QLabel(QStringLiteral(" Parameter Description"), descriptionPanel);
    ParamDescM = new QPlainTextEdit(descriptionPanel);
    ParamDescM->setObjectName(QStringLiteral("ParamDescM"));
    ParamDescM->setEnabled(false);
    ParamDescM->installEventFilter(this);
    descriptionLayout->addWidget(ParamDescCaption);
    descriptionLayout->addWidget(ParamDescM);
    Pages->addTab(parameters, QStringLiteral("Para&meters"));
    // Starting a running single-shot timer begins its wait again, so a quick series of starts ends
    // in one call of ParametersChange, 500 ms after the last.
    m_changeTimer = new QTimer(this);
    m_changeTimer->setSingleShot(true);
    m_changeTimer->setInterval(500);
    connect(m_changeTimer, &QTimer::timeout, this, &TProcViewForm::ParametersChange);
    connect(ProcParamsL, &QTreeWidget::itemSelectionChanged, this, &TProcViewForm::parameterSelectionChanged);
    // m_settingText is set while code fills a text, which keeps such a fill from marking the
    // description as changed by the user.
    connect(ParamDescM, &QPlainTextEdit::textChanged, this, [this] {
        if (!m_settingText)
            m_paramDescriptionChanged = true;
    });

    PerformanceFm = new sql::TPerformanceFrame(Pages);
    Pages->addTab(PerformanceFm, QStringLiteral("Performance &Analysis"));
    setCentralWidget(Pages);
    // Connected after the last tab was added: the first tab added to an empty QTabWidget already
    // sends currentChanged, and RefreshObject would then run without the remaining pages and the
    // actions that updateActions needs.
    connect(Pages, &QTabWidget::currentChanged, this, [this] {
        shell::HideCodeInsight();
        RefreshObject();
    });
}

// Creates an action with a window-wide shortcut and registers it under its name for action().
// Adding it to the window makes the shortcut work even for an action that is in no menu or
// toolbar. That call has to be qualified, because this method hides the base class's method of the
// same name.
QAction* TProcViewForm::addAction(const QString& name, const QString& text, const QKeySequence& shortcut,
                                  void (TProcViewForm::*handler)())
{
    auto* item = new QAction(text, this);
    item->setObjectName(name);
    item->setShortcut(shortcut);
    item->setShortcutContext(Qt::WindowShortcut);
    connect(item, &QAction::triggered, this, [this, handler] { (this->*handler)(); });
    QMainWindow::addAction(item);
    m_actions.insert(name, item);
    return item;
}

void TProcViewForm::createActions()
{
    QAction* header = addAction(QStringLiteral("ViewHeaderA"), QStringLiteral("View procedure header"), {},
                                &TProcViewForm::ToggleHeaderMode);
    header->setCheckable(true);
    addAction(QStringLiteral("aExecuteProcedure"), QStringLiteral("Execute Procedure"), QKeySequence(Qt::Key_F9),
              &TProcViewForm::aExecuteProcedureExecute);
    // Built by hand because addAction takes a member function and the handler here is a lambda.
    // Its shortcut works through the toolbar it is inserted into below.
    QAction* debug = new QAction(QStringLiteral("Debug Procedure"), this);
    debug->setObjectName(QStringLiteral("aDebug"));
    debug->setShortcut(QKeySequence(Qt::SHIFT | Qt::CTRL | Qt::Key_D));
    connect(debug, &QAction::triggered, this, [this] {
        // The hook is fetched at the click, so one registered after the window was created is used
        // too. It receives the statement from the editor, which may differ from the stored
        // procedure.
        const shell::DebugProcedureHook& hook = shell::debugProcedureHook();
        QStringList lines;
        if (hook && GetSourceText(lines))
            hook(GetDatabase(), GetObjectName(), lines.join(QLatin1Char('\n')));
    });
    m_actions.insert(debug->objectName(), debug);
    addAction(QStringLiteral("SetGrantsA"), QStringLiteral("Autogrants"), {}, &TProcViewForm::SetGrantsAExecute);
    QAction* grants = new QAction(QStringLiteral("Grants"), this);
    grants->setObjectName(QStringLiteral("aGrants"));
    grants->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_G));
    connect(grants, &QAction::triggered, this, [this] {
        shell::objectEditors().openDialog(shell::ObjectDialog::Grants,
                                          {model::ObjectKind::Procedure, GetObjectName(), GetDatabase(), {}});
    });
    m_actions.insert(grants->objectName(), grants);
    addAction(QStringLiteral("aCommitTransaction"), QStringLiteral("Commit Transaction"),
              QKeySequence(Qt::CTRL | Qt::ALT | Qt::Key_C), &TProcViewForm::aCommitTransactionExecute);
    addAction(QStringLiteral("aRollbackTransaction"), QStringLiteral("Rollback Transaction"),
              QKeySequence(Qt::CTRL | Qt::ALT | Qt::Key_R), &TProcViewForm::aRollbackTransactionExecute);
    addAction(QStringLiteral("NewParameterA"), QStringLiteral("&New parameter"), QKeySequence(Qt::Key_Insert),
              &TProcViewForm::NewParameter);
    addAction(QStringLiteral("DeleteParameterA"), QStringLiteral("&Delete parameter"), QKeySequence(Qt::Key_Delete),
              &TProcViewForm::DeleteParameter);
    addAction(QStringLiteral("EditParameterA"), QStringLiteral("&Edit parameter"), QKeySequence(Qt::Key_F2),
              &TProcViewForm::EditParameter);
    // addAction gave these a window-wide shortcut, with which Insert, Delete and F2 would also be
    // caught while the user types in the editor.
    for (const char* name : {"NewParameterA", "DeleteParameterA", "EditParameterA"})
        action(QLatin1String(name))->setShortcutContext(Qt::WidgetShortcut);

    QToolBar* toolbar = ChildToolbar();
    // Positions are looked up step by step. With A and B on the toolbar, inserting the header
    // action gives header, A, B; value(2) is then B, and the result is header, A, execute, debug,
    // B. A position that does not exist gives null, and insertAction then appends.
    QAction* first = toolbar->actions().value(0);
    toolbar->insertAction(first, header);
    QAction* afterCompile = toolbar->actions().value(2);
    for (const char* name : {"aExecuteProcedure", "aDebug"})
        toolbar->insertAction(afterCompile, action(QLatin1String(name)));
    toolbar->addSeparator();
    toolbar->addAction(action(QStringLiteral("SetGrantsA")));
    toolbar->addAction(grants);
    toolbar->addSeparator();
    toolbar->addAction(action(QStringLiteral("aCommitTransaction")));
    toolbar->addAction(action(QStringLiteral("aRollbackTransaction")));
    toolbar->addSeparator();
    toolbar->addAction(addAction(QStringLiteral("aExportData"), QStringLiteral("Export Data"),
                                 QKeySequence(Qt::CTRL | Qt::Key_E), &TProcViewForm::aExportDataExecute));
    toolbar->addAction(addAction(QStringLiteral("aExportAsInsert"), QStringLiteral("Export as Insert"), {},
                                 &TProcViewForm::aExportAsInsertExecute));
    // The Execute button's drop-down.
    auto* runPopup = new QMenu(this);
    runPopup->setObjectName(QStringLiteral("RunPopup"));
    QAction* switchToResults = runPopup->addAction(QStringLiteral("Switch to Results Tab"));
    switchToResults->setObjectName(QStringLiteral("aSwitchToResults"));
    switchToResults->setCheckable(true);
    switchToResults->setChecked(m_switchToResults);
    connect(switchToResults, &QAction::toggled, this, [this](bool on) { m_switchToResults = on; });
    // Registered by name so that LoadFormState can find it and restore its check mark.
    m_actions.insert(switchToResults->objectName(), switchToResults);
    action(QStringLiteral("aExecuteProcedure"))->setMenu(runPopup);
    // The toolbar has a button for the action only once it was inserted, which happened above. In
    // this popup mode a click on the button still triggers the action, and its arrow opens the
    // menu.
    if (auto* button = qobject_cast<QToolButton*>(toolbar->widgetForAction(action(QStringLiteral("aExecuteProcedure")))))
        button->setPopupMode(QToolButton::MenuButtonPopup);
    EditFm->popupMenu()->addSeparator();
    EditFm->popupMenu()->addAction(action(QStringLiteral("aExecuteProcedure")));
    EditFm->popupMenu()->addAction(grants);
}

// Derives the state of the actions afresh from the window's state, so it has to be called after a
// change of database, mode, selection, run or modified flag. Where a hook, dialog or export format
// is not registered, the action is disabled and its tooltip says why.
void TProcViewForm::updateActions()
{
    action(QStringLiteral("ViewHeaderA"))->setChecked(m_state.wholeText);
    QAction* execute = action(QStringLiteral("aExecuteProcedure"));
    // A new procedure is not stored yet but counts as modified, so it is offered for execution
    // too.
    execute->setEnabled(GetDatabase() && !m_running && (Exists() || Modified()));
    QAction* debug = action(QStringLiteral("aDebug"));
    const bool canDebug = bool(shell::debugProcedureHook());
    debug->setEnabled(canDebug && Exists());
    debug->setToolTip(canDebug ? QStringLiteral("Debug Procedure")
                               : QStringLiteral("Debug Procedure: the stored-procedure debugger is not available yet"));
    QAction* grants = action(QStringLiteral("aGrants"));
    const bool hasGrants = shell::objectEditors().hasDialog(shell::ObjectDialog::Grants);
    grants->setEnabled(hasGrants && Exists());
    grants->setToolTip(hasGrants ? QStringLiteral("Grants")
                                 : QStringLiteral("Grants: the grant manager is not available yet"));
    action(QStringLiteral("SetGrantsA"))->setEnabled(Exists() && GetDatabase());
    // Ending the transaction waits until the run is over.
    const bool canEnd = m_transactionActive && !m_running;
    action(QStringLiteral("aCommitTransaction"))->setEnabled(canEnd);
    action(QStringLiteral("aRollbackTransaction"))->setEnabled(canEnd);
    QAction* exportData = action(QStringLiteral("aExportData"));
    const bool formats = !ExportFileFilters().isEmpty();
    exportData->setEnabled(formats && !m_shownResults.columns.isEmpty());
    exportData->setToolTip(formats ? QStringLiteral("Export Data")
                                   : QStringLiteral("Export Data: no export format is available yet"));
    QAction* exportAsInsert = action(QStringLiteral("aExportAsInsert"));
    const bool insertExport = bool(shell::datasetExportDialogs().exportAsInsert);
    exportAsInsert->setEnabled(insertExport && !m_shownResults.columns.isEmpty());
    exportAsInsert->setToolTip(insertExport ? QStringLiteral("Export as Insert")
                                            : QStringLiteral("Export as Insert: the INSERT export is not available yet"));
    const shell::TExplObject node = RecordOf(ObjectExplorer()->currentItem());
    const QTreeWidgetItem* current = ObjectExplorer()->currentItem();
    // The root has no parent and a parameter has a grandparent, so a node with a parent but no
    // grandparent is the Input or Output group. A new parameter can start from a group or from a
    // parameter, while deleting and editing need a parameter. With the whole statement in the
    // editor the three are off, as the header is then edited as text.
    const bool groupNode = current && current->parent() && !current->parent()->parent();
    action(QStringLiteral("NewParameterA"))->setEnabled(!m_state.wholeText && (node.kind == ParameterImage || groupNode));
    action(QStringLiteral("DeleteParameterA"))->setEnabled(!m_state.wholeText && node.kind == ParameterImage);
    action(QStringLiteral("EditParameterA"))->setEnabled(!m_state.wholeText && node.kind == ParameterImage);
}

// The tab of the Operations page depends on the dialect, so it is set again for the new database.
void TProcViewForm::SetDatabase(model::TjxDatabase* database)
{
    TjxChildWithExplorer::SetDatabase(database);
    EditFm->SetDatabase(database);
    showOperationsPage();
    updateActions();
}

void TProcViewForm::SetModified(bool modified)
{
    ObjectSourceWindow::SetModified(modified);
    updateActions();
}

QString TProcViewForm::formatName(const QString& name) const
{
    model::TjxDatabase* database = GetDatabase();
    return database ? model::FormatName(name, database->identifierOptions()) : model::FormatName(name, 3);
}

// The returned function holds a pointer to this window and must not outlive it; the calls here
// hand it to statementText for immediate use.
NameFormatter TProcViewForm::formatter() const
{
    return [this](const QString& name) { return formatName(name); };
}

// Fills of the editor go through here, so that handlers testing m_settingText can tell them from
// typing.
void TProcViewForm::setEditorText(const QString& text)
{
    m_settingText = true;
    EditFm->SetText(text);
    m_settingText = false;
}

// Gives a full statement in both view modes. When no header can be written for the name, the
// editor text is returned as it stands, and the result is true in that case as well.
bool TProcViewForm::GetSourceText(QStringList& lines) const
{
    try {
        lines = m_state.statementText(EditFm->GetText(), formatter()).split(QLatin1Char('\n'));
    } catch (const model::MetadataError&) {
        lines = EditFm->GetText().split(QLatin1Char('\n'));
    }
    return true;
}

// Starts from a template: the full statement or just the body, depending on the view mode. The
// modified flag set at the end also protects the template, because LoadProcedureText leaves
// modified text alone.
void TProcViewForm::OpenNew(const QString& name, model::TjxDatabase* database)
{
    TjxChildWithExplorer::OpenNew(name, database);
    m_state.name = name;
    m_state.exists = false;
    m_state.inputs.clear();
    m_state.outputs.clear();
    m_state.knownInputCount = 0;
    const model::Options& options = model::GlobalOptions();
    setEditorText(EditorLineBreaks(m_state.wholeText ? options.NewProcedureText : options.NewProcedureBody));
    // Has to follow the clearing of the parameter lists, since it counts the header lines that
    // belong to them; error lines are converted with this number.
    m_state.headerLineCount = m_state.currentHeaderLineCount();
    SetModified(true);
    RefreshExplorer();
}

// Takes a full statement in either view mode. In body mode the header is parsed into m_state and
// the body goes to the editor; if the header cannot be parsed, the whole statement goes to the
// editor instead.
void TProcViewForm::TakeProcedureText(const QString& text)
{
    const QString statement = EditorLineBreaks(text);
    const auto header = m_state.wholeText ? std::nullopt : ParseProcedureHeader(statement);
    if (!header) {
        setEditorText(statement);
    } else {
        m_state.inputs = header->inputs;
        m_state.outputs = header->outputs;
        m_state.headerLineCount = m_state.currentHeaderLineCount();
        const QString name = ProcedureNameOf(statement);
        // If no name can be read from the statement, the current one stays.
        if (!name.isEmpty()) {
            m_state.name = name;
            SetObjectName(name);
        }
        setEditorText(header->body);
    }
    SetModified(true);
    RefreshExplorer();
}

// Moves a definition read from the server into the window. The input values and records are
// brought up to date before the text is tested, so a procedure whose source is not available gets
// them too; the editor then keeps its text.
void TProcViewForm::applyDefinition(const ProcedureDefinition& definition)
{
    const std::optional<QString> text = m_state.takeDefinition(definition);
    UpdateInputValues(m_inputValues, definition.inputs);
    m_inputRecords = definition.inputs;
    if (!text) {
        kito::ShowInfoMsg(QStringLiteral("Procedure source code is not available."));
        return;
    }
    setEditorText(*text);
}

void TProcViewForm::LoadProcedureText()
{
    model::TjxDatabase* database = GetDatabase();
    // RefreshObject calls this each time the Edit page comes to the front, so modified text has to
    // be left alone here or a change of page would discard the user's work. An object that is not
    // stored yet has nothing to read.
    if (!Exists() || GetObjectName().isEmpty() || Modified() || !database || !database->IsConnected())
        return;
    m_state.name = GetObjectName();
    m_state.exists = true;
    // Filling the editor loses the caret, so its place is remembered here and restored after the
    // load.
    const QPoint caret = EditFm->GetCaretPos();
    QString error;
    std::optional<ProcedureDefinition> definition;
    // Noted before the read: a change committed between the two steps then shows up as a
    // difference when compiling, whereas noting afterwards would let it pass unseen.
    NoteLoadedDefinition(model::ObjectKind::Procedure);
    // A failed read can come back as an empty result with a text in error or as an exception; both
    // lead to the same message below.
    try {
        definition = ReadProcedureDefinition(*database->connection().mainAttachment(), GetObjectName(), &error);
    } catch (const std::exception& failure) {
        error = QString::fromUtf8(failure.what());
    }
    if (!definition) {
        showMessage(QStringLiteral("The procedure could not be read: ") + error);
        return;
    }
    applyDefinition(*definition);
    EditFm->EditM->setCursorPosition(std::max(caret.y() - 1, 0), std::max(caret.x() - 1, 0));
    RefreshExplorer();
    // Comes after the editor was filled, so that the text just loaded counts as unmodified.
    SetModified(false);
}

void TProcViewForm::ToggleHeaderMode()
{
    // A modified text is not loaded again, so after a switch the editor would still hold, say, a
    // body while m_state takes it for a whole statement.
    if (Modified()) {
        kito::ShowInfoMsg(QStringLiteral("Can not alter view mode because object is changed. Please, compile it and "
                                         "try again!"));
        // The click has already flipped the check mark; this sets it back to the mode still in
        // force.
        updateActions();
        return;
    }
    m_state.wholeText = !m_state.wholeText;
    updateActions();
    RefreshObject();
    RefreshExplorer();
}

void TProcViewForm::FormShow()
{
    TjxChildWithExplorer::FormShow();
    // The pane opens with a failure, not before.
    if (ErrorM()->toPlainText().isEmpty())
        ErrorWindow()->hide();
    // The tab is shown once the results model has columns.
    Pages->setTabVisible(ResultsPage, m_results->columnCount() > 0);
    showOperationsPage();
    if (Pages->currentIndex() == EditPage)
        EditFm->EditM->setFocus();
}

void TProcViewForm::FillOperations()
{
    model::TjxDatabase* database = GetDatabase();
    if (!database)
        return;
    // The parser reads the statement whole: a body alone does not declare the parameters its
    // statements use. The body closes the statement, so the header's length is the difference.
    const QString body = EditFm->GetText();
    QString statement = body;
    try {
        statement = m_state.statementText(body, formatter());
    } catch (const model::MetadataError&) {
        // No header can be written for the name (none yet while a restored window loads, or one
        // a dialect 1 database cannot read): the body is listed alone.
    }
    // The last argument is the length of the header in front of the body: a statement of 140
    // characters with a body of 100 gives 40. When the body is listed alone, both sizes are equal
    // and it is 0.
    Operations->Fill(statement, database->connection().SQLDialect(), int(statement.size() - body.size()));
}

// Dialects below 3 show the page; dialect 3 or a missing database hides it.
void TProcViewForm::showOperationsPage()
{
    model::TjxDatabase* database = GetDatabase();
    Pages->setTabVisible(OperationsPage, database && database->connection().SQLDialect() < 3);
}

// Selects a statement given by its character offsets in the editor text. Each offset becomes a
// line and a column, and the byte length of the text before the column is added to the line's
// start. In a line that starts at byte 100 with é = and a space, column 4 lies at 105, because é
// takes two bytes.
void TProcViewForm::selectStatement(int start, int length)
{
    const QString text = EditFm->GetText();
    // Scintilla counts bytes of UTF-8.
    const auto position = [&](int offset) {
        const auto [line, column] = ProcedureOperationsPage::LineAndColumn(text, offset);
        const QString lineText = text.section(QLatin1Char('\n'), line, line);
        return EditFm->EditM->SendScintilla(QsciScintillaBase::SCI_POSITIONFROMLINE, line)
               + lineText.left(column).toUtf8().size();
    };
    const long from = position(start);
    const long to = position(start + length);
    // The page is switched before the selection is set, because the switch runs RefreshObject,
    // which may load the text again and move the caret.
    Pages->setCurrentIndex(EditPage);
    EditFm->EditM->SendScintilla(QsciScintillaBase::SCI_SETSEL, from, to);
    EditFm->EditM->setFocus();
}

// Asks about an open transaction first; a no keeps the window open and skips the base class's own
// query. CloseSilently suppresses the question, not the base call.
bool TProcViewForm::FormCloseQuery()
{
    if (m_transactionActive && !CloseSilently
        && !kito::AskYesNo(QStringLiteral("The procedure's run is not committed. Close and roll it back?")))
        return false;
    return TjxChildWithExplorer::FormCloseQuery();
}

void TProcViewForm::RefreshObject()
{
    TjxChildWithExplorer::RefreshObject();
    // The frame is given up at each refresh and its state put into the block. If its page is in
    // front, it is built again from that block below, so it reads the dependencies afresh and
    // keeps its settings.
    FreeDependenceFrameToBlock(DependenciesFm, m_stateBlocks[ProcedureDependenciesBlock]);
    switch (Pages->currentIndex()) {
    case EditPage: LoadProcedureText(); break;
    case DescriptionPage: LoadDescription(); break;
    case DependenciesPage:
        if (GetDatabase())
            CreateDependenceFrameFromBlock(DependenciesFm, DependenciesP, m_stateBlocks.value(ProcedureDependenciesBlock),
                                           DependenceMode::Both, model::TjxDependencyKind::Procedure,
                                           Exists() ? GetObjectName() : QString(), GetDatabase());
        break;
    case OperationsPage: FillOperations(); break;
    case ParametersPage: FillParameterList(); break;
    default: break;
    }
    updateActions();
}

void TProcViewForm::showMessage(const QString& text)
{
    ErrorWindow()->show();
    ErrorM()->setPlainText(text);
}

void TProcViewForm::hideMessages()
{
    ShowErrorPicture(*ErrorWindow(), false);
    ErrorM()->clear();
    ErrorWindow()->hide();
}

// A line below 1 has no place in the editor and marks nothing; a column below 1 is raised to 1.
void TProcViewForm::markErrorLine(int editorLine, int column)
{
    if (editorLine > 0)
        EditFm->EditM->SetErrorLine(editorLine, std::max(column, 1));
}

// Handles an error in the header while the editor shows the body alone. Such an error has no line
// in the editor, so its message is rewritten to name the place and the parameter concerned is
// selected in the tree. With no hidden header lines the reported line can be marked directly, and
// the step is left as it is.
void TProcViewForm::compileErrorHook(model::TCompileStatement& step)
{
    if (step.ObjectType != 3 || m_state.headerLineCount == 0)
        return;
    const auto place = HeaderErrorOf(step.ErrorLine, m_state.name, m_state.inputs, m_state.outputs);
    if (!place)
        return;
    step.ErrorMessage = HeaderErrorText(*place, step.ErrorMessage);
    selectParameterNode(place->group, place->index);
}

// Inputs are group 0 and outputs group 1, as BuildExplorer creates them. An error in the header
// outside the parameters has no node, and an index beyond the children selects nothing.
void TProcViewForm::selectParameterNode(HeaderErrorPlace::Group group, int index)
{
    if (group == HeaderErrorPlace::Group::Header)
        return;
    QTreeWidgetItem* groupNode = GetGroupNode(group == HeaderErrorPlace::Group::Input ? 0 : 1);
    if (groupNode && index >= 0 && index < groupNode->childCount())
        ObjectExplorer()->setCurrentItem(groupNode->child(index));
}

// Builds the full statement, checks it, chooses between create and alter, adds the description and
// grants, and runs it all as one sequence. A false result leaves the modified flag and
// knownInputCount untouched, so the next attempt compares with the same stored state.
bool TProcViewForm::Compile()
{
    model::TjxDatabase* database = GetDatabase();
    if (!database || !database->IsConnected())
        return false;
    ErrorM()->clear();
    ShowErrorPicture(*ErrorWindow(), false);
    EditFm->EditM->ClearErrorLine();
    const QString editorText = EditFm->GetText();
    QString statement;
    try {
        statement = m_state.statementText(editorText, formatter());
    } catch (const model::MetadataError& error) {
        showMessage(QString::fromUtf8(error.what()));
        return false;
    }
    // Compared further down with knownInputCount, the number of inputs at the last load or
    // compile.
    const int currentInputs = m_state.currentInputCount(editorText);
    model::TPrecompilerError precompileError;
    QString precompiled;
    // A failed check is not final: its message and line are shown, and the user may still send the
    // statement to the server.
    if (!model::PrecompileProcedure(statement, database->connection().SQLDialect(), &model::SharedPsqlBodyChecker(),
                                    precompileError, precompiled)) {
        showMessage(precompileError.message);
        markErrorLine(EditorErrorLine(precompileError.line, m_state.headerLineCount), precompileError.column);
        if (!kito::AskYesNo(QStringLiteral("Precompile error. Continue anyway?")))
            return false;
    }
    // The name is taken from the statement, because the user can change it there when the editor
    // shows the whole text.
    const QString parsedName = ProcedureNameOf(statement);
    if (parsedName.isEmpty()) {
        showMessage(QStringLiteral("The procedure's name cannot be read: the text must begin with CREATE PROCEDURE "
                                   "and the name."));
        return false;
    }
    bool exists = Exists();
    QString name = exists ? GetObjectName() : parsedName;
    // ALTER PROCEDURE cannot rename, so another name leads to a second procedure; the one stored
    // under the old name stays in the database.
    if (exists && parsedName != GetObjectName()) {
        if (!kito::AskYesNo(QStringLiteral("Procedure name was changed!\nCreate new procedure ") + parsedName
                            + QStringLiteral("?")))
            return false;
        exists = false;
        name = parsedName;
    }
    const model::Options& options = model::GlobalOptions();
    model::TCompileSequence sequence = shell::MakeDatabaseSequence(*database);
    QString caption;
    const int dialect = database->identifierOptions().dialect;
    bool recompile = false;
    QList<Dependant> dependants;
    if (exists) {
        sequence.AddAlterProcedure(name, CreateToAlter(statement));
        caption = QStringLiteral("Altering procedure ") + model::CaptionName(name, dialect);
        // Callers pass a fixed number of inputs, so a changed count affects them, and the user is
        // asked before anything runs. Going from 2 inputs to 3 triggers the warning if there are
        // dependants; a changed type with the same count does not.
        if (currentInputs != m_state.knownInputCount) {
            QString error;
            dependants = ReadProcedureDependants(*database->connection().mainAttachment(), name, &error);
            if (!dependants.isEmpty()) {
                if (!ShowParamsWarning(name, dependants, this))
                    return false;
                recompile = model::GlobalOptions().RecompileDependencies;
            }
        }
    } else {
        sequence.AddCreateProcedure(name, statement);
        caption = QStringLiteral("Creating procedure ") + model::CaptionName(name, dialect);
    }
    ExpectLoadedDefinition(sequence, model::ObjectKind::Procedure, name);
    // An unsaved description travels in the same sequence, behind the create step, as it needs an
    // existing procedure. It has an expectation of its own because LoadDescription notes it
    // separately from the source.
    if (!DescriptionSaved()) {
        sequence.AddDescription(name, m_parts.kind(), m_parts.descriptionLines());
        ExpectLoadedDefinition(sequence, model::ObjectKind::Procedure, name, model::DefinitionPart::Description);
    }
    if (options.AutoGrant)
        m_parts.addAutoGrants(sequence, name, statement, *database);
    const QString oldName = m_state.name;
    // The new name has to be in place during the run, since compileErrorHook uses it to find
    // errors in the header. It is put back below if the run fails.
    m_state.name = name;
    const bool ran = shell::RunDatabaseSequence(sequence, caption, *database, this,
                                                [this](model::TCompileStatement& step) { compileErrorHook(step); });
    const int failed = sequence.FirstErrorIndex();
    // Success takes both a completed run and no failed step. A run that did not go through without
    // a failed step returns false and shows no error.
    if (ran && failed < 0) {
        m_state.knownInputCount = currentInputs;
        afterSuccessfulCompile(name, !exists, recompile, dependants);
        return true;
    }
    m_state.name = oldName;
    if (failed >= 0) {
        const model::TCompileStatement& step = sequence[failed];
        // For an error in a hidden header this is the text compileErrorHook has already rewritten.
        showMessage(step.ErrorMessage);
        ShowErrorPicture(*ErrorWindow(), true);
        // Holds until updateActions next runs and works out the state again.
        action(QStringLiteral("aExecuteProcedure"))->setEnabled(false);
        if (step.ErrorLine > 0 && step.ErrorColumn > 0)
            markErrorLine(EditorErrorLine(step.ErrorLine, m_state.headerLineCount), step.ErrorColumn);
        shell::PlaySoundEvent(QStringLiteral("error"));
    }
    return false;
}

void TProcViewForm::afterSuccessfulCompile(const QString& name, bool created, bool recompile,
                                           const QList<Dependant>& dependants)
{
    // The messages are hidden first, so that an error from recompiling the dependants further down
    // stays visible.
    hideMessages();
    shell::ExplorerService* explorer = shell::explorerService();
    // Name and existence have to be set before the reload at the end, because LoadProcedureText
    // reads by GetObjectName() and returns at once if Exists() is false.
    if (created) {
        SetObjectName(name);
        setExists(true);
        m_state.exists = true;
        if (explorer) {
            explorer->reloadGroup(GetDatabase(), ProcedureImage);
            explorer->addRecent(GetDatabase(), name, GetWindowKind());
        }
    }
    // Must come before LoadProcedureText, which does not touch modified text.
    SetModified(false);
    SetDescriptionSaved(true);
    shell::PlaySoundEvent(QStringLiteral("success"));
    if (recompile)
        recompileDependants(dependants);
    if (explorer)
        explorer->notifyObjectChanged(name, 3, 15);
    // The server's own text and parameter records come back, and with them the input values.
    LoadProcedureText();
    updateActions();
}

// Sends the dependants' own source again as ALTER statements, so that the server compiles them
// against the new parameters. The sequence runs after the loop, so if one source cannot be read,
// none of them is recompiled.
void TProcViewForm::recompileDependants(const QList<Dependant>& dependants)
{
    model::TjxDatabase* database = GetDatabase();
    model::TCompileSequence sequence = shell::MakeDatabaseSequence(*database);
    try {
        for (const Dependant& dependant : dependants) {
            // A new extractor for each dependant keeps its lists down to this one name.
            model::TpFIBExtract extract;
            extract.SetDatabase(database->connection().mainAttachment());
            extract.Options = model::TExtractOption::eopSingleObject;
            (dependant.trigger ? extract.Triggers() : extract.Procedures()) << dependant.name;
            QStringList lines;
            extract.ExtractToStrings(lines);
            const QString text = DependantAlterText(EditorLineBreaks(lines.join(QLatin1Char('\n'))).trimmed(), dependant.trigger);
            if (dependant.trigger)
                sequence.AddAlterTrigger(dependant.name, text);
            else
                sequence.AddAlterProcedure(dependant.name, text);
        }
    } catch (const std::exception& failure) {
        showMessage(QStringLiteral("The dependants could not be read: ") + QString::fromUtf8(failure.what()));
        return;
    }
    shell::RunDatabaseSequence(sequence, QStringLiteral("Recompiling dependencies"), *database, this);
}

bool TProcViewForm::SaveDescription()
{
    return m_parts.saveDescription(QStringLiteral("Unable to save documentation for\na non-existing stored procedure!"));
}

void TProcViewForm::LoadDescription()
{
    if (!m_parts.descriptionToLoad() || !GetDatabase()->catalogueSession())
        return;
    model::TjxDatabase* database = GetDatabase();
    QString text;
    // Noted before the read, for the same reason as the source, and under the description part
    // that Compile expects.
    NoteLoadedDefinition(model::ObjectKind::Procedure, model::DefinitionPart::Description);
    // If no row comes back, the text stays empty and an empty description is shown.
    database->catalogueSession()->readOne(
        QStringLiteral("select RDB$DESCRIPTION from RDB$PROCEDURES where RDB$PROCEDURE_NAME = ?"), {GetObjectName()},
        [&text](const model::CatalogueRow& row) { text = row.blobText(0); });
    m_parts.showDescription(text);
}

// Builds the fixed part of the tree. Input has to stay group 0 and Output group 1, because
// RefreshExplorerNode and selectParameterNode address them by these numbers.
void TProcViewForm::BuildExplorer()
{
    TjxChildWithExplorer::BuildExplorer();
    ObjectExplorer()->clear();
    QTreeWidgetItem* root = AddNode(nullptr, {GetObjectName(), {}, ProcedureImage, 0});
    AddNode(root, {QStringLiteral("Input"), {}, GroupImage, 0});
    AddNode(root, {QStringLiteral("Output"), {}, GroupImage, 1});
}

// Refreshes the whole tree whichever node is passed, because the parameter nodes are rebuilt from
// m_state.
void TProcViewForm::RefreshExplorerNode(QTreeWidgetItem*)
{
    QTreeWidgetItem* root = GetRootNode();
    if (!root)
        return;
    // Keeps itemChanged and currentItemChanged from reaching the window's handlers while nodes are
    // deleted and created.
    const QSignalBlocker blocker(ObjectExplorer());
    root->setText(0, GetObjectName());
    const ProcedureParameters* lists[] = {&m_state.inputs, &m_state.outputs};
    for (int group = 0; group < 2; ++group) {
        QTreeWidgetItem* groupNode = GetGroupNode(group);
        // takeChildren hands the nodes over to the caller, so they have to be deleted here.
        qDeleteAll(groupNode->takeChildren());
        for (const ProcedureParameter& parameter : *lists[group]) {
            QTreeWidgetItem* node = AddNode(groupNode, {parameter.name, {}, ParameterImage, 0});
            // The record keeps the plain name while the node shows the formatted name and the
            // type: ID with type INTEGER reads ID INTEGER.
            node->setText(0, formatName(parameter.name) + QLatin1Char(' ') + parameter.type);
            // Without this flag Qt would not open an editor on the node.
            node->setFlags(node->flags() | Qt::ItemIsEditable);
        }
    }
    root->setExpanded(true);
    for (int group = 0; group < 2; ++group)
        GetGroupNode(group)->setExpanded(true);
}

namespace {
// These numbers are written into saved window states; changing one would make states saved earlier
// lose that item.
constexpr quint16 SwitchToResultsTag = 48130, WholeTextTag = 48140;
const QList<quint16> ProcedureBlockTags{48100, 48110, 48120};
} // namespace

void TProcViewForm::SaveFormState(model::TaggedStream& stream)
{
    WriteEditorState(stream, Pages->currentIndex(),
                     {{SwitchToResultsTag, m_switchToResults}, {WholeTextTag, m_state.wholeText}},
                     BlocksInOrder(ProcedureBlockTags, m_stateBlocks));
}

// Restores a saved state. A flag missing from it keeps its present value, and an empty state
// changes nothing.
void TProcViewForm::LoadFormState(const QByteArray& state)
{
    if (state.isEmpty())
        return;
    const EditorStateItems items = ReadEditorState(state, {SwitchToResultsTag, WholeTextTag}, ProcedureBlockTags);
    m_stateBlocks.insert(items.blocks);
    m_switchToResults = items.flags.value(SwitchToResultsTag, m_switchToResults);
    action(QStringLiteral("aSwitchToResults"))->setChecked(m_switchToResults);
    const bool wholeText = items.flags.value(WholeTextTag, m_state.wholeText);
    if (wholeText != m_state.wholeText) {
        // Edited text stays in the mode it was written in; a stored procedure's text is shown
        // again in the saved mode.
        if (!Modified()) {
            m_state.wholeText = wholeText;
            // If the procedure has not been loaded yet, setting the mode is enough: the first load
            // then fills the editor in that mode.
            if (m_state.exists && GetDatabase())
                LoadProcedureText();
            RefreshExplorer();
            updateActions();
        }
    }
    // The page comes last, because switching to it runs RefreshObject, which should already find
    // the restored mode and blocks. The option puts the Edit page in place of the saved one;
    // without a saved page the current one stays.
    if (items.activePage)
        ActivateSavedPage(Pages, model::GlobalOptions().ProcedureOpensEditTab ? int(EditPage) : *items.activePage);
}

} // namespace editors

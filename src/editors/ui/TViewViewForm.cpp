/*
 * Edits one view in a tabbed window: its SQL text beside pages for fields, dependencies, triggers,
 * data and description. Turning to a tab runs RefreshObject, which frees the frames of the page
 * left behind, keeps their state as blocks in m_stateBlocks and builds the new page from its own
 * block. Compile makes a create or alter step from the text, adds the description and autogrants
 * to the same sequence, and on success updates what the window says it holds. m_data stands for
 * the data page and its transaction, so leaving that tab and closing the window go through it
 * first. The functions at the end find or open windows and register the editor with the shell.
 */
#include "TViewViewForm.h"

#include "TViewTriggerForm.h"
#include "ObjectTextPages.h"
#include "TDependenceFrame.h"
#include "TFieldsFrame.h"
#include "TTriggersFrame.h"
#include "editors/EditorWindowState.h"
#include "editors/TriggerText.h"
#include "kito/ui/MessageBoxes.h"
#include "model/CatalogueSession.h"
#include "model/ColumnReader.h"
#include "model/NameFormat.h"
#include "model/ObjectCodes.h"
#include "model/Options.h"
#include "model/Quoting.h"
#include "model/TCompileSequence.h"
#include "model/TjxDatabase.h"
#include "model/TjxFieldsList.h"
#include "model/TjxObjectsList.h"
#include "model/TpFIBExtract.h"
#include "shell/DataPage.h"
#include "model/TriggerReader.h"
#include "shell/ExplorerService.h"
#include "shell/MessageFile.h"
#include "shell/ObjectEditorRegistry.h"
#include "shell/ViewHooks.h"
#include "shell/ui/DatabaseSequence.h"
#include "shell/ui/ShellWindowServices.h"
#include "shell/ui/WaitCursor.h"
#include "sql/ui/TEditFrame.h"
#include "sql/ui/TSQLMemo.h"

#include <QAction>
#include <QDockWidget>
#include <QMenu>
#include <QPlainTextEdit>
#include <QStatusBar>
#include <QTabWidget>
#include <QTimer>
#include <QToolBar>
#include <QTreeWidget>

namespace editors {

namespace {
// Tags of the state blocks, one for each page that keeps a layout. They are the keys of
// m_stateBlocks and are written into the saved window state, so changing a number would orphan the
// blocks saved under it.
constexpr quint16 ViewFieldsTag = 47600;
constexpr quint16 ViewDependenciesTag = 47610;
constexpr quint16 ViewTriggersTag = 47620;
constexpr quint16 ViewDataLayoutTag = 47630;
}

namespace {

constexpr int ViewImage = 2;

QString notAvailable(const QString& command, const QString& what)
{
    return command + QStringLiteral(": ") + what + QStringLiteral(" is not available yet");
}

} // namespace

// createPages must come before createActions and the status bar lines, since it creates EditFm and
// the page panels that they use.
TViewViewForm::TViewViewForm(QWidget* parent) : ObjectSourceWindow(model::ObjectKind::View, parent)
{
    // A view's rows are shown, not edited.
    m_data.setReadOnly(true);
    setObjectName(QStringLiteral("ViewViewForm"));
    setWindowTitle(QStringLiteral("View"));
    createPages();
    createActions();
    EditFm->setStatusBar(statusBar());
    EditFm->ShowModifiedInStatus = true;
    ErrorWindow()->hide();
}

// Frees the frames through their own functions while the window's members still exist, instead of
// leaving them to Qt's deletion of child widgets, which runs after those members are gone.
TViewViewForm::~TViewViewForm()
{
    freeFrames();
}

// Closes whichever page frame is open and stores its state under that page's tag, from where
// RefreshObject hands it to the next frame of the same kind. This is how a grid's layout outlives
// a change of tab although the frame does not.
void TViewViewForm::freeFrames()
{
    FreeDependenceFrameToBlock(DependenciesFm, m_stateBlocks[ViewDependenciesTag]);
    if (FieldsFm) {
        model::TaggedStream state;
        FreeFieldsFrame(FieldsFm, &state);
        m_stateBlocks[ViewFieldsTag] = state.data();
    }
    if (TriggersFm) {
        model::TaggedStream state;
        FreeTriggersFrame(TriggersFm, &state);
        m_stateBlocks[ViewTriggersTag] = state.data();
    }
}

// The tabs are added in the order of the page constants, because RefreshObject and
// LocalizeControls use those constants as tab indexes. The panels stay empty until their tab is
// shown. The signal is connected after the last tab, so building the pages does not start a
// refresh.
void TViewViewForm::createPages()
{
    Pages = new QTabWidget(this);
    Pages->setObjectName(QStringLiteral("Pages"));
    createEditFrame(Pages);
    Pages->addTab(EditFm, QStringLiteral("&SQL"));
    FieldsP = CreatePagePanel(Pages, QStringLiteral("FieldsP"));
    Pages->addTab(FieldsP, QStringLiteral("&Fields"));
    DependenciesP = CreatePagePanel(Pages, QStringLiteral("DependenciesP"));
    Pages->addTab(DependenciesP, QStringLiteral("De&pendencies"));
    TriggersP = CreatePagePanel(Pages, QStringLiteral("TriggersP"));
    Pages->addTab(TriggersP, QStringLiteral("T&riggers"));
    DataP = CreatePagePanel(Pages, QStringLiteral("DataP"));
    Pages->addTab(DataP, QStringLiteral("D&ata"));
    m_parts.addDescriptionPage(*Pages);
    setCentralWidget(Pages);
    connect(Pages, &QTabWidget::currentChanged, this, [this](int index) {
        // Leaving the data page with an open transaction asks first; Cancel stays on it.
        if (m_data.page() && index != DataPage && !m_data.mayTurnTabs(Pages, DataPage, index))
            return;
        RefreshObject();
    });
}

void TViewViewForm::createActions()
{
    QToolBar* toolbar = ChildToolbar();
    toolbar->addSeparator();
    // Puts an action on the toolbar and also on the window, so its shortcut works there. The
    // object name is more than a label: action() finds the action by it later.
    const auto add = [this, toolbar](const QString& name, const QString& text, const QKeySequence& shortcut) {
        auto* action = new QAction(text, this);
        action->setObjectName(name);
        action->setShortcut(shortcut);
        action->setToolTip(text);
        addAction(action);
        toolbar->addAction(action);
        return action;
    };
    QAction* grants = add(QStringLiteral("aGrants"), QStringLiteral("Grants"), QKeySequence(Qt::CTRL | Qt::Key_G));
    connect(grants, &QAction::triggered, this, [this] {
        if (Exists() && shell::objectEditors().hasDialog(shell::ObjectDialog::Grants))
            shell::objectEditors().openDialog(shell::ObjectDialog::Grants,
                                              {model::ObjectKind::View, GetObjectName(), GetDatabase(), {}});
    });
    QAction* autoGrants = add(QStringLiteral("SetGrantsA"), QStringLiteral("Autogrants"), {});
    connect(autoGrants, &QAction::triggered, this, &TViewViewForm::AutoGrantsExecute);
    // The data page's transaction is ended here, and its rows exported.
    toolbar->addSeparator();
    // Handed to the commit and rollback calls, so that their errors appear in this window's
    // message area like those of a compile.
    const auto showError = [this](const QString& message) { ShowEditorMessage(*this, message); };
    QAction* commit = add(QStringLiteral("aCommitTransaction"), QStringLiteral("Commit Transaction"),
                          QKeySequence(Qt::CTRL | Qt::ALT | Qt::Key_C));
    connect(commit, &QAction::triggered, this,
            [this, showError] { m_data.commit(DataP, GetDatabase(), GetObjectName(), showError); });
    QAction* rollback = add(QStringLiteral("aRollbackTransaction"), QStringLiteral("Rollback Transaction"),
                            QKeySequence(Qt::CTRL | Qt::ALT | Qt::Key_R));
    connect(rollback, &QAction::triggered, this,
            [this, showError] { m_data.rollback(DataP, GetDatabase(), GetObjectName(), showError); });
    QAction* blob = add(QStringLiteral("aBlobEditor"), QStringLiteral("Blob Editor"), {});
    blob->setStatusTip(QStringLiteral("Select a row with a BLOB field on the Data page"));
    connect(blob, &QAction::triggered, this, [this] { m_data.editBlob(); });
    // The view's rows go to the export dialogs while its data page shows them.
    QAction* exportAsInsert = add(QStringLiteral("aExportAsInsert"), QStringLiteral("Export Data As Insert"),
                                  QKeySequence(Qt::CTRL | Qt::Key_E));
    connect(exportAsInsert, &QAction::triggered, this, [this] {
        // The page pointer is null while the data page is not open, and an open page may still
        // have nothing to export, so both are tested at the moment of the click. The state of the
        // action can lag behind by up to one timer tick.
        if (shell::DataPage* page = m_data.page(); page && page->canExport())
            page->exportAsInsert();
    });
    QAction* exportData = add(QStringLiteral("aExportData"), QStringLiteral("Export Data"), {});
    connect(exportData, &QAction::triggered, this, [this] {
        if (shell::DataPage* page = m_data.page(); page && page->canExport())
            page->exportData();
    });
    // Brings the transaction, blob and export actions in line with the data page. It copies the
    // action pointers, which stay valid as long as the window that owns them, and the timer below
    // belongs to the same window.
    const auto updateActions = [this, commit, rollback, blob, exportAsInsert, exportData] {
        commit->setEnabled(m_data.inTransaction());
        rollback->setEnabled(m_data.inTransaction());
        blob->setEnabled(m_data.canEditBlob());
        const bool exportable = m_data.page() && m_data.page()->canExport();
        for (QAction* action : {exportAsInsert, exportData}) {
            action->setEnabled(exportable);
            action->setStatusTip(exportable ? QString() : QStringLiteral("Open the Data page first"));
        }
    };
    // The state of the transaction is polled, every 250 ms or four times a second, so a button
    // follows a change on the data page with a quarter of a second's delay at most while the event
    // loop runs.
    auto* transactionState = new QTimer(this);
    transactionState->setInterval(250);
    connect(transactionState, &QTimer::timeout, this, updateActions);
    transactionState->start();
    updateActions();
    auto* compile = new QAction(QStringLiteral("Compile"), this);
    compile->setObjectName(QStringLiteral("CompileViewA"));
    connect(compile, &QAction::triggered, this, [this] { ObjectCompileAExecute(); });
    EditFm->popupMenu()->addSeparator();
    EditFm->popupMenu()->addAction(compile);
    auto* grantsMenu = EditFm->popupMenu()->addMenu(QStringLiteral("&Grants"));
    grantsMenu->addAction(QStringLiteral("On &Column"))->setEnabled(false);
    grantsMenu->addAction(QStringLiteral("On &View"))->setEnabled(false);
    // Dialogs can be registered after this window was opened; the signal lets the Grants action
    // become available then, without reopening the window.
    connect(&shell::objectEditors(), &shell::ObjectEditorRegistry::changed, this, &TViewViewForm::updateActions);
    updateActions();
}

// Sets the actions that depend on the view itself: both need a view that exists on the server, and
// Grants also needs a registered dialog. The actions are looked up by name and used without a null
// test, so createActions must have run and the names must match.
void TViewViewForm::updateActions()
{
    QAction* grants = action(QStringLiteral("aGrants"));
    const bool hasGrants = shell::objectEditors().hasDialog(shell::ObjectDialog::Grants);
    grants->setEnabled(hasGrants && Exists());
    grants->setToolTip(hasGrants ? QStringLiteral("Grants")
                                 : notAvailable(QStringLiteral("Grants"), QStringLiteral("the grant manager")));
    action(QStringLiteral("SetGrantsA"))->setEnabled(Exists());
}

QAction* TViewViewForm::action(const QString& name) const
{
    return findChild<QAction*>(name);
}

// Each pair joins a page to the number of its text in the message file. The present caption is
// passed along as the fallback text.
void TViewViewForm::LocalizeControls()
{
    TjxChildWithError::LocalizeControls();
    const std::pair<int, int> pages[] = {{FieldsPage, 300}, {DependenciesPage, 303}, {TriggersPage, 304},
                                         {DataPage, 305},     {DescriptionPage, 306}, {SQLPage, 308}};
    for (const auto& [page, number] : pages)
        Pages->setTabText(page, shell::LocalizedText(Pages, QByteArray::number(page).constData(), number,
                                                     Pages->tabText(page)));
    // The tooltip is translated while the action is enabled; a disabled one may be carrying the
    // notice that the grant manager is missing, and that must not be replaced by the plain
    // caption.
    if (QAction* grants = action(QStringLiteral("aGrants")); grants && grants->isEnabled())
        grants->setToolTip(shell::LocalizedText(grants, "toolTip", 310, grants->toolTip()));
}

void TViewViewForm::SetDatabase(model::TjxDatabase* database)
{
    TjxChildWithError::SetDatabase(database);
    EditFm->SetDatabase(database);
}

// Replaces the editor's text with m_settingText raised for the length of the call. The modified
// flag is not handled here: the callers set it afterwards, to true for a new text and to false for
// one just read.
void TViewViewForm::setText(const QString& text)
{
    m_settingText = true;
    EditFm->SetText(text);
    m_settingText = false;
}

// A new view starts from the template in the options and counts as modified at once, even before
// anything is typed.
void TViewViewForm::OpenNew(const QString& name, model::TjxDatabase* database)
{
    TjxChildWithError::OpenNew(name, database);
    SetObjectName(name);
    setText(EditorLineBreaks(model::GlobalOptions().NewViewText));
    SetModified(true);
}

void TViewViewForm::SetViewText(const QString& text)
{
    setText(text);
    SetModified(true);
}

// Reads the view's text unless the window holds unsaved changes. RefreshObject calls it on each
// return to the SQL tab, and without the Modified() test that would wipe out what was typed.
void TViewViewForm::LoadViewText()
{
    model::TjxDatabase* database = GetDatabase();
    if (!Exists() || GetObjectName().isEmpty() || Modified() || !database || !database->connection().mainAttachment())
        return;
    QStringList lines;
    // Noted before the read, for the ExpectLoadedDefinition call that Compile makes for the same
    // view.
    NoteLoadedDefinition(model::ObjectKind::View);
    try {
        const shell::WaitCursor wait;
        model::TpFIBExtract extract;
        extract.SetDatabase(database->connection().mainAttachment());
        // Restricts the extraction to the one view named in the next line, instead of a script of
        // the whole database.
        extract.Options = model::TExtractOption::eopSingleObject;
        extract.Views() << GetObjectName();
        extract.ExtractToStrings(lines);
    } catch (const std::exception& failure) {
        // On failure the editor keeps its former text and the modified flag is not touched, as the
        // method leaves before setText.
        ShowEditorMessage(*this, QStringLiteral("The view's text could not be read: ") + QString::fromUtf8(failure.what()));
        return;
    }
    lines = EditorLineBreaks(lines.join(QLatin1Char('\n'))).split(QLatin1Char('\n'));
    while (!lines.isEmpty() && lines.first().trimmed().isEmpty())
        lines.removeFirst();
    setText(lines.join(QLatin1Char('\n')));
    SetModified(false);
}

// Puts the question about a pending edit on the data page ahead of the close itself. A silent
// close asks nothing and counts as agreed.
bool TViewViewForm::answerCloseFirst()
{
    return CloseSilently || m_data.askAboutPendingEdit(GetObjectName());
}

void TViewViewForm::forgetCloseAnswer()
{
    m_data.forgetEditAnswer();
}

// An answer is worth keeping while the data page has a transaction open or still remembers a
// reply; a silent close never has one to keep.
bool TViewViewForm::keepsCloseAnswer() const
{
    return !CloseSilently && (m_data.inTransaction() || m_data.keepsEditAnswer());
}

// Asks in a fixed order: first about the row being edited on the data page, then the base class's
// question about the text, and last the data page's transaction. A refusal at any point keeps the
// window open, and nothing is settled on the server until the earlier questions have been
// answered.
bool TViewViewForm::FormCloseQuery()
{
    if (CloseSilently)
        return ObjectSourceWindow<shell::TjxChildWithError>::FormCloseQuery();
    // Already on its way out: it closes once its data page has committed.
    if (m_data.finishing())
        return false;
    if (!m_data.askAboutPendingEdit(GetObjectName()))
        return false;
    if (!ObjectSourceWindow<shell::TjxChildWithError>::FormCloseQuery()) {
        // The user agreed about the row but then stayed in the window, so that answer is dropped;
        // otherwise the next attempt to close would reuse it without asking.
        m_data.forgetEditAnswer();
        return false;
    }
    return m_data.settleBeforeClose(*this);
}

// Rebuilds the current page from nothing. The old frames and the data page are let go before the
// new page is made, and freeing them is what stores their state, so those calls must stay ahead of
// the switch.
void TViewViewForm::RefreshObject()
{
    shell::HideCodeInsight();
    updateActions();
    model::TjxDatabase* database = GetDatabase();
    freeFrames();
    m_data.release();
    switch (Pages->currentIndex()) {
    case SQLPage: LoadViewText(); break;
    case FieldsPage:
        if (database && Exists()) {
            // The stream is a local copy of the page's block and lives until the end of this
            // branch, so the frame has to take what it needs from it during the call. A page shown
            // for the first time gets an empty block.
            model::TaggedStream state(m_stateBlocks.value(ViewFieldsTag));
            CreateFieldsFrame(FieldsFm, FieldsP, &state, GetObjectName(), database);
            // A view's columns follow from its SELECT, so they are changed on the SQL page and not
            // in this frame.
            FieldsFm->SetStructureReadOnly(true);
        }
        break;
    case DependenciesPage:
        // Unlike the fields, triggers and data pages, this one is also built for a view that does
        // not exist yet, with an empty name.
        if (database)
            CreateDependenceFrameFromBlock(DependenciesFm, DependenciesP, m_stateBlocks.value(ViewDependenciesTag),
                                           DependenceMode::Both, model::TjxDependencyKind::View,
                                           Exists() ? GetObjectName() : QString(), database);
        break;
    case TriggersPage:
        if (database && Exists()) {
            model::TaggedStream state(m_stateBlocks.value(ViewTriggersTag));
            CreateTriggersFrame(TriggersFm, TriggersP, &state, GetObjectName(), database);
        }
        break;
    case DataPage:
        if (database && Exists())
            m_data.show(DataP, database, GetObjectName(),
                        [this](const QString& message) { ShowEditorMessage(*this, message); });
        break;
    case DescriptionPage: LoadDescription(); break;
    default: break;
    }
}

bool TViewViewForm::Compile()
{
    model::TjxDatabase* database = GetDatabase();
    if (!database || !database->IsConnected())
        return false;
    // The messages and the error mark of the previous run are cleared first, so that whatever is
    // shown afterwards belongs to this one.
    ErrorM()->clear();
    EditFm->EditM->ClearErrorLine();
    const QString text = EditFm->GetText();
    // An existing view passes its name and a new one an empty name; the alter flag that comes back
    // then chooses the step, the caption and the follow-up work. No value means the name could not
    // be read from the text.
    const auto statement = ViewCompileStatement(text, Exists() ? GetObjectName() : QString());
    if (!statement) {
        ShowEditorMessage(*this, QStringLiteral("The view's name cannot be read: the text must begin with CREATE VIEW "
                                                "and the name."));
        return false;
    }
    // Reached when the window shows an existing view but the text names another. With V1 open and
    // V2 in the text, Yes creates V2 and the window then stands for V2, while V1 stays on the
    // server as it was.
    if (Exists() && !statement->alter
        && !kito::AskYesNo(QStringLiteral("View name was changed!\nCreate new view ") + statement->name
                           + QStringLiteral("?")))
        return false;
    model::TCompileSequence sequence = shell::MakeDatabaseSequence(*database);
    if (statement->alter)
        sequence.AddAlterView(statement->name, statement->text);
    else
        sequence.AddCreateView(statement->name, statement->text);
    ExpectLoadedDefinition(sequence, model::ObjectKind::View, statement->name);
    // A new view's description, typed before its first compile, goes with its CREATE.
    if (!DescriptionSaved()) {
        sequence.AddDescription(statement->name, m_parts.kind(), m_parts.descriptionLines());
        ExpectLoadedDefinition(sequence, model::ObjectKind::View, statement->name, model::DefinitionPart::Description);
    }
    // The grants are derived from the view's text and run in the same sequence, after the view's
    // own step, since rights can only be given on a view that is there.
    if (model::GlobalOptions().AutoGrant)
        m_parts.addAutoGrants(sequence, statement->name, statement->text, *database);
    const QString caption = (statement->alter ? QStringLiteral("Altering view ") : QStringLiteral("Creating view "))
                            + model::CaptionName(statement->name, database->identifierOptions().dialect);
    const bool ran = shell::RunDatabaseSequence(sequence, caption, *database, this);
    // A run can end without success in two ways: it did not finish, or it finished with an error
    // noted on a step. Both count as failure, but only a noted step can be shown and marked in the
    // editor.
    const int failed = sequence.FirstErrorIndex();
    if (!ran || failed >= 0) {
        if (failed >= 0)
            ShowCompileError(*this, *EditFm, sequence[failed], 0);
        return false;
    }
    HideEditorMessages(*this);
    shell::ExplorerService* explorer = shell::explorerService();
    // Bookkeeping for a view that is new to the server. The name enters the database's cached
    // lists before the explorer is told to reload its group, and the window takes over the new
    // name. An altered view is already known in all these places.
    if (!statement->alter) {
        database->AddCachedObject(statement->name, model::ObjectKind::View);
        SetObjectName(statement->name);
        setExists(true);
        updateActions();
        if (explorer) {
            explorer->reloadGroup(database, ViewImage);
            explorer->addRecent(database, statement->name, GetWindowKind());
        }
    }
    SetModified(false);
    if (statement->alter)
        SetDescriptionSaved(true);
    shell::PlaySoundEvent(QStringLiteral("success"));
    if (explorer)
        explorer->notifyObjectChanged(statement->name, 2, 15);
    return true;
}

// descriptionToLoad() decides whether there is anything to read, so the database is used below
// without a further test. The note is taken before the read, as in LoadViewText.
void TViewViewForm::LoadDescription()
{
    if (!m_parts.descriptionToLoad())
        return;
    NoteLoadedDefinition(model::ObjectKind::View, model::DefinitionPart::Description);
    m_parts.showDescription(ReadViewDescription(*GetDatabase(), GetObjectName()));
}

void TViewViewForm::AutoGrantsExecute()
{
    m_parts.runAutoGrants(EditFm->GetText());
}

// An open window for the same view and database is brought forward, so one view is not edited in
// two places. Otherwise the name must be in the database's list of views; if it is not, the result
// is null and no window is made.
TViewViewForm* OpenViewEditor(const QString& name, model::TjxDatabase* database)
{
    if (!database)
        return nullptr;
    if (auto* open = qobject_cast<TViewViewForm*>(shell::FindObjectWindow(name, *model::windowKindOf(model::ObjectKind::View), database))) {
        open->bringToFront();
        return open;
    }
    if (!database->GetObjectList(model::TjxObjectType::View).contains(name))
        return nullptr;
    auto* window = new TViewViewForm;
    window->OpenExisting(name, database);
    shell::CloseExcessWindows();
    return window;
}

// An empty text leaves the template that OpenNew put in; any other text replaces it. The window is
// named new_view at first and takes the name from the text when it is compiled.
TViewViewForm* NewViewEditor(model::TjxDatabase* database, const QString& text)
{
    if (!database)
        return nullptr;
    auto* window = new TViewViewForm;
    window->OpenNew(QStringLiteral("new_view"), database);
    if (!text.isEmpty())
        window->SetViewText(text);
    shell::CloseExcessWindows();
    return window;
}

TViewViewForm* CreateViewFromQuery(model::TjxDatabase* database, const QStringList& columns, const QString& selectText)
{
    if (!database)
        return nullptr;
    const model::IdentifierOptions options = database->identifierOptions();
    QString text;
    try {
        // In dialects below 3 names are not case-sensitive and are stored in capitals, so a column
        // shown as Total becomes TOTAL before it is formatted. In dialect 3 it is passed on as
        // written, and FormatName applies the database's options.
        text = ViewFromQueryText(columns, selectText, [&options](const QString& name) {
            return model::FormatName(options.dialect < 3 ? name.toUpper() : name, options);
        });
    } catch (const std::exception& failure) {
        // The text is built before any window is opened, so a query that cannot be turned into a
        // view leaves just the message and no empty editor behind.
        kito::ShowErrorMsg(QString::fromUtf8(failure.what()));
        return nullptr;
    }
    return NewViewEditor(database, text);
}

void registerViewEditor()
{
    shell::objectEditors().registerEditor(
        model::ObjectKind::View,
        {.open = [](const shell::ObjectEditorRequest& request) { OpenViewEditor(request.name, request.database); },
         .create = [](const shell::ObjectEditorRequest& request) { NewViewEditor(request.database); }});
    // Fills the shell's hook, through which a query result can be turned into a view without the
    // shell having to know this class. Of the result columns only the names are passed on.
    shell::viewFromQueryHook() = [](model::TjxDatabase* database, const QList<shell::ResultColumnType>& columns,
                                    const QString& selectText) {
        QStringList names;
        for (const shell::ResultColumnType& column : columns)
            names << column.name;
        CreateViewFromQuery(database, names, selectText);
    };
}

void registerTriggerAndViewEditors()
{
    registerTriggerEditor();
    registerViewEditor();
}

namespace {
// Written in this order: the kept block first, then the frames' blocks.
const QList<quint16> ViewBlockTags{47640, 47600, 47610, 47620, 47630};
} // namespace

// Gathers the latest state before writing: the data page's layout and the state of whichever frame
// is open now. Pages closed earlier already left their blocks in the map when freeFrames ran.
void TViewViewForm::SaveFormState(model::TaggedStream& stream)
{
    m_stateBlocks[ViewDataLayoutTag] = m_data.layout();
    // The page shown now keeps its frame: its state is read from the frame itself.
    const auto keep = [this](const auto* frame, quint16 tag) {
        // No frame means the page is not showing; its stored block is then left alone and not
        // replaced by an empty one.
        if (!frame)
            return;
        model::TaggedStream state;
        frame->SaveState(state);
        m_stateBlocks[tag] = state.data();
    };
    keep(FieldsFm, ViewFieldsTag);
    keep(TriggersFm, ViewTriggersTag);
    keep(DependenciesFm, ViewDependenciesTag);
    WriteEditorState(stream, Pages->currentIndex(), {}, BlocksInOrder(ViewBlockTags, m_stateBlocks));
}

// The blocks and the data layout are put in place before the saved page is activated, because
// turning to a page runs RefreshObject, which builds the frame from its block. In the other order
// the page would open without its saved layout. The data layout is handed to m_data, which keeps
// its own copy apart from the map.
void TViewViewForm::LoadFormState(const QByteArray& state)
{
    if (state.isEmpty())
        return;
    const EditorStateItems items = ReadEditorState(state, {}, ViewBlockTags);
    m_stateBlocks.insert(items.blocks);
    m_data.layout() = m_stateBlocks.value(ViewDataLayoutTag);
    if (items.activePage)
        ActivateSavedPage(Pages, *items.activePage);
}

} // namespace editors

/*
 * Runs the life of a window that shows one database object, from opening through editing to
 * closing. Opening sets the database, the state flags and the name, then shows the window, and
 * FormShow loads the object, attaches plug-ins and settles the toolbar. The modified and
 * description-saved flags decide whether the object combo and the save action can be used and
 * whether closing asks a question. That question can be asked ahead of the close, its answer being
 * kept for a single use. The window stays in its database's list from SetDatabase until FormClose,
 * or until its destruction if it was never closed. Quick save and load work through the text
 * getters and setters.
 */
#include "TDBDependForm.h"

#include <QTimer>

#include "HelpContexts.h"
#include "shell/HelpFiles.h"

#include "MainForm.h"
#include "PluginWindowItems.h"
#include "ShellWindowServices.h"
#include "TjxChildWithExplorer.h"

#include "kito/DataFolder.h"
#include "kito/Error.h"
#include "kito/ui/MessageBoxes.h"
#include "model/ObjectKind.h"
#include "model/Options.h"
#include "model/TjxDatabase.h"
#include "shell/AutoGrants.h"
#include "shell/CloseQuestion.h"
#include "shell/MessageFile.h"
#include "shell/QuickSaveFile.h"
#include "shell/ExplorerService.h"
#include "shell/ShellServices.h"
#include "shell/WindowKinds.h"

#include <QAction>
#include <QComboBox>
#include <QDesktopServices>
#include <QDir>
#include <QTimer>
#include <QUrl>
#include <QWidgetAction>
#include <QToolBar>

#include <utility>

namespace shell {

namespace {

// One instance serves all windows and is made at first use; the messages it reports appear in an
// error box.
QuickSaveFiles& quickSaveFiles()
{
    static QuickSaveFiles files([](const QString& message) { kito::ShowErrorMsg(message); });
    return files;
}

CloseAnswer answerOf(int result)
{
    if (result == kito::ModalResult::Yes)
        return CloseAnswer::Yes;
    if (result == kito::ModalResult::No)
        return CloseAnswer::No;
    // Any result other than Yes or No counts as Cancel, so a dismissed box is never taken as leave
    // to discard or compile.
    return CloseAnswer::Cancel;
}

// Whether a window of the kind offers the other objects of its kind in the toolbar's combo:
// tables to UDFs.
bool hasObjectCombo(model::ObjectKind kind)
{
    return model::isCachedObjectKind(kind) && kind != model::ObjectKind::Domain;
}

} // namespace

// The toolbar comes first because SetDescriptionSaved and LocalizeControls use its actions without
// testing for null. The delayed reload has this window as its context, so Qt drops it if the
// window is destroyed before it runs.
TDBDependForm::TDBDependForm(QWidget* parent) : TjxChildForm(parent)
{
    createToolbar();
    // The compile that asked has ended before the window reads its object again.
    m_definitions.setReload([this] { QTimer::singleShot(0, this, &TDBDependForm::ReloadObject); });
}

TDBDependForm::~TDBDependForm()
{
    // Plug-ins release their pages while the window's widgets still stand.
    RemovePluginToolbarButtons(m_toolbar);
    DestroyPluginPages(PluginPages);
    // A closed window left its database's list already, and the database may be gone by the
    // time the deferred deletion runs (unregistering right after the disconnect).
    if (m_leftDatabase)
        return;
    // Reached only by a window destroyed without FormClose having run; it must still leave the
    // list, which would otherwise hold a dangling pointer.
    if (model::TjxDatabase* database = GetDatabase())
        database->RemoveWindow(this);
}

void TDBDependForm::createToolbar()
{
    m_toolbar = addToolBar(QStringLiteral("Toolbar"));
    m_toolbar->setObjectName(QStringLiteral("ChildToolbar"));
    QAction* compile = addObjectAction(QStringLiteral("ObjectCompileA"), QStringLiteral("Compile..."),
                                       QKeySequence(Qt::CTRL | Qt::Key_F9));
    compile->setToolTip(QStringLiteral("Compile"));
    QAction* saveDescription = addObjectAction(QStringLiteral("ObjectSaveDescA"), QStringLiteral("Save description"),
                                               QKeySequence(Qt::Key_F2));
    QAction* print = addObjectAction(QStringLiteral("ObjectPrintA"), QStringLiteral("Print"), {});
    // Refresh is given no button: unlike its neighbours it is never added to the toolbar below.
    QAction* refresh = addObjectAction(QStringLiteral("ObjectRefresh"), QStringLiteral("Refresh"),
                                       QKeySequence(Qt::CTRL | Qt::Key_R));
    QAction* help = addObjectAction(QStringLiteral("SQLHelpA"), QStringLiteral("Help on SQL"), {});
    // Looked up once per window, so a reference installed later enables the command only in
    // windows created after that.
    const QString reference = SQLReferenceFile();
    help->setEnabled(!reference.isEmpty());
    if (reference.isEmpty())
        help->setToolTip(QStringLiteral("Help on SQL: no SQL reference is installed"));
    connect(help, &QAction::triggered, this, &TDBDependForm::SQLHelpAExecute);
    QAction* checkIn = addObjectAction(QStringLiteral("CheckInA"), QStringLiteral("Compile and Check In..."), {});
    checkIn->setVisible(false);
    // Nothing has been edited yet; SetDescriptionSaved switches the action from here on.
    saveDescription->setEnabled(false);
    connect(compile, &QAction::triggered, this, &TDBDependForm::ObjectCompileAExecute);
    connect(saveDescription, &QAction::triggered, this, &TDBDependForm::ObjectSaveDescAExecute);
    connect(print, &QAction::triggered, this, [this] { Print(); });
    connect(refresh, &QAction::triggered, this, [this] { RefreshObject(); });
    m_toolbar->addAction(compile);
    m_toolbar->addAction(saveDescription);
    m_toolbar->addSeparator();
    m_toolbar->addAction(print);
    m_toolbar->addSeparator();
    m_toolbar->addAction(help);
    m_objectCombo = new QComboBox(m_toolbar);
    m_objectCombo->setObjectName(QStringLiteral("ObjectC"));
    m_objectCombo->setToolTip(QStringLiteral("Select object"));
    m_objectCombo->setMinimumContentsLength(20);
    m_toolbar->addWidget(m_objectCombo);
    // Qt sends activated for the user's own choice and not for setCurrentIndex, so refilling the
    // combo in UpdateObjectCombo cannot switch the object.
    connect(m_objectCombo, &QComboBox::activated, this, &TDBDependForm::ObjectCClick);
}

void TDBDependForm::LocalizeControls()
{
    QAction* saveDescription = objectAction(QStringLiteral("ObjectSaveDescA"));
    QAction* print = objectAction(QStringLiteral("ObjectPrintA"));
    saveDescription->setToolTip(LocalizedText(saveDescription, "toolTip", 311, saveDescription->toolTip()));
    print->setToolTip(LocalizedText(print, "toolTip", 316, print->toolTip()));
}

void TDBDependForm::SetObjectName(const QString& name)
{
    // Stored first, because UpdateCaption reads the name back through GetObjectName.
    TjxChildForm::SetObjectName(name);
    UpdateCaption();
}

void TDBDependForm::UpdateToolbarCaption()
{
    m_toolbar->setWindowTitle(windowTitle() + QStringLiteral(" Toolbar"));
}

void TDBDependForm::UpdateCaption()
{
    model::TjxDatabase* database = GetDatabase();
    // A new object's window is named by the name typed for it.
    const QString typed = m_exists ? QString() : EditedObjectName().trimmed();
    // If a new window was opened as NEW_TABLE and ORDERS has been typed, the caption names ORDERS;
    // a typed name of blanks only is trimmed to nothing and falls back to NEW_TABLE. Without a
    // database no alias is passed.
    const std::optional<QString> caption = ObjectWindowCaption(
        GetWindowKind(), typed.isEmpty() ? GetObjectName() : typed,
        database ? std::optional<QString>(database->settings().alias) : std::nullopt);
    // When no caption comes back, the window and its toolbar keep the titles they have.
    if (!caption)
        return;
    setWindowTitle(*caption);
    UpdateToolbarCaption();
}

void TDBDependForm::SetModified(bool modified)
{
    // Only a real change goes on, so repeated calls while the user types do not refill the combo
    // with all object names each time.
    if (modified == m_modified)
        return;
    m_modified = modified;
    UpdateObjectCombo();
}

void TDBDependForm::SetDescriptionSaved(bool saved)
{
    m_descriptionSaved = saved;
    // The action is enabled exactly while there is a description left to save.
    objectAction(QStringLiteral("ObjectSaveDescA"))->setEnabled(!saved);
}

// These defaults say that the window has no such text: quick save then writes no file for it, and
// quick load does not look for one.
bool TDBDependForm::GetSourceText(QStringList&) const { return false; }
bool TDBDependForm::GetDescriptionText(QStringList&) const { return false; }
void TDBDependForm::SetSourceText(const QStringList&) {}
void TDBDependForm::SetDescriptionText(const QStringList&) {}

QString TDBDependForm::SQLHelpKeyword() const
{
    return GetSQLHelpKeyword(GetWindowKind());
}

void TDBDependForm::SetDatabase(model::TjxDatabase* database)
{
    model::TjxDatabase* old = GetDatabase();
    // Leaves the window where it is, so it is not entered twice in the same list.
    if (database == old)
        return;
    if (old)
        old->RemoveWindow(this);
    TjxChildForm::SetDatabase(database);
    // Entered only after the switch, so that GetDatabase already answers with the new database for
    // anything the list may call. A null database leaves the window in no list.
    if (database)
        database->AddWindow(this);
    if (ExplorerService* explorer = explorerService())
        explorer->refreshWindowsTab(this);
}

void TDBDependForm::OpenExisting(const QString& name, model::TjxDatabase* database)
{
    SetDatabase(database);
    // Set before SetObjectName, because the caption depends on it: for an existing object any
    // typed name is ignored. All state must stand before show(), since FormShow loads the object
    // by its name and database.
    m_exists = true;
    SetDescriptionSaved(true);
    SetModified(false);
    SetObjectName(name);
    show();
    if (GetWindowKind() < 8)
        if (ExplorerService* explorer = explorerService())
            explorer->addRecent(database, name, GetWindowKind());
}

// A new object counts as modified from the start, so the close question sees unsaved work even
// before anything is typed, and the object combo stays disabled. Unlike OpenExisting it adds
// nothing to the recent objects, as there is no stored object to reopen.
void TDBDependForm::OpenNew(const QString& name, model::TjxDatabase* database)
{
    SetDatabase(database);
    m_exists = false;
    SetDescriptionSaved(true);
    SetModified(true);
    SetObjectName(name);
    show();
}

void TDBDependForm::RefreshObject() {}

void TDBDependForm::NoteLoadedDefinition(model::ObjectKind kind, model::DefinitionPart part)
{
    model::TjxDatabase* database = GetDatabase();
    // A null session is passed for a new object or without a database, as there is then no stored
    // definition to go with the window.
    m_definitions.note(database && m_exists ? database->catalogueSession() : nullptr,
                       {.kind = kind, .name = GetObjectName(), .table = {}, .part = part});
}

void TDBDependForm::ExpectLoadedDefinition(model::TCompileSequence& sequence, model::ObjectKind kind,
                                           const QString& writtenName, model::DefinitionPart part)
{
    // Only a compile that writes the very object shown is expected here. A window on ORDERS
    // writing ORDERS takes this branch; writing ORDERS2, or creating a new object, takes the
    // other. The comparison respects letter case.
    if (m_exists && writtenName == GetObjectName())
        m_definitions.expect(sequence, {.kind = kind, .name = writtenName, .table = {}, .part = part});
    else
        m_definitions.track(sequence, {.kind = kind, .name = writtenName, .table = {}, .part = part});
}

void TDBDependForm::ReloadObject()
{
    // Both flags are reset before the read, so anything RefreshObject marks as changed stays
    // marked.
    SetModified(false);
    SetDescriptionSaved(true);
    RefreshObject();
}

void TDBDependForm::ObjectChanged(const QString& objectName, int objectType, int partCode)
{
    TjxChildForm::ObjectChanged(objectName, objectType, partCode);
    // Name and kind must both match, since objects of different kinds may share a name.
    if (objectName == GetObjectName() && objectType == GetWindowKind())
        RefreshObject();
}

void TDBDependForm::UpdateToolbar()
{
    UpdateToolbarCaption();
    // As many leading items are looked at as the toolbar hosts controls (normally only the
    // object combo box, so only the Compile button): a toolbar showing none of them goes.
    const QList<QAction*> items = m_toolbar->actions();
    // Qt wraps each widget put on a toolbar in a QWidgetAction, so counting those counts the
    // hosted controls.
    const auto hosted = std::count_if(items.begin(), items.end(),
                                      [](const QAction* item) { return qobject_cast<const QWidgetAction*>(item); });
    bool anyShown = false;
    // With the combo alone the count is 1 and only Compile is looked at: if Compile is hidden, the
    // whole toolbar goes. With no hosted control the loop does not run and the toolbar is hidden
    // too.
    for (qsizetype i = 0; i < std::min<qsizetype>(hosted, items.size()); ++i)
        anyShown = anyShown || items.at(i)->isVisible();
    if (!anyShown)
        m_toolbar->hide();
}

QString TDBDependForm::SQLReferenceFile()
{
    return shell::SqlReferenceFile();
}

QUrl TDBDependForm::SQLHelpUrl(const QString& referenceFile, const QString& keyword)
{
    QUrl url = QUrl::fromLocalFile(referenceFile);
    // The keyword becomes the anchor within the page: sql.html with TABLE opens at sql.html#TABLE.
    // An empty keyword opens the page at its top.
    if (!keyword.isEmpty())
        url.setFragment(keyword);
    return url;
}

void TDBDependForm::SQLHelpAExecute()
{
    // Looked up again at the click, as the file may have gone since the toolbar was made.
    const QString reference = SQLReferenceFile();
    if (!reference.isEmpty())
        OpenDocument(SQLHelpUrl(reference, SQLHelpKeyword()));
}

void TDBDependForm::UpdateExplorerDescription(const QStringList& lines)
{
    if (model::GlobalOptions().ShowObjectDescriptions)
        if (ExplorerService* explorer = explorerService())
            explorer->setObjectDescription(GetDatabase(), GetObjectName(), lines, GetWindowKind());
}

QStringList TDBDependForm::ObjectNamesOfKind(int kind) const
{
    model::TjxDatabase* database = GetDatabase();
    return database ? CachedObjectNames(*database, kind) : QStringList();
}

void TDBDependForm::UpdateObjectCombo()
{
    model::TjxDatabase* database = GetDatabase();
    // A hidden toolbar spares the reading of all object names. FormShow relies on this by settling
    // the toolbar first.
    if (!database || m_toolbar->isHidden())
        return;
    const int kind = GetWindowKind();
    // Changing the object through the combo replaces what the window shows, so it is offered only
    // for a stored object without pending edits.
    const bool usable = hasObjectCombo(model::kindOfWindowKind(kind)) && m_exists && !m_modified;
    const QSignalBlocker quiet(m_objectCombo);
    m_objectCombo->clear();
    m_objectCombo->setEnabled(usable);
    if (!usable)
        return;
    m_objectCombo->addItems(ObjectNamesOfKind(kind));
    // A name missing from the cached list gives -1, and the combo then shows no selection instead
    // of a wrong object.
    m_objectCombo->setCurrentIndex(m_objectCombo->findText(GetObjectName(), Qt::MatchExactly));
}

void TDBDependForm::ObjectCClick(int index)
{
    if (index < 0)
        return;
    // What the window holds of the object shown is settled before another takes its place; the
    // combo shows the object still shown meanwhile.
    const QString name = m_objectCombo->itemText(index);
    // The continuation carries the name and not the index, because the combo can be refilled
    // before it runs. The position is looked up again then, and a name no longer listed ends the
    // switch quietly.
    if (!settleBeforeRefresh([this, name] {
            const int settled = m_objectCombo->findText(name, Qt::MatchExactly);
            if (settled >= 0)
                ObjectCClick(settled);
        })) {
        UpdateObjectCombo();
        return;
    }
    SetObjectName(name);
    RefreshObject();
    if (auto* tree = qobject_cast<TjxChildWithExplorer*>(this))
        tree->RefreshExplorer();
}

void TDBDependForm::ObjectCompileAExecute()
{
    if (compileBlocked())
        return;
    model::Options& options = model::GlobalOptions();
    if (options.ConfirmObjectSave) {
        bool withoutQuestions = false;
        const int answer = kito::KtMessageDlgCheck(EditedObjectName() + QStringLiteral(": ") + QStringLiteral("Save changes?"),
                                                   kito::MsgDlgType::Confirmation, kito::MsgDlgBtn::YesNo, 0,
                                                   QStringLiteral("Compile without questions"), withoutQuestions);
        // Taken over before the answer is tested, so the tick counts even with No. The option is
        // global and shared with ObjectSaveDescAExecute, so ticking it in either place silences
        // both questions.
        options.ConfirmObjectSave = !withoutQuestions;
        if (answer != kito::ModalResult::Yes)
            return;
    }
    Compile();
}

void TDBDependForm::ObjectSaveDescAExecute()
{
    // The description belongs to a stored object, so a new one has to be compiled first.
    if (!m_exists || m_descriptionSaved)
        return;
    model::Options& options = model::GlobalOptions();
    if (!options.ConfirmObjectSave) {
        SaveDescription();
        return;
    }
    bool withoutQuestions = false;
    const int answer = kito::KtMessageDlgCheck(QStringLiteral("Save changes?"), kito::MsgDlgType::Confirmation,
                                               kito::MsgDlgBtn::YesNoCancel, 0,
                                               QStringLiteral("Save documentation without questions"), withoutQuestions);
    options.ConfirmObjectSave = !withoutQuestions;
    // No reads the stored description again and drops the edits, whereas Cancel leaves both the
    // text and its unsaved state alone.
    if (answer == kito::ModalResult::No)
        LoadDescription();
    else if (answer == kito::ModalResult::Yes)
        SaveDescription();
}

// A compile refused before it ran (a name the database cannot hold, a value the box cannot
// read) is told here and keeps the window with what was typed, as a failed run does.
bool TDBDependForm::compileBeforeClose()
{
    try {
        return Compile();
    } catch (const kito::Error& error) {
        kito::ShowErrorMsg(error.message());
        return false;
    }
}

// Returns false only when the user cancels. Otherwise the answer, or the fact that no question was
// needed, is kept in m_closeAnswer, and a second call returns at once without asking again.
bool TDBDependForm::askCloseQuestion()
{
    if (m_closeAnswer.asked)
        return true;
    model::Options& options = model::GlobalOptions();
    model::TjxDatabase* database = GetDatabase();
    const std::optional<QString> question = CloseQuestionText(
        GetWindowKind(), EditedObjectName(), database ? database->settings().alias : QString());
    KeptCloseAnswer kept{.asked = true};
    // The text is dereferenced below without another test, so CloseQuestionNeeded has to answer
    // false whenever its last value says there is no text.
    kept.needed = CloseQuestionNeeded({CloseSilently, m_modified, m_descriptionSaved, options.ConfirmEditorExit,
                                       question.has_value()});
    if (kept.needed) {
        kept.result = kito::KtMessageDlgCheck(*question, kito::MsgDlgType::Confirmation, kito::MsgDlgBtn::YesNoCancel,
                                              0, QStringLiteral("Do not recompile and close without questions"),
                                              kept.doNotAsk);
        if (answerOf(kept.result) == CloseAnswer::Cancel) {
            // A cancel keeps no answer, so the next attempt asks afresh, but the tick in the box
            // takes effect at once. For Yes and No the option is set later, from the outcome in
            // FormCloseQuery.
            options.ConfirmEditorExit = !kept.doNotAsk;
            return false;
        }
    }
    m_closeAnswer = kept;
    return true;
}

bool TDBDependForm::answerCloseFirst()
{
    // A silent close skips the question and keeps no answer; FormCloseQuery then works out for
    // itself that none is needed.
    return CloseSilently || askCloseQuestion();
}

bool TDBDependForm::keepsCloseAnswer() const
{
    // True only for a question that was really put and answered Yes; a kept No, or a close that
    // needed no question, gives false.
    return m_closeAnswer.asked && m_closeAnswer.needed && answerOf(m_closeAnswer.result) == CloseAnswer::Yes;
}

bool TDBDependForm::FormCloseQuery()
{
    TjxChildForm::FormCloseQuery();
    model::TjxDatabase* database = GetDatabase();
    // An answer kept from the command's first pass is used, not asked again; either way it is
    // used once.
    if (!askCloseQuestion()) {
        // The window stays open and still needs its connection, so a disconnect under way must not
        // go on.
        if (database)
            database->RefuseDisconnect();
        return false;
    }
    // Cleared before the compile runs, so if that fails and the window stays, the old answer
    // cannot decide a later close.
    const KeptCloseAnswer kept = std::exchange(m_closeAnswer, {});
    if (!kept.needed)
        return true;
    // Compiling and saving are passed as functions so that DecideClose runs only what the answer
    // calls for. The description flag is a function too, because those steps can change it; the
    // modified flag is passed as it stood before them.
    const CloseOutcome outcome = DecideClose(answerOf(kept.result), kept.doNotAsk, m_modified,
                                             {[this] { return compileBeforeClose(); }, [this] { return SaveDescription(); },
                                              [this] { return m_descriptionSaved; }});
    model::GlobalOptions().ConfirmEditorExit = outcome.confirmEditorExit;
    if (outcome.refuseDisconnect && database)
        database->RefuseDisconnect();
    return outcome.mayClose;
}

void TDBDependForm::FormShow()
{
    TjxChildForm::FormShow();
    // The order counts: plug-ins attach before UpdateToolbar looks at the toolbar's items, and
    // UpdateToolbar may hide the toolbar, in which case UpdateObjectCombo has nothing to fill.
    RefreshObject();
    attachPlugins();
    UpdateToolbar();
    UpdateObjectCombo();
}

void TDBDependForm::attachPlugins()
{
    model::TjxDatabase* database = GetDatabase();
    // An id of -1 tells the plug-ins that the window has no database.
    const PluginWindow target{this, database ? int(database->id()) : -1, GetObjectName(), GetPluginObjectKind(),
                              PluginPlace::ObjectWindow};
    AttachPluginsToWindow(target, nullptr, m_toolbar, PluginPages);
}

void TDBDependForm::FormActivate()
{
    TjxChildForm::FormActivate();
    if (model::TjxDatabase* database = GetDatabase())
        database->MoveWindowToFront(this);
    if (MainForm* main = MainFormInstance())
        main->ViewToolbarAUpdate();
}

void TDBDependForm::FormClose()
{
    TjxChildForm::FormClose();
    if (model::TjxDatabase* database = GetDatabase())
        database->RemoveWindow(this);
    // Tells the destructor not to touch the database pointer, which still holds its old value
    // after the close.
    m_leftDatabase = true;
    if (ExplorerService* explorer = explorerService())
        explorer->refreshWindowsTab(this);
}

void TDBDependForm::quickSave()
{
    QuickSaveObject(this);
}

QString QuickSaveFolder(const TDBDependForm* window)
{
    const model::TjxDatabase* database = window ? window->GetDatabase() : nullptr;
    if (!database)
        return {};
    const QString folder = database->settings().quickSaveFolder;
    // The empty name is tested by itself because QDir takes it for the current directory, which
    // exists, and files would then land there.
    return !folder.isEmpty() && QDir(folder).exists() ? folder : QString();
}

void QuickSaveObject(TDBDependForm* window)
{
    const QString folder = QuickSaveFolder(window);
    // An empty folder also covers a null window, so the window can be used without a test from
    // here on.
    if (folder.isEmpty())
        return;
    QStringList lines;
    if (window->GetSourceText(lines))
        quickSaveFiles().Save(folder, window->GetObjectName(), QStringLiteral(".sql"), lines);
    // The list is reused, and GetDescriptionText may append to it, so the source lines must go
    // first.
    lines.clear();
    if (window->GetDescriptionText(lines))
        quickSaveFiles().Save(folder, window->GetObjectName(), QStringLiteral(".description"), lines);
}

void QuickLoadObject(TDBDependForm* window)
{
    const QString folder = QuickSaveFolder(window);
    if (folder.isEmpty())
        return;
    if (!kito::AskYesNo(QStringLiteral("Quick load \"%1\" ?").arg(window->GetObjectName())))
        return;
    // The text read here is thrown away; the call only finds out whether this window has a source
    // text at all.
    QStringList probe;
    if (window->GetSourceText(probe)) {
        // When nothing can be loaded, the text in the window stays as it is.
        if (const auto lines = QuickSaveFiles::Load(folder, window->GetObjectName(), QStringLiteral(".sql")))
            window->SetSourceText(*lines);
    }
    probe.clear();
    if (window->GetDescriptionText(probe)) {
        if (const auto lines = QuickSaveFiles::Load(folder, window->GetObjectName(), QStringLiteral(".description")))
            window->SetDescriptionText(*lines);
    }
}

void TDBDependForm::AddAutoGrants(model::TCompileSequence& sequence, const QString& sqlText)
{
    // The qualifier is needed: inside this method the plain name finds the member itself and hides
    // the free function.
    if (model::TjxDatabase* database = GetDatabase())
        shell::AddAutoGrants(sequence, GetObjectName(), model::kindOfWindowKind(GetWindowKind()), sqlText, *database);
}

} // namespace shell

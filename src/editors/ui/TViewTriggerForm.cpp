/*
 * Edits one trigger: its name, type, table, position, active flag and body, with further pages for
 * description, dependencies and DDL. RefreshObject loads just the page in front and runs again on
 * each page change. Compile gathers the boxes into a TriggerHeader, decides between create, alter
 * and rename, and runs the resulting steps as one sequence. Two things are shared throughout:
 * m_settingText, which marks changes made by the code and not the user, and m_stateBlocks, which
 * carries the dependencies frame's state from one showing to the next and into the saved form
 * state.
 */
#include "TViewTriggerForm.h"
#include "TDependenceFrame.h"

#include "ObjectTextPages.h"
#include "editors/LoadedTexts.h"
#include "editors/EditorWindowState.h"
#include "editors/TriggerText.h"
#include "kito/ui/MessageBoxes.h"
#include "kito/ui/TkitoEdit.h"
#include "kito/ui/TkitoSpinEdit.h"
#include "model/CatalogueSession.h"
#include "model/NameFormat.h"
#include "model/ObjectCodes.h"
#include "model/Options.h"
#include "model/Quoting.h"
#include "model/TCompileSequence.h"
#include "model/TjxDatabase.h"
#include "model/TjxObjectsList.h"
#include "model/TpFIBExtract.h"
#include "model/TriggerReader.h"
#include "model/TriggerType.h"
#include "shell/ExplorerService.h"
#include "shell/ObjectEditorRegistry.h"
#include "shell/ui/DatabaseSequence.h"
#include "shell/ui/ShellWindowServices.h"
#include "shell/ui/WaitCursor.h"
#include "sql/ui/TEditFrame.h"
#include "sql/ui/TSQLMemo.h"

#include <QAction>
#include <QCheckBox>
#include <QDockWidget>
#include <QComboBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QSpinBox>
#include <QStatusBar>
#include <QTabWidget>
#include <QToolBar>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace editors {

namespace {
// Key of the dependencies frame's state in m_stateBlocks. It must stay equal to
// TriggerDependenciesTag near the end, since SaveFormState and LoadFormState pass the blocks by
// those tags.
constexpr quint16 TriggerDependenciesBlock = 49110;
}

namespace {

constexpr int TriggerImage = 5;

QString withoutBlankLeadingLines(const QString& text)
{
    // At least one line is always left. "\n\nas\nbegin" becomes "as\nbegin", while a text of
    // nothing but blank lines shrinks to its last line; LoadTrigger does not pass such a text.
    QStringList lines = text.split(QLatin1Char('\n'));
    while (lines.size() > 1 && lines.first().trimmed().isEmpty())
        lines.removeFirst();
    return lines.join(QLatin1Char('\n'));
}

QString nameTemplateOf(int type)
{
    const model::Options& options = model::GlobalOptions();
    const QString* templates[] = {&options.BeforeInsertTriggerName, &options.AfterInsertTriggerName,
                                  &options.BeforeUpdateTriggerName, &options.AfterUpdateTriggerName,
                                  &options.BeforeDeleteTriggerName, &options.AfterDeleteTriggerName};
    // Types 1 to 6 follow the order of the array: 1 gives the before-insert template, 4 the
    // after-update one. Another type, such as a trigger on several events, gets an empty template.
    return type >= 1 && type <= 6 ? *templates[type - 1] : QString();
}

} // namespace

TViewTriggerForm::TViewTriggerForm(QWidget* parent) : ObjectSourceWindow(model::ObjectKind::Trigger, parent)
{
    setObjectName(QStringLiteral("ViewTriggerForm"));
    setWindowTitle(QStringLiteral("Trigger"));
    // The pages come first: createActions adds its items to the popup menu of EditFm, which
    // createPages makes.
    createPages();
    createActions();
    EditFm->setStatusBar(statusBar());
    EditFm->ShowModifiedInStatus = true;
    ErrorWindow()->hide();
}

TViewTriggerForm::~TViewTriggerForm()
{
    // Done here because m_stateBlocks still exists; by the time the QWidget base deletes its
    // children, the members of this class are gone.
    FreeDependenceFrameToBlock(DependenciesFm, m_stateBlocks[TriggerDependenciesBlock]);
}

// The tabs are added in the order trigger, description, dependencies, DDL. RefreshObject compares
// the tab index with the page constants, so a tab moved or put in between needs those constants
// changed with it.
void TViewTriggerForm::createPages()
{
    Pages = new QTabWidget(this);
    Pages->setObjectName(QStringLiteral("Pages"));
    auto* triggerPage = new QWidget(Pages);
    auto* layout = new QVBoxLayout(triggerPage);
    auto* boxes = new QHBoxLayout;
    // Puts a caption above its box and adds the pair to the row. With stretches 3, 3, 3 and 1, the
    // position box gets about a tenth of the shared width.
    const auto labelled = [&boxes, triggerPage](const QString& caption, QWidget* box, int stretch) {
        auto* column = new QVBoxLayout;
        auto* label = new QLabel(caption, triggerPage);
        label->setBuddy(box);
        column->addWidget(label);
        column->addWidget(box);
        boxes->addLayout(column, stretch);
    };
    NameE = new kito::TkitoEdit(triggerPage);
    NameE->setObjectName(QStringLiteral("NameE"));
    TypeC = new QComboBox(triggerPage);
    TypeC->setObjectName(QStringLiteral("TypeC"));
    TypeC->setMinimumContentsLength(26);
    // The type number travels as item data and the lower-cased text is for display only, so
    // selectedType never has to parse a caption.
    for (qint64 type : OfferedTableTriggerTypes())
        TypeC->addItem(model::TriggerType::text(type).toLower(), type);
    // Nothing is chosen at first. selectedType then gives 0, which Compile refuses, so a type has
    // to be picked or loaded.
    TypeC->setCurrentIndex(-1);
    TableC = new QComboBox(triggerPage);
    TableC->setObjectName(QStringLiteral("TableC"));
    PosE = new kito::TkitoSpinEdit(triggerPage);
    PosE->setObjectName(QStringLiteral("PosE"));
    PosE->SetValueType(kito::TValueType::vtInteger);
    PosE->SetMinValue(0);
    PosE->SetMaxValue(32767);
    ActiveC = new QCheckBox(QStringLiteral("Is &Active"), triggerPage);
    ActiveC->setObjectName(QStringLiteral("ActiveC"));
    ActiveC->setChecked(true);
    labelled(QStringLiteral("Name"), NameE, 3);
    labelled(QStringLiteral("Type"), TypeC, 3);
    labelled(QStringLiteral("For Table"), TableC, 3);
    labelled(QStringLiteral("Position"), PosE, 1);
    boxes->addWidget(ActiveC, 0, Qt::AlignBottom);
    layout->addLayout(boxes);
    createEditFrame(triggerPage);
    layout->addWidget(EditFm, 1);
    Pages->addTab(triggerPage, QStringLiteral("&Trigger"));

    m_parts.addDescriptionPage(*Pages);
    DependenciesP = CreatePagePanel(Pages, QStringLiteral("DependenciesP"));
    Pages->addTab(DependenciesP, QStringLiteral("De&pendencies"));
    DDLFm = new sql::TEditFrame(Pages);
    DDLFm->setObjectName(QStringLiteral("DDLFm"));
    DDLFm->SetReadOnly(true);
    Pages->addTab(DDLFm, QStringLiteral("DD&L"));
    setCentralWidget(Pages);

    // Boxes such as the active flag also signal when the code sets them. Loading therefore holds
    // m_settingText, and without this test merely opening a trigger would mark it modified.
    const auto modified = [this] {
        if (!m_settingText)
            SetModified(true);
    };
    connect(NameE, &QLineEdit::textEdited, this, [this, modified] {
        model::TjxDatabase* database = GetDatabase();
        // Below dialect 3 there are no quoted identifiers and names are stored in upper case, so
        // the box shows them that way at once. In dialect 3 the typed case is left alone, as it
        // may matter.
        if (database && database->identifierOptions().dialect < 3) {
            const int caret = NameE->cursorPosition();
            NameE->setText(NameE->text().toUpper());
            NameE->setCursorPosition(caret);
        }
        modified();
    });
    connect(TypeC, &QComboBox::activated, this, modified);
    // QComboBox sends activated only for the user's choice. Code that calls setCurrentIndex has to
    // bring EditFm->TriggerTable up to date itself, as PresetTableTrigger and LoadTrigger do.
    connect(TableC, &QComboBox::activated, this, [this, modified] {
        TableCChange();
        modified();
    });
    connect(PosE, &kito::TkitoSpinEdit::Changed, this, modified);
    connect(ActiveC, &QCheckBox::toggled, this, modified);
    // Connected after all tabs are in, because adding the first tab to a QTabWidget already
    // changes the current page. RefreshObject would then run on a half-built window, without the
    // SetGrantsA action it looks up.
    connect(Pages, &QTabWidget::currentChanged, this, [this] { RefreshObject(); });
}

void TViewTriggerForm::createActions()
{
    auto* autoGrants = new QAction(QStringLiteral("Autogrants"), this);
    // RefreshObject and Compile find the action by this object name and use the result without a
    // null test, so the name must be the same in all three places.
    autoGrants->setObjectName(QStringLiteral("SetGrantsA"));
    autoGrants->setToolTip(QStringLiteral("Grant the trigger what its body uses"));
    autoGrants->setEnabled(false);
    connect(autoGrants, &QAction::triggered, this, &TViewTriggerForm::AutoGrantsExecute);
    ChildToolbar()->addSeparator();
    ChildToolbar()->addAction(autoGrants);
    auto* compile = new QAction(QStringLiteral("Compile Trigger"), this);
    compile->setObjectName(QStringLiteral("CompileTriggerA"));
    // The trigger page comes to the front whatever the outcome.
    connect(compile, &QAction::triggered, this, [this] {
        ObjectCompileAExecute();
        Pages->setCurrentIndex(TriggerPage);
    });
    EditFm->popupMenu()->addSeparator();
    EditFm->popupMenu()->addAction(compile);
    AddEditorFileItems(*this, *EditFm);
}

QString TViewTriggerForm::formatName(const QString& name) const
{
    model::TjxDatabase* database = GetDatabase();
    // Without a database the name is formatted by the rules of dialect 3.
    return database ? model::FormatName(name, database->identifierOptions()) : model::FormatName(name, 3);
}

void TViewTriggerForm::SetDatabase(model::TjxDatabase* database)
{
    // The base class goes first, because fillTableBox asks GetDatabase() for the tables to list.
    TjxChildWithError::SetDatabase(database);
    EditFm->SetDatabase(database);
    DDLFm->SetDatabase(database);
    fillTableBox();
    UpdateEditorFileItems(*this, *EditFm);
}

void TViewTriggerForm::fillTableBox()
{
    // The choice is carried over by its text, as indexes shift when the lists change. If the table
    // is no longer there, findText gives -1 and the box shows no choice. Tables are listed before
    // views.
    const QString current = TableC->currentText();
    TableC->clear();
    model::TjxDatabase* database = GetDatabase();
    if (!database)
        return;
    TableC->addItems(database->GetObjectList(model::TjxObjectType::Table).names());
    TableC->addItems(database->GetObjectList(model::TjxObjectType::View).names());
    TableC->setCurrentIndex(TableC->findText(current));
}

void TViewTriggerForm::TableCChange()
{
    EditFm->TriggerTable = TableC->currentIndex() >= 0 ? TableC->currentText() : QString();
}

void TViewTriggerForm::setBody(const QString& text)
{
    // The flag is simply cleared at the end, not restored. Code that already holds it must call
    // EditFm->SetText directly, as LoadTrigger does, or the rest of its changes would count as
    // edits.
    m_settingText = true;
    EditFm->SetText(text);
    m_settingText = false;
}

void TViewTriggerForm::OpenNew(const QString& name, model::TjxDatabase* database)
{
    TjxChildWithError::OpenNew(name, database);
    m_settingText = true;
    NameE->setText(name);
    m_settingText = false;
    setBody(EditorLineBreaks(model::GlobalOptions().NewTriggerBody));
    // A new trigger starts out modified. That also makes LoadTrigger return early, so coming back
    // from another page does not replace the new body with a catalogue read.
    SetModified(true);
}

qint64 TViewTriggerForm::selectedType() const
{
    return TypeC->currentIndex() >= 0 ? TypeC->currentData().toLongLong() : 0;
}

void TViewTriggerForm::showType(qint64 type)
{
    const QSignalBlocker blocker(TypeC);
    const bool tableTrigger = model::TriggerType::category(type) == model::TriggerCategory::Table;
    // A database or DDL trigger's entry is the last one; it goes when another trigger loads.
    const QList<qint64> offered = OfferedTableTriggerTypes();
    // Entries past the offered types are leftovers of a trigger shown earlier. They are taken off
    // the end so that the offered ones keep their places.
    while (TypeC->count() > offered.size())
        TypeC->removeItem(TypeC->count() - 1);
    int index = TypeC->findData(type);
    // A type that is not offered but has a text gets an entry of its own. A type with no text
    // leaves the index at -1, so no type is selected and Compile refuses it.
    if (index < 0 && !model::TriggerType::text(type).isEmpty()) {
        TypeC->addItem(model::TriggerType::text(type).toLower(), type);
        index = TypeC->count() - 1;
    }
    TypeC->setCurrentIndex(index);
    // For a database or DDL trigger both boxes are locked, so its type cannot be turned into a
    // table type here, and the table choice is cleared.
    TypeC->setEnabled(tableTrigger);
    TableC->setEnabled(tableTrigger);
    if (!tableTrigger)
        TableC->setCurrentIndex(-1);
}

// Call it after OpenNew: the table is looked up in TableC, which is filled once the window has its
// database. TableCChange follows by hand, since setting the index from code sends no activated
// signal.
void TViewTriggerForm::PresetTableTrigger(const QString& table, int type, int position)
{
    m_settingText = true;
    showType(type);
    TableC->setCurrentIndex(TableC->findText(table));
    PosE->SetAsInteger(position);
    m_settingText = false;
    TableCChange();
}

void TViewTriggerForm::LoadTrigger()
{
    model::TjxDatabase* database = GetDatabase();
    // Each return to the trigger page comes through here, so an edited window must leave at once
    // or the typed text would be lost.
    if (Modified() || !database || !database->catalogueSession())
        return;
    model::TjxTriggerInfo info;
    bool found = false;
    {
        const shell::WaitCursor wait;
        // Noted together with the read that fills the window; Compile later expects the trigger to
        // be still as it was noted here.
        NoteLoadedDefinition(model::ObjectKind::Trigger);
        found = model::TriggerReader(*database->catalogueSession()).GetTriggerInfo(GetObjectName(), info);
    }
    m_settingText = true;
    NameE->setText(GetObjectName());
    EditFm->TriggerTable = info.tableName;
    // If the trigger is not found, the type, position, active flag and body stay as they are; the
    // name is still set and the window counts as unmodified.
    if (found) {
        showType(info.type);
        TableC->setCurrentIndex(TableC->findText(info.tableName));
        PosE->SetAsInteger(info.sequence);
        ActiveC->setChecked(info.active);
        const QString body = EditorLineBreaks(info.source);
        EditFm->SetText(body.trimmed().isEmpty() ? body : withoutBlankLeadingLines(body));
    }
    m_settingText = false;
    SetModified(false);
}

void TViewTriggerForm::RefreshObject()
{
    TjxChildWithError::RefreshObject();
    findChild<QAction*>(QStringLiteral("SetGrantsA"))->setEnabled(Exists());
    shell::HideCodeInsight();
    model::TjxDatabase* database = GetDatabase();
    // The frame is freed on every refresh, even when its page stays in front, and built anew from
    // the kept block below. Its state thus outlives a change of page.
    FreeDependenceFrameToBlock(DependenciesFm, m_stateBlocks[TriggerDependenciesBlock]);
    switch (Pages->currentIndex()) {
    case TriggerPage: LoadTrigger(); break;
    case DescriptionPage: LoadDescription(); break;
    case DependenciesPage:
        if (database)
            CreateDependenceFrameFromBlock(DependenciesFm, DependenciesP, m_stateBlocks.value(TriggerDependenciesBlock),
                                           DependenceMode::DependsOnOnly, model::TjxDependencyKind::Trigger,
                                           Exists() ? GetObjectName() : QString(), database);
        break;
    case DDLPage: {
        QStringList lines;
        // A trigger not yet created, or a database without a main attachment, leaves the lines
        // empty and the page blank.
        if (database && Exists() && database->connection().mainAttachment()) {
            try {
                model::TpFIBExtract extract;
                extract.SetDatabase(database->connection().mainAttachment());
                extract.Options = model::TExtractOption::eopSingleObject;
                extract.Triggers() << GetObjectName();
                extract.ExtractToStrings(lines);
            } catch (const std::exception& failure) {
                // The assignment also throws away lines extracted before the failure, so the page
                // never shows half a trigger. The message is wrapped as an SQL comment.
                lines = {QStringLiteral("/* The trigger's DDL could not be read: %1 */").arg(model::CommentText(QString::fromUtf8(failure.what())))};
            }
        }
        DDLFm->SetText(EditorLineBreaks(lines.join(QLatin1Char('\n'))));
        break;
    }
    default: break;
    }
}

QString TViewTriggerForm::EditedObjectName() const
{
    const QString typed = NameAsEdited(Exists() ? GetObjectName() : QString(), NameE->text());
    return typed.isEmpty() ? GetObjectName() : typed;
}

// Checks the input first, then asks about a rename, then builds and runs the sequence. Every
// refusal up to the run returns false with the database unchanged. Only after success are the name
// cache, the window's own name and the explorer brought up to date.
bool TViewTriggerForm::Compile()
{
    model::TjxDatabase* database = GetDatabase();
    if (!database || !database->IsConnected())
        return false;
    // The last compile's error goes whole, its picture with its text, whatever happens next.
    ShowErrorPicture(*ErrorWindow(), false);
    ErrorM()->clear();
    EditFm->EditM->ClearErrorLine();
    const qint64 type = selectedType();
    if (type == 0) {
        kito::ShowErrorMsg(QStringLiteral("Choose the trigger's type before compiling it."));
        return false;
    }
    // A position the box cannot read is refused as typed, never compiled as some other number.
    if (!PosE->ConfirmValue())
        return false;
    // A database or DDL trigger has no table, so the header leaves it empty and the check below
    // asks for a table only from a table trigger.
    const bool tableTrigger = model::TriggerType::category(type) == model::TriggerCategory::Table;
    const TriggerHeader header{NameAsEdited(Exists() ? GetObjectName() : QString(), NameE->text()), tableTrigger ? TableC->currentText() : QString(), type,
                               int(PosE->AsInteger()), ActiveC->isChecked()};
    if (header.name.isEmpty() || (tableTrigger && header.table.isEmpty())) {
        kito::ShowErrorMsg(header.name.isEmpty() ? QStringLiteral("The trigger needs a name.")
                                                 : QStringLiteral("Choose the table or view of the trigger."));
        return false;
    }
    // The choice rests on whether the trigger exists and on its present name against the edited
    // one.
    const TriggerCompile kind = TriggerCompileKind(Exists(), GetObjectName(), header.name);
    RenameKeeping kept;
    if (kind == TriggerCompile::Rename) {
        kept = ReadRenameKeeping(*database, model::ObjectKind::Trigger, GetObjectName());
        if (!kito::AskOkCancel(
                RenameQuestion(QStringLiteral("Trigger Name has been changed. Recreate with a new Name?"), kept)))
            return false;
    }
    const QString body = EditFm->GetText();
    model::TCompileSequence sequence = shell::MakeDatabaseSequence(*database);
    // Building the steps can throw. The reason is shown and nothing has been run by then.
    try {
        AddTriggerCompileSteps(sequence, kind, GetObjectName(), header, body,
                               [this](const QString& name) { return formatName(name); }, kept);
    } catch (const std::exception& failure) {
        kito::ShowErrorMsg(QString::fromUtf8(failure.what()));
        return false;
    }
    // A rename concerns two names, the trigger it makes and the one it drops, so both are
    // registered with the sequence.
    ExpectLoadedDefinition(sequence, model::ObjectKind::Trigger, header.name);
    if (kind == TriggerCompile::Rename)
        ExpectLoadedDefinition(sequence, model::ObjectKind::Trigger, GetObjectName());
    // The grants join the same sequence as the trigger itself, for create and alter only.
    if (kind != TriggerCompile::Rename && model::GlobalOptions().AutoGrant)
        m_parts.addAutoGrants(sequence, header.name, body, *database);
    const QString caption = kind == TriggerCompile::Alter    ? QStringLiteral("Altering trigger...")
                            : kind == TriggerCompile::Rename ? QStringLiteral("Renaming trigger...")
                                                             : QStringLiteral("Creating trigger...");
    const bool ran = shell::RunDatabaseSequence(sequence, caption, *database, this);
    const int failed = sequence.FirstErrorIndex();
    // Success needs both a completed run and no failed step. A run that ended without a failed
    // step, with an index of -1, returns without marking an error in the editor.
    if (!ran || failed >= 0) {
        if (failed >= 0)
            ShowCompileError(*this, *EditFm, sequence[failed], TriggerHeaderLineCount);
        return false;
    }
    HideEditorMessages(*this);
    shell::ExplorerService* explorer = shell::explorerService();
    // An alter changes no name, so the cache and the explorer's group need nothing. For a rename
    // the old name has to leave the cache before SetObjectName, as GetObjectName() gives the new
    // one afterwards.
    if (kind != TriggerCompile::Alter) {
        if (kind == TriggerCompile::Rename)
            database->RemoveCachedObject(GetObjectName(), model::ObjectKind::Trigger);
        database->AddCachedObject(header.name, model::ObjectKind::Trigger);
        SetObjectName(header.name);
        if (explorer)
            explorer->reloadGroup(database, TriggerImage);
        if (kind == TriggerCompile::Create) {
            setExists(true);
            findChild<QAction*>(QStringLiteral("SetGrantsA"))->setEnabled(true);
            if (explorer)
                explorer->addRecent(database, header.name, GetWindowKind());
        }
    }
    SetModified(false);
    shell::PlaySoundEvent(QStringLiteral("success"));
    if (explorer)
        explorer->notifyObjectChanged(header.name, 4, 15);
    return true;
}

void TViewTriggerForm::LoadDescription()
{
    if (!m_parts.descriptionToLoad() || !GetDatabase()->catalogueSession())
        return;
    model::TjxDatabase* database = GetDatabase();
    model::TjxTriggerInfo info;
    {
        const shell::WaitCursor wait;
        // The description is noted as a part of its own, apart from the definition LoadTrigger
        // notes.
        NoteLoadedDefinition(model::ObjectKind::Trigger, model::DefinitionPart::Description);
        model::TriggerReader(*database->catalogueSession()).GetTriggerInfo(GetObjectName(), info);
    }
    m_parts.showDescription(info.description);
}

void TViewTriggerForm::AutoGrantsExecute()
{
    // Works on the text now in the editor, including edits not yet compiled.
    m_parts.runAutoGrants(EditFm->GetText());
}

TViewTriggerForm* OpenTriggerEditor(const QString& name, model::TjxDatabase* database)
{
    if (!database)
        return nullptr;
    // An open window is looked for first and reused; only then must the database's list contain
    // the name, otherwise the result is nullptr.
    if (auto* open = qobject_cast<TViewTriggerForm*>(shell::FindObjectWindow(name, *model::windowKindOf(model::ObjectKind::Trigger), database))) {
        open->bringToFront();
        return open;
    }
    if (!database->GetObjectList(model::TjxObjectType::Trigger).contains(name))
        return nullptr;
    auto* window = new TViewTriggerForm;
    window->OpenExisting(name, database);
    shell::CloseExcessWindows();
    return window;
}

TViewTriggerForm* NewTriggerEditor(model::TjxDatabase* database)
{
    if (!database)
        return nullptr;
    auto* window = new TViewTriggerForm;
    window->OpenNew(QStringLiteral("new_trigger"), database);
    shell::CloseExcessWindows();
    return window;
}

TViewTriggerForm* NewTableTriggerEditor(int type, const QString& table, model::TjxDatabase* database)
{
    if (!database)
        return nullptr;
    // Names come from two sources, the database's object list and the triggers read from the
    // catalogue, so that the new name avoids both. Without a catalogue session only the list
    // counts and the position stays 0.
    QStringList taken = database->GetObjectList(model::TjxObjectType::Trigger).names();
    int position = 0;
    if (model::CatalogueSession* session = database->catalogueSession()) {
        model::TriggerReader reader(*session);
        model::TjxTriggersList triggers;
        reader.LoadTableTriggers(triggers, QString());
        taken << triggers.names();
        position = reader.NextTriggerPosition(table, type);
    }
    // The type's template gives the name, which is then made to differ from those taken.
    const QString name = UniqueTriggerName(MakeTriggerName(type, nameTemplateOf(type), table), taken);
    auto* window = new TViewTriggerForm;
    window->OpenNew(name, database);
    window->PresetTableTrigger(table, type, position);
    shell::CloseExcessWindows();
    return window;
}

void registerTriggerEditor()
{
    shell::objectEditors().registerEditor(
        model::ObjectKind::Trigger,
        {.open = [](const shell::ObjectEditorRequest& request) { OpenTriggerEditor(request.name, request.database); },
         .create =
             [](const shell::ObjectEditorRequest& request) {
                 // A request with a table and a type from 1 to 6 gets a window with table, type,
                 // position and name filled in. Type 0, or 3 without a table, opens the plain
                 // new-trigger window.
                 if (!request.table.isEmpty() && request.triggerType >= 1 && request.triggerType <= 6)
                     NewTableTriggerEditor(request.triggerType, request.table, request.database);
                 else
                     NewTriggerEditor(request.database);
             }});
}

namespace {
constexpr quint16 TriggerKeptTag = 49100, TriggerDependenciesTag = 49110, TriggerKeptTag2 = 49120;
// Saving and loading share this list, so a block whose tag is missing from it would not be carried
// over.
const QList<quint16> TriggerBlockTags{TriggerKeptTag, TriggerDependenciesTag, TriggerKeptTag2};
} // namespace

void TViewTriggerForm::SaveFormState(model::TaggedStream& stream)
{
    WriteEditorState(stream, Pages->currentIndex(), {}, BlocksInOrder(TriggerBlockTags, m_stateBlocks));
}

void TViewTriggerForm::LoadFormState(const QByteArray& state)
{
    if (state.isEmpty())
        return;
    const EditorStateItems items = ReadEditorState(state, {}, TriggerBlockTags);
    // The blocks have to be in place before the page is activated: changing the page runs
    // RefreshObject, which builds the dependencies frame from its block. In the other order the
    // frame would open without its saved state.
    m_stateBlocks.insert(items.blocks);
    if (items.activePage)
        ActivateSavedPage(Pages, *items.activePage);
}

} // namespace editors

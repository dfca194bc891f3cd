/*
 * Edits one database function in a window with three tabs: the definition, the description and the
 * DDL. Control runs in a loop: OpenExisting or OpenNew picks the kind, RefreshObject loads the tab
 * being shown, edits reach markModified, and Compile builds a sequence of steps, runs it and hands
 * the outcome to compiled(). m_kind decides at nearly every step whether the boxes or the text
 * editor hold the definition. m_loading is raised while the code fills the controls itself, so
 * that their change signals are not taken for typing. Saved window state passes through as tagged
 * blocks. The functions at the end find or open windows and register the editor with the shell.
 */
#include "TViewUDFForm.h"

#include "ObjectTextPages.h"

#include "editors/LoadedTexts.h"
#include "editors/EditorWindowState.h"

#include "kito/ui/MessageBoxes.h"
#include "kito/ui/TkitoEdit.h"
#include "model/CatalogueSession.h"
#include "model/FunctionReader.h"
#include "model/MetadataCache.h"
#include "model/NameCacheReader.h"
#include "model/Quoting.h"
#include "model/SqlTextRule.h"
#include "model/TjxDatabase.h"
#include "model/TjxObjectsList.h"
#include "shell/ExplorerService.h"
#include "shell/ObjectEditorRegistry.h"
#include "shell/ui/DatabaseSequence.h"
#include "shell/ui/ShellWindowServices.h"
#include "shell/ui/WaitCursor.h"
#include "sql/ObjectDDL.h"
#include "sql/ui/TDDLFrame.h"
#include "sql/ui/TEditFrame.h"

#include <QAction>
#include <QComboBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QStackedWidget>
#include <QTabWidget>
#include <QVBoxLayout>

namespace editors {

namespace {

// The two block tags this window reads from a saved state and writes back. Nothing here fills the
// blocks: what LoadFormState read is kept in m_stateBlocks and written out again by SaveFormState,
// so a tag missing from this list would lose its block on the way.
constexpr quint16 UDFStreamTag = 51040, UDFStreamTag2 = 51050;
const QList<quint16> UDFBlockTags{UDFStreamTag, UDFStreamTag2};

// The "By" box's items in the order of the return mechanisms they stand for.
const QList<std::pair<QString, UDFReturnMechanism>> ByItems{
    {QStringLiteral("Reference (FREE_IT)"), UDFReturnMechanism::FreeIt},
    {QStringLiteral("Value"), UDFReturnMechanism::Value},
    {QStringLiteral("Reference"), UDFReturnMechanism::Reference},
};

// The starting text of a new PSQL function; OpenNew puts the name in place of %1, so NEW_UDF gives
// "CREATE FUNCTION NEW_UDF (A INTEGER)" as the first line. It has to begin with CREATE FUNCTION
// and a name, because compilePsql reads the function's name back out of the text.
const QString NewPsqlText = QStringLiteral("CREATE FUNCTION %1 (A INTEGER)\nRETURNS INTEGER\nAS\nBEGIN\n"
                                           "  /* Function body */\n  RETURN A;\nEND");

// Blank lines are kept, so "a", an empty line and "b" give three entries. An empty memo gives a
// list with one empty string, not an empty list; code that wants to know whether there is a
// description must test the memo's text instead.
QStringList memoLines(const QPlainTextEdit& memo)
{
    return memo.toPlainText().split(QLatin1Char('\n'));
}

} // namespace

// The tabs must be added in the order of the Page enum, since RefreshObject compares the current
// index with it: createUDFPage adds the first, then come the description and the DDL. The signals
// are connected last, because QTabWidget reports a changed tab as soon as its first page is added,
// when the other controls do not exist yet.
TViewUDFForm::TViewUDFForm(QWidget* parent) : shell::TDBDependForm(parent)
{
    setObjectName(QStringLiteral("ViewUDFForm"));
    setWindowTitle(QStringLiteral("User Defined Function"));
    Pages = new QTabWidget(this);
    Pages->setObjectName(QStringLiteral("Pages"));
    createUDFPage();
    DescM = new QPlainTextEdit(Pages);
    DescM->setObjectName(QStringLiteral("DescM"));
    Pages->addTab(DescM, QStringLiteral("Descr&iption"));
    auto* ddlPanel = new QWidget(Pages);
    ddlPanel->setObjectName(QStringLiteral("DDLPanel"));
    auto* ddlLayout = new QVBoxLayout(ddlPanel);
    ddlLayout->setContentsMargins(0, 0, 0, 0);
    sql::CreateDDLFrame(DDLFm, ddlPanel);
    ddlLayout->addWidget(DDLFm);
    Pages->addTab(ddlPanel, QStringLiteral("DD&L"));
    PluginPages = Pages;
    setCentralWidget(Pages);
    resize(560, 420);
    if (QAction* print = objectAction(QStringLiteral("ObjectPrintA")))
        print->setVisible(false);
    // Typing in the memo clears the saved flag, which makes the next compile write the description
    // and keeps LoadDescription from reading over it. Text put in by LoadDescription must not
    // count as typing, hence the test.
    connect(DescM, &QPlainTextEdit::textChanged, this, [this] {
        if (!m_loading)
            SetDescriptionSaved(false);
    });
    // A tab is filled when it is turned to, not when the window opens, so the description and the
    // DDL cost no query until they are wanted.
    connect(Pages, &QTabWidget::currentChanged, this, [this] { RefreshObject(); });
}

// Builds both editors of the definition at once, the boxes for an external function and the text
// for a PSQL one, and stacks them. showKind only changes which one is on top, so what was typed in
// the other survives a change of the Kind box.
void TViewUDFForm::createUDFPage()
{
    auto* page = new QWidget(Pages);
    auto* layout = new QVBoxLayout(page);
    auto* kindRow = new QHBoxLayout;
    KindC = new QComboBox(page);
    KindC->setObjectName(QStringLiteral("KindC"));
    KindC->addItems({QStringLiteral("External function (UDF)"), QStringLiteral("PSQL function")});
    kindRow->addWidget(new QLabel(QStringLiteral("Kind"), page));
    kindRow->addWidget(KindC, 1);
    layout->addLayout(kindRow);
    m_kindPages = new QStackedWidget(page);
    layout->addWidget(m_kindPages, 1);

    m_externalPage = new QWidget(m_kindPages);
    auto* external = new QVBoxLayout(m_externalPage);
    external->setContentsMargins(0, 0, 0, 0);
    auto* form = new QFormLayout;
    // Makes one box of the external page, wired to markModified. It takes m_externalPage as the
    // parent, so that page must be created before the first call.
    const auto lineEdit = [this](const char* name) {
        QLineEdit* edit = new kito::TkitoEdit(m_externalPage);
        edit->setObjectName(QLatin1String(name));
        connect(edit, &QLineEdit::textChanged, this, &TViewUDFForm::markModified);
        return edit;
    };
    NameE = lineEdit("NameE");
    EntryPointE = lineEdit("EntryPointE");
    LibraryE = lineEdit("LibraryE");
    ReturnsE = lineEdit("ReturnsE");
    ByC = new QComboBox(m_externalPage);
    ByC->setObjectName(QStringLiteral("ByC"));
    for (const auto& item : ByItems)
        ByC->addItem(item.first);
    // Index 2 is the third of the ByItems, plain "Reference", the same entry declaration() falls
    // back on. It is set before the signal is connected, so the default does not mark the window
    // as modified.
    ByC->setCurrentIndex(2);
    connect(ByC, &QComboBox::currentIndexChanged, this, &TViewUDFForm::markModified);
    form->addRow(QStringLiteral("Name"), NameE);
    form->addRow(QStringLiteral("Entry Point"), EntryPointE);
    form->addRow(QStringLiteral("Library Name"), LibraryE);
    form->addRow(QStringLiteral("Returns"), ReturnsE);
    form->addRow(QStringLiteral("By"), ByC);
    external->addLayout(form);
    external->addWidget(new QLabel(QStringLiteral("Input Parameters:"), m_externalPage));
    ParamsL = new QListWidget(m_externalPage);
    ParamsL->setObjectName(QStringLiteral("ParamsL"));
    ParamsL->setToolTip(QStringLiteral("Parameter Type"));
    external->addWidget(ParamsL, 1);
    auto* buttons = new QHBoxLayout;
    AddB = new QPushButton(QStringLiteral("&Add"), m_externalPage);
    DeleteB = new QPushButton(QStringLiteral("&Remove"), m_externalPage);
    buttons->addWidget(AddB);
    buttons->addWidget(DeleteB);
    buttons->addStretch(1);
    external->addLayout(buttons);
    connect(AddB, &QPushButton::clicked, this, &TViewUDFForm::AddBClick);
    connect(DeleteB, &QPushButton::clicked, this, &TViewUDFForm::DeleteBClick);
    m_kindPages->addWidget(m_externalPage);

    TextFm = new sql::TEditFrame(m_kindPages);
    TextFm->setObjectName(QStringLiteral("TextFm"));
    connect(TextFm, &sql::TEditFrame::changed, this, &TViewUDFForm::markModified);
    m_kindPages->addWidget(TextFm);

    // The box acts for a new function only; showKind sets the box itself under m_loading, and
    // without that test it would call itself through this signal.
    connect(KindC, &QComboBox::currentIndexChanged, this, [this](int index) {
        if (!m_loading && !Exists())
            showKind(index == 1 ? FunctionKind::Psql : FunctionKind::External);
    });
    Pages->addTab(page, QStringLiteral("&UDF"));
}

// The common target of the change signals of the boxes and the text editor. Changes made while the
// window is loading are ignored, otherwise opening a function would leave it marked as modified.
void TViewUDFForm::markModified()
{
    if (m_loading)
        return;
    SetModified(true);
    // A new function is called what its text or name box says, so the questions about it name it.
    if (!Exists()) {
        // The name comes from whichever editor is in use: the CREATE FUNCTION text or the Name
        // box. While the name is unreadable or empty, for instance halfway through retyping it,
        // the window keeps the last one it had.
        const QString name = m_kind == FunctionKind::Psql ? PsqlFunctionName(TextFm->GetText()) : NameE->text().trimmed();
        if (!name.isEmpty() && name != GetObjectName())
            SetObjectName(name);
    }
}

// Makes m_kind, the visible editor, the tab's caption, the window title and the Kind box agree.
// Change the kind through this method and not by setting m_kind, or they drift apart.
void TViewUDFForm::showKind(FunctionKind kind)
{
    m_kind = kind;
    const bool psql = kind == FunctionKind::Psql;
    m_kindPages->setCurrentWidget(psql ? static_cast<QWidget*>(TextFm) : m_externalPage);
    Pages->setTabText(UDFPage, psql ? QStringLiteral("&Function") : QStringLiteral("&UDF"));
    setWindowTitle(psql ? QStringLiteral("PSQL Function") : QStringLiteral("User Defined Function"));
    KindC->setEnabled(!Exists());
    // The box is moved under m_loading so that its signal does not lead back here. The flag is
    // cleared at the end whatever it was before, so a caller that is itself loading must raise it
    // again after this call.
    m_loading = true;
    KindC->setCurrentIndex(psql ? 1 : 0);
    m_loading = false;
}

void TViewUDFForm::setNewKind(FunctionKind kind)
{
    if (!Exists())
        showKind(kind);
}

// Collects the boxes into the value that both the DECLARE text and the comparison in
// libraryAlterText are made from. An existing function passes its present name along with the Name
// box's text, a new one passes an empty name.
UDFDeclaration TViewUDFForm::declaration() const
{
    // The By box's index is a position in ByItems, so the two must keep the same order. With
    // nothing chosen the index is -1, and value() then gives the last entry, Reference.
    UDFDeclaration result{.name = NameAsEdited(Exists() ? GetObjectName() : QString(), NameE->text()),
                          .returns = ReturnsE->text().trimmed(),
                          .mechanism = ByItems.value(ByC->currentIndex(), ByItems.last()).second,
                          .entryPoint = EntryPointE->text(),
                          .module = LibraryE->text()};
    for (int i = 0; i < ParamsL->count(); ++i)
        result.arguments << ParamsL->item(i)->text();
    return result;
}

// The names are quoted by the rules of the connected database, so without a database there is no
// text to build and the result is empty.
QString TViewUDFForm::declareText() const
{
    model::TjxDatabase* database = GetDatabase();
    return database ? BuildDeclareText(declaration(), shell::MakeDatabaseSequence(*database).quoter()) : QString();
}

// The database must not be null here; OpenUDFEditor checks it beforehand. The kind is settled from
// the cached function record before RefreshObject, because LoadUDF reads a PSQL function and an
// external one in different ways. A name the list does not hold gives index -1 and is treated as
// external.
void TViewUDFForm::OpenExisting(const QString& name, model::TjxDatabase* database)
{
    shell::TDBDependForm::OpenExisting(name, database);
    TextFm->SetDatabase(database);
    const model::TjxObjectsList& functions = database->GetObjectList(model::TjxObjectType::Function);
    const int index = functions.indexOf(name);
    const bool psql = index >= 0 && model::IsPsqlFunction(functions.record(index));
    showKind(psql ? FunctionKind::Psql : FunctionKind::External);
    RefreshObject();
}

// The name goes into both the Name box and the PSQL template, so the Kind box can be changed
// afterwards and either editor is ready. Filling them under m_loading leaves the new window
// unmodified until the user types. showKind comes after the base call, since it enables the Kind
// box by Exists().
void TViewUDFForm::OpenNew(const QString& name, model::TjxDatabase* database)
{
    shell::TDBDependForm::OpenNew(name, database);
    TextFm->SetDatabase(database);
    m_loading = true;
    NameE->setText(name);
    TextFm->SetText(NewPsqlText.arg(name));
    m_loading = false;
    showKind(m_kind);
}

void TViewUDFForm::LoadUDF()
{
    model::TjxDatabase* database = GetDatabase();
    model::CatalogueSession* session = database ? database->catalogueSession() : nullptr;
    if (!Exists() || Modified() || !session)
        return;
    const shell::WaitCursor wait;
    m_loading = true;
    // Noted before the definition is read, under the same kind that expectDefinitions later gives
    // to ExpectLoadedDefinition. The two calls must go on using definitionKind(), or the compile
    // would compare against another object's note.
    NoteLoadedDefinition(definitionKind());
    if (m_kind == FunctionKind::Psql) {
        QString text;
        try {
            if (fb::Attachment* attachment = database->connection().mainAttachment())
                text = sql::ExtractObjectDDL(*attachment, GetObjectName(), model::ObjectKind::PsqlFunction, false);
        } catch (const std::exception& failure) {
            // A failed read puts the reason into the editor as an SQL comment instead of leaving
            // the window. The message goes through CommentText because it lands between comment
            // marks, where a closing mark inside it would end the comment early.
            text = QStringLiteral("/* The function's text could not be read: %1 */").arg(model::CommentText(QString::fromUtf8(failure.what())));
        }
        TextFm->SetText(EditorLineBreaks(text.trimmed()));
    } else {
        NameE->setText(GetObjectName());
        ParamsL->clear();
        model::FunctionReader reader(*session);
        model::TjxUDFInfo info;
        model::TjxUDFParamsList arguments;
        // The remaining boxes are filled only when both the function and its parameters could be
        // read, so a declaration is never put together from half the facts.
        if (reader.GetUDFInfo(GetObjectName(), info) && reader.LoadUDFParams(arguments, GetObjectName(), false)) {
            const UDFDeclaration loaded = UDFDeclarationOf(info, arguments, database->identifierOptions().dialect);
            // Kept as the yardstick for libraryAlterText, which compares the boxes with it to find
            // out whether an ALTER is enough.
            m_loadedDeclaration = loaded;
            EntryPointE->setText(loaded.entryPoint);
            LibraryE->setText(loaded.module);
            ReturnsE->setText(loaded.returns);
            for (const QString& argument : loaded.arguments)
                ParamsL->addItem(argument);
            // Looks the mechanism up by value instead of using it as an index, as the box's order
            // is that of ByItems. A mechanism the list lacks leaves the box as it was.
            for (int i = 0; i < ByItems.size(); ++i)
                if (ByItems.at(i).second == loaded.mechanism)
                    ByC->setCurrentIndex(i);
        }
    }
    m_loading = false;
    SetModified(false);
}

// Runs on each change of tab and when an existing function is opened. The loaders it calls decide
// for themselves whether to read: unsaved changes make them return, so going to another tab and
// back does not throw edits away.
void TViewUDFForm::RefreshObject()
{
    switch (Pages->currentIndex()) {
    case UDFPage: LoadUDF(); break;
    case DescriptionPage: LoadDescription(); break;
    case DDLPage: {
        model::TjxDatabase* database = GetDatabase();
        if (Exists() && database) {
            try {
                DDLFm->ShowObjectDDL(GetObjectName(), model::ObjectKind::ExternalFunction, database);
            } catch (const std::exception& failure) {
                DDLFm->EditFm->SetText(
                    QStringLiteral("/* The function's DDL could not be read: %1 */").arg(model::CommentText(QString::fromUtf8(failure.what()))));
            }
        } else {
            // A function not yet on the server has no DDL to read, so the page shows the text
            // built from the editors as they stand now: the compile text of a PSQL function or the
            // declaration of an external one.
            DDLFm->EditFm->SetDatabase(database);
            DDLFm->EditFm->SetText(m_kind == FunctionKind::Psql ? PsqlFunctionCompileText(TextFm->GetText(), false)
                                                                : declareText());
        }
        break;
    }
    default: break;
    }
}

// Also called by compileExternal, which needs the stored text in the memo before it drops the
// function. It returns without reading when the memo holds unsaved typing, so that typing is not
// overwritten.
void TViewUDFForm::LoadDescription()
{
    model::TjxDatabase* database = GetDatabase();
    model::CatalogueSession* session = database ? database->catalogueSession() : nullptr;
    if (!Exists() || !DescriptionSaved() || !session)
        return;
    m_loading = true;
    NoteLoadedDefinition(definitionKind(), model::DefinitionPart::Description);
    ShowObjectDescription(*DescM, model::NameCacheReader(*session).GetObjectDescription(
                                      GetObjectName(), model::TjxObjectType::Function));
    m_loading = false;
    m_descriptionLoaded = true;
    SetDescriptionSaved(true);
}

// A cancelled question and a blank answer both leave the list alone. The list has no change signal
// connected, so the modified flag is set here by hand; the same holds for removing a parameter.
void TViewUDFForm::AddBClick()
{
    QString type;
    if (!kito::KtInputQuery(QStringLiteral("New Parameter"), QStringLiteral("Enter data type"), type)
        || type.trimmed().isEmpty())
        return;
    ParamsL->addItem(type.trimmed());
    SetModified(true);
}

void TViewUDFForm::DeleteBClick()
{
    QListWidgetItem* item = ParamsL->currentItem();
    if (!item || !kito::AskOkCancel(QStringLiteral("Are you sure you want to delete this parameter?")))
        return;
    // Deleting a QListWidgetItem also takes it out of its list, so no separate removal is needed.
    delete item;
    SetModified(true);
}

bool TViewUDFForm::Compile()
{
    model::TjxDatabase* database = GetDatabase();
    if (!database)
        return false;
    return m_kind == FunctionKind::Psql ? compilePsql(*database) : compileExternal(*database);
}

// Chooses between three sequences: CREATE for a new function, ALTER when libraryAlterText finds it
// enough, and otherwise DROP followed by CREATE. The description is added where it would be lost
// or has changed, and the outcome goes to compiled().
bool TViewUDFForm::compileExternal(model::TjxDatabase& database)
{
    const QString name = NameAsEdited(Exists() ? GetObjectName() : QString(), NameE->text());
    if (name.isEmpty() || ReturnsE->text().trimmed().isEmpty()) {
        kito::ShowErrorMsg(QStringLiteral("The function needs a name and a return type."));
        return false;
    }
    const bool created = !Exists();
    // The drop takes the stored description with it: it is read before it is written again,
    // also when its page was never shown.
    if (!created && DescriptionSaved() && !m_descriptionLoaded)
        LoadDescription();
    model::TCompileSequence sequence = shell::MakeDatabaseSequence(database);
    const int dialect = database.identifierOptions().dialect;
    QString caption;
    if (created) {
        // For a new function the description is written only if something was typed in the memo;
        // an untouched memo leaves the saved flag set and adds no step.
        sequence.AddCreateUDF(name, declareText());
        if (!DescriptionSaved())
            sequence.AddDescription(name, model::ObjectKind::ExternalFunction, memoLines(*DescM));
        caption = QStringLiteral("Creating UDF %1...").arg(model::CaptionName(name, dialect));
    } else if (const std::optional<QString> alter = libraryAlterText(sequence.quoter())) {
        // Only the library or the entry point changed: altered in place, so that a function in
        // use keeps working and keeps what it had.
        sequence.AddQuery(name, *alter);
        if (!DescriptionSaved())
            sequence.AddDescription(name, model::ObjectKind::ExternalFunction, memoLines(*DescM));
        caption = QStringLiteral("Altering UDF %1...").arg(model::CaptionName(GetObjectName(), dialect));
    } else {
        // The drop uses the name on the server and the create uses the name in the box, which is
        // how a rename is done. With F1 on the server and F2 in the box, F1 is dropped and F2
        // declared. The order matters when the name stays the same, since the old declaration is
        // still in the way of the new one.
        sequence.AddDropUDF(GetObjectName());
        sequence.AddCreateUDF(name, declareText());
        // Here the memo's content counts and not the saved flag: the drop removed the comment, so
        // even an unchanged description has to be written again. An empty one needs no step.
        if (!DescM->toPlainText().trimmed().isEmpty())
            sequence.AddDescription(name, model::ObjectKind::ExternalFunction, memoLines(*DescM));
        // Declared anew under its own name when only its declaration changed.
        caption = (name == GetObjectName() ? QStringLiteral("Altering UDF %1...") : QStringLiteral("Renaming UDF %1..."))
                      .arg(model::CaptionName(GetObjectName(), dialect));
    }
    expectDefinitions(sequence, name);
    if (!created) {
        // Dropped meanwhile: Overwrite declares it again as the window holds it.
        model::TCompileSequence whole(sequence.quoter());
        // The replacement is always the full declaration with its description, also when the main
        // sequence is just an ALTER, since there would be nothing left to alter.
        whole.AddCreateUDF(name, declareText());
        if (!DescM->toPlainText().trimmed().isEmpty())
            whole.AddDescription(name, model::ObjectKind::ExternalFunction, memoLines(*DescM));
        sequence.SetRecreation({.key = {.kind = definitionKind(), .name = GetObjectName(), .table = {},
                                        .part = model::DefinitionPart::Whole},
                                .steps = whole.steps(), .needs = {}, .needsMissing = {}, .replacement = {}, .refusal = {}});
    }
    const bool done = shell::RunDatabaseSequence(sequence, caption, database, this);
    // After a failed run the drop may already have taken effect. Marking the description as
    // unsaved makes the next attempt write it whichever branch it takes, and keeps LoadDescription
    // from replacing the memo.
    if (!done && !created)
        SetDescriptionSaved(false);
    compiled(done, name, created);
    return done;
}

// Builds the ALTER from the differences between the boxes and the loaded declaration. If just the
// library changed, the text has a MODULE_NAME clause and no ENTRY_POINT clause. Without a loaded
// declaration there is nothing to compare with, and the caller falls back on drop and create.
std::optional<QString> TViewUDFForm::libraryAlterText(const std::function<QString(const QString&)>& quote) const
{
    if (!m_loadedDeclaration)
        return std::nullopt;
    const UDFDeclaration now = declaration();
    const UDFDeclaration& loaded = *m_loadedDeclaration;
    // A change of name, return type, mechanism or arguments rules the ALTER out, since the
    // statement built below carries nothing but the entry point and the library.
    if (now.name != GetObjectName() || now.name != loaded.name || now.returns != loaded.returns
        || now.mechanism != loaded.mechanism || now.arguments != loaded.arguments)
        return std::nullopt;
    QString text = QStringLiteral("ALTER EXTERNAL FUNCTION ") + quote(now.name);
    if (now.entryPoint != loaded.entryPoint)
        text += QStringLiteral(" ENTRY_POINT ") + model::QuoteString(now.entryPoint);
    if (now.module != loaded.module)
        text += QStringLiteral(" MODULE_NAME ") + model::QuoteString(now.module);
    // With neither clause added the statement would be incomplete, so it is discarded. Compiling
    // an unchanged function therefore goes through drop and create.
    if (now.entryPoint == loaded.entryPoint && now.module == loaded.module)
        return std::nullopt;
    return text;
}

// The text is the sole source of the name here; the Name box belongs to the external page and is
// not looked at.
bool TViewUDFForm::compilePsql(model::TjxDatabase& database)
{
    const QString text = TextFm->GetText();
    const QString name = PsqlFunctionName(text);
    if (name.isEmpty()) {
        kito::ShowErrorMsg(QStringLiteral("The text must start with CREATE FUNCTION and the function's name."));
        return false;
    }
    // The function is compiled by CREATE OR ALTER, so another name in the text would create a
    // second function and leave the old one in place while the window moved on to the new one.
    if (Exists() && name != GetObjectName()) {
        kito::ShowErrorMsg(QStringLiteral("A PSQL function cannot be renamed here: the text must keep the name %1.")
                               .arg(GetObjectName()));
        return false;
    }
    const bool created = !Exists();
    const QString description = DescM->toPlainText();
    model::TCompileSequence sequence = shell::MakeDatabaseSequence(database);
    // A null description pointer stands for "already saved" and is different from a pointer to an
    // empty text, which is what an emptied memo gives.
    AddPsqlFunctionSteps(text, Exists(), DescriptionSaved() ? nullptr : &description, sequence);
    expectDefinitions(sequence, name);
    const QString caption =
        QStringLiteral("Compiling function %1...").arg(model::CaptionName(name, database.identifierOptions().dialect));
    const bool done = shell::RunDatabaseSequence(sequence, caption, database, this);
    compiled(done, name, created);
    return done;
}

model::ObjectKind TViewUDFForm::definitionKind() const
{
    return m_kind == FunctionKind::Psql ? model::ObjectKind::PsqlFunction : model::ObjectKind::ExternalFunction;
}

// The function and, when the sequence writes it, its description; a new name drops the old one.
void TViewUDFForm::expectDefinitions(model::TCompileSequence& sequence, const QString& name)
{
    const model::ObjectKind kind = definitionKind();
    // Call this after the steps have been added, because the description is expected only if the
    // sequence has a step for it, and before the sequence is run.
    ExpectLoadedDefinition(sequence, kind, name);
    if (Exists() && name != GetObjectName())
        ExpectLoadedDefinition(sequence, kind, GetObjectName());
    if (sequence.HasStep(model::TCompileStatementKind::Description))
        ExpectLoadedDefinition(sequence, kind, name, model::DefinitionPart::Description);
}

// The common end of both compile paths. A failure leaves the window modified and changes nothing
// else; a success makes the window stand for the function under its new name. From then on
// Exists() is true and the kind is fixed.
void TViewUDFForm::compiled(bool done, const QString& name, bool created)
{
    SetModified(!done);
    if (!done)
        return;
    SetDescriptionSaved(true);
    setExists(true);
    SetObjectName(name);
    KindC->setEnabled(false);
    model::TjxDatabase* database = GetDatabase();
    // The explorer service may be absent, in which case the compile still counts as done. A
    // function enters the recent list when it is created, not on later compiles.
    if (shell::ExplorerService* explorer = shell::explorerService()) {
        if (created)
            explorer->addRecent(database, name, GetWindowKind());
        explorer->notifyObjectChanged(name, GetWindowKind(), 15);
    }
}

// Writes the description alone, without compiling the definition. The saved flag takes the result
// of the run, so a failed attempt leaves the description to be written by the next one.
bool TViewUDFForm::SaveDescription()
{
    model::TjxDatabase* database = GetDatabase();
    if (!database)
        return false;
    const bool psql = m_kind == FunctionKind::Psql;
    const QString name = psql ? (Exists() ? GetObjectName() : PsqlFunctionName(TextFm->GetText()))
                              : NameAsEdited(Exists() ? GetObjectName() : QString(), NameE->text());
    model::TCompileSequence sequence = shell::MakeDatabaseSequence(*database);
    if (psql)
        AddPsqlFunctionDescription(name, DescM->toPlainText(), sequence);
    else
        sequence.AddDescription(name, model::ObjectKind::ExternalFunction, memoLines(*DescM));
    ExpectLoadedDefinition(sequence, definitionKind(), name, model::DefinitionPart::Description);
    const QString caption = QStringLiteral("Setting description for UDF %1...")
                                .arg(model::CaptionName(name, database->identifierOptions().dialect));
    const bool done = shell::RunDatabaseSequence(sequence, caption, *database, this);
    SetDescriptionSaved(done);
    if (done)
        UpdateExplorerDescription(memoLines(*DescM));
    return done;
}

void TViewUDFForm::SaveFormState(model::TaggedStream& stream)
{
    WriteEditorState(stream, Pages->currentIndex(), {}, BlocksInOrder(UDFBlockTags, m_stateBlocks));
}

// The blocks are merged into the map before the page is activated, because turning to a page runs
// RefreshObject. An empty state changes nothing.
void TViewUDFForm::LoadFormState(const QByteArray& state)
{
    if (state.isEmpty())
        return;
    const EditorStateItems items = ReadEditorState(state, {}, UDFBlockTags);
    m_stateBlocks.insert(items.blocks);
    if (items.activePage)
        ActivateSavedPage(Pages, *items.activePage);
}

// The 7 is the window kind that GetWindowKind() of this class returns; the two must stay equal, or
// the search would miss an open window and a second editor of the same function would appear.
TViewUDFForm* OpenUDFEditor(const QString& name, model::TjxDatabase* database)
{
    if (!database)
        return nullptr;
    if (auto* open = qobject_cast<TViewUDFForm*>(shell::FindObjectWindow(name, 7, database))) {
        open->bringToFront();
        return open;
    }
    if (!database->GetObjectList(model::TjxObjectType::Function).contains(name))
        return nullptr;
    auto* window = new TViewUDFForm;
    window->OpenExisting(name, database);
    shell::CloseExcessWindows();
    return window;
}

TViewUDFForm* NewUDFEditor(model::TjxDatabase* database)
{
    if (!database)
        return nullptr;
    auto* window = new TViewUDFForm;
    window->OpenNew(QStringLiteral("NEW_UDF"), database);
    shell::CloseExcessWindows();
    return window;
}

// Both kinds share the same open function, since OpenExisting finds out the kind from the
// function's record. Creating differs: the PSQL entry opens the usual new window and then switches
// it, which works because the function does not exist yet.
void registerFunctionEditor()
{
    const shell::ObjectEditorFactory factory{
        .open = [](const shell::ObjectEditorRequest& request) { OpenUDFEditor(request.name, request.database); },
        .create = [](const shell::ObjectEditorRequest& request) { NewUDFEditor(request.database); }};
    shell::objectEditors().registerEditor(model::ObjectKind::ExternalFunction, factory);
    shell::objectEditors().registerEditor(
        model::ObjectKind::PsqlFunction,
        {.open = factory.open, .create = [](const shell::ObjectEditorRequest& request) {
             if (TViewUDFForm* window = NewUDFEditor(request.database))
                 window->setNewKind(TViewUDFForm::FunctionKind::Psql);
         }});
}

} // namespace editors

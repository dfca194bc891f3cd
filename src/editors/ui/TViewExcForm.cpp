/*
 * Edits one database exception on four pages: name and message, dependents, description, and a DDL
 * preview. Pages load lazily: each tab change runs RefreshObject, which fills only the page now in
 * front and leaves unsaved input alone. Two separate states drive this, Modified for name and text
 * and DescriptionSaved for the description, and m_loading keeps the form's own writes to the
 * fields from counting as edits. Compile turns the fields into a sequence of steps and, on
 * success, makes the window stand for the object under its new name; SaveDescription writes the
 * description alone.
 */
#include "TViewExcForm.h"

#include "TDependenceFrame.h"
#include "editors/LoadedTexts.h"
#include "editors/SmallObjectDDL.h"

#include "kito/ui/MessageBoxes.h"
#include "kito/ui/TkitoEdit.h"
#include "model/CatalogueSession.h"
#include "model/NameCacheReader.h"
#include "model/Quoting.h"
#include "model/TjxDatabase.h"
#include "model/TjxObjectsList.h"
#include "shell/ExplorerService.h"
#include "shell/ui/DatabaseSequence.h"
#include "shell/ui/ShellWindowServices.h"

#include <QAction>
#include <QFormLayout>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTabWidget>

namespace editors {

TViewExcForm::TViewExcForm(QWidget* parent) : shell::TDBDependForm(parent)
{
    setObjectName(QStringLiteral("ViewExcForm"));
    setWindowTitle(QStringLiteral("Exception"));
    m_pages = new QTabWidget(this);
    auto* page = new QWidget(m_pages);
    auto* form = new QFormLayout(page);
    m_name = new kito::TkitoEdit(page);
    m_name->setObjectName(QStringLiteral("NameE"));
    m_name->setMaxLength(31);
    m_text = new kito::TkitoEdit(page);
    m_text->setObjectName(QStringLiteral("TextE"));
    form->addRow(QStringLiteral("Name"), m_name);
    form->addRow(QStringLiteral("Text"), m_text);
    m_description = new QPlainTextEdit(m_pages);
    m_description->setObjectName(QStringLiteral("DescriptionM"));
    m_ddl = new QPlainTextEdit(m_pages);
    m_ddl->setObjectName(QStringLiteral("TextM"));
    m_ddl->setReadOnly(true);
    m_ddl->setLineWrapMode(QPlainTextEdit::NoWrap);
    m_pages->addTab(page, QStringLiteral("&Exception"));
    // The panel starts empty; RefreshObject puts the dependence frame into it while this page is
    // in front.
    m_dependenciesPanel = CreatePagePanel(m_pages, QStringLiteral("DependenciesP"));
    m_pages->addTab(m_dependenciesPanel, QStringLiteral("De&pendencies"));
    m_pages->addTab(m_description, QStringLiteral("Descr&iption"));
    m_pages->addTab(m_ddl, QStringLiteral("DD&L"));
    setCentralWidget(m_pages);
    resize(480, 260);
    if (QAction* print = objectAction(QStringLiteral("ObjectPrintA")))
        print->setVisible(false);
    // textChanged fires for setText as well as for typing, so code that fills these fields must
    // hold m_loading or the object would count as modified.
    for (QLineEdit* edit : {m_name, m_text})
        connect(edit, &QLineEdit::textChanged, this, [this] {
            if (!m_loading)
                SetModified(true);
        });
    // The caption follows the typed name only for a new exception; an existing one keeps its
    // caption until the rename is compiled. This handler does not look at m_loading, so the name
    // set by OpenNew reaches the caption too.
    connect(m_name, &QLineEdit::textChanged, this, [this] {
        if (!Exists())
            UpdateCaption();
    });
    connect(m_description, &QPlainTextEdit::textChanged, this, [this] {
        if (!m_loading)
            SetDescriptionSaved(false);
    });
    // Connected last because adding the first tab already emits currentChanged, which would
    // otherwise run RefreshObject on a half-built form.
    connect(m_pages, &QTabWidget::currentChanged, this, [this] { RefreshObject(); });
}

// Built from the fields as they stand, not from the server, so the preview includes edits not yet
// compiled. An object that does not exist yet passes an empty loaded name.
QString TViewExcForm::DDLText() const
{
    model::TjxDatabase* database = GetDatabase();
    if (!database)
        return {};
    return ExceptionDDLText(NameAsEdited(Exists() ? GetObjectName() : QString(), m_name->text()), m_text->text(), shell::MakeDatabaseSequence(*database).quoter());
}

// Takes the connection's exceptions hold at most once per window. The flag makes repeated calls
// harmless, which matters because Compile calls this after every success: a new exception gets its
// hold there, an opened one already has it.
void TViewExcForm::acquireMessages()
{
    if (model::TjxDatabase* database = GetDatabase(); database && !m_holdsMessages) {
        database->connection().AcquireExceptionsConnection();
        m_holdsMessages = true;
    }
}

void TViewExcForm::OpenExisting(const QString& name, model::TjxDatabase* database)
{
    shell::TDBDependForm::OpenExisting(name, database);
    acquireMessages();
    RefreshObject();
}

void TViewExcForm::OpenNew(const QString& name, model::TjxDatabase* database)
{
    shell::TDBDependForm::OpenNew(name, database);
    m_loading = true;
    m_name->setText(name);
    m_loading = false;
}

// Gives back the hold only if this window took it, keeping acquire and release paired. Clearing
// the flag stops a second close from releasing twice.
void TViewExcForm::FormClose()
{
    shell::TDBDependForm::FormClose();
    if (m_holdsMessages)
        if (model::TjxDatabase* database = GetDatabase())
            database->connection().ReleaseExceptionsConnection();
    m_holdsMessages = false;
}

void TViewExcForm::RefreshObject()
{
    QWidget* page = m_pages->currentWidget();
    // The frame is dropped on every refresh, even when another page comes to the front, so
    // returning to the dependencies page builds a fresh one.
    FreeDependenceFrame(m_dependencies, nullptr);
    if (page == m_dependenciesPanel) {
        if (Exists())
            CreateDependenceFrame(m_dependencies, m_dependenciesPanel, nullptr, DependenceMode::DependentsOnly,
                                  model::TjxDependencyKind::Exception, GetObjectName(), GetDatabase());
        return;
    }
    if (page == m_ddl) {
        m_ddl->setPlainText(DDLText());
        return;
    }
    if (page == m_description) {
        LoadDescription();
        return;
    }
    // Modified fields are never reloaded. Someone who changes the text, looks at the DDL page and
    // comes back still finds the typed text.
    model::TjxDatabase* database = GetDatabase();
    if (!Exists() || !database || Modified())
        return;
    m_loading = true;
    m_name->setText(GetObjectName());
    NoteLoadedDefinition(model::ObjectKind::Exception);
    m_text->setText(database->connection().GetExceptionMessage(GetObjectName()));
    m_loading = false;
    SetModified(false);
}

void TViewExcForm::LoadDescription()
{
    model::TjxDatabase* database = GetDatabase();
    // An unsaved description blocks the reload, so switching pages cannot overwrite it. A saved
    // one is read again on each visit.
    if (!Exists() || !database || !DescriptionSaved())
        return;
    model::CatalogueSession* session = database->catalogueSession();
    if (!session)
        return;
    m_loading = true;
    NoteLoadedDefinition(model::ObjectKind::Exception, model::DefinitionPart::Description);
    m_description->setPlainText(
        model::NameCacheReader(*session).GetObjectDescription(GetObjectName(), model::TjxObjectType::Exception));
    m_loading = false;
    SetDescriptionSaved(true);
}

QString TViewExcForm::EditedObjectName() const
{
    // With the name field cleared, the current object name stands in, unlike in Compile, which
    // refuses an empty name.
    const QString typed = NameAsEdited(Exists() ? GetObjectName() : QString(), m_name->text());
    return typed.isEmpty() ? GetObjectName() : typed;
}

bool TViewExcForm::Compile()
{
    model::TjxDatabase* database = GetDatabase();
    if (!database)
        return false;
    // Collects everything the steps depend on before anything runs. An empty loadedName marks a
    // new exception, and the description counts as edited only while it is unsaved.
    const ExceptionEdits edits{.loadedName = Exists() ? GetObjectName() : QString(),
                               .name = NameAsEdited(Exists() ? GetObjectName() : QString(), m_name->text()),
                               .message = m_text->text(),
                               .description = m_description->toPlainText(),
                               .descriptionEdited = !DescriptionSaved()};
    if (edits.name.isEmpty()) {
        kito::ShowErrorMsg(QStringLiteral("The exception needs a name."));
        return false;
    }
    QString caption;
    const int dialect = database->identifierOptions().dialect;
    RenameKeeping kept;
    // Read before the question is asked, because the question's text is built from it and
    // AddExceptionSteps needs it later. For other changes it stays default-constructed.
    if (IsExceptionRename(edits))
        kept = ReadRenameKeeping(*database, model::ObjectKind::Exception, GetObjectName());
    // Three cases: a new exception is created, an unchanged name only changes the text, and a
    // changed name recreates the object after a confirmation. Renaming E_OLD to E_NEW shows E_OLD
    // in the caption, since that is still the object's name; Cancel leaves before any sequence
    // exists.
    if (!Exists())
        caption = QStringLiteral("Creating exception %1...").arg(model::CaptionName(edits.name, dialect));
    else if (!IsExceptionRename(edits))
        caption = QStringLiteral("Changing exception text %1...").arg(model::CaptionName(edits.name, dialect));
    else if (kito::AskOkCancel(
                 RenameQuestion(QStringLiteral("Exception Name has been changed. Recreate with a new Name?"), kept)))
        caption = QStringLiteral("Renaming exception %1...").arg(model::CaptionName(GetObjectName(), dialect));
    else
        return false;
    model::TCompileSequence sequence = shell::MakeDatabaseSequence(*database);
    AddExceptionSteps(edits, sequence, kept);
    ExpectLoadedDefinition(sequence, model::ObjectKind::Exception, edits.name);
    // A rename touches two names, so expectations are added for both: for E_OLD to E_NEW, first
    // E_NEW above, then E_OLD here.
    if (IsExceptionRename(edits))
        ExpectLoadedDefinition(sequence, model::ObjectKind::Exception, GetObjectName());
    if (edits.descriptionEdited)
        ExpectLoadedDefinition(sequence, model::ObjectKind::Exception, edits.name, model::DefinitionPart::Description);
    const bool done = shell::RunDatabaseSequence(sequence, caption, *database, this);
    // A failed run leaves the form modified, which also keeps RefreshObject from replacing the
    // typed values.
    SetModified(!done);
    // A description the user did not touch stays saved when nothing was compiled: the next
    // compile must not write it as an edit.
    SetDescriptionSaved(done || !edits.descriptionEdited);
    if (!done)
        return false;
    // Must be read before setExists(true), or a newly created exception would not be added to the
    // recent objects.
    const bool created = !Exists();
    setExists(true);
    // From here on the window goes by the compiled name; after a rename, later refreshes and
    // compiles use it as the loaded name.
    SetObjectName(edits.name);
    acquireMessages();
    if (shell::ExplorerService* explorer = shell::explorerService()) {
        if (created)
            explorer->addRecent(database, edits.name, GetWindowKind());
        explorer->notifyObjectChanged(edits.name, 6, 15);
    }
    return true;
}

// Writes only the description and leaves the Modified state alone, so pending name or text edits
// still wait for Compile. The text is split at line feeds, so "a\nb" becomes two lines and an
// empty text becomes one empty line.
bool TViewExcForm::SaveDescription()
{
    model::TjxDatabase* database = GetDatabase();
    if (!database)
        return false;
    const QString name = NameAsEdited(Exists() ? GetObjectName() : QString(), m_name->text());
    model::TCompileSequence sequence = shell::MakeDatabaseSequence(*database);
    sequence.AddDescription(name, model::ObjectKind::Exception, m_description->toPlainText().split(QLatin1Char('\n')));
    ExpectLoadedDefinition(sequence, model::ObjectKind::Exception, name, model::DefinitionPart::Description);
    const QString caption = QStringLiteral("Setting description for exception %1...")
                                .arg(model::CaptionName(name, database->identifierOptions().dialect));
    const bool done = shell::RunDatabaseSequence(sequence, caption, *database, this);
    SetDescriptionSaved(done);
    if (done)
        UpdateExplorerDescription(m_description->toPlainText().split(QLatin1Char('\n')));
    return done;
}

// An open window for the exception is raised before the name list is consulted, so its edits are
// kept and no second editor appears. Otherwise a name not in the database's list gives null.
TViewExcForm* OpenExceptionEditor(const QString& name, model::TjxDatabase* database)
{
    if (!database)
        return nullptr;
    if (auto* open = qobject_cast<TViewExcForm*>(shell::FindObjectWindow(name, 6, database))) {
        open->bringToFront();
        return open;
    }
    if (!database->GetObjectList(model::TjxObjectType::Exception).contains(name))
        return nullptr;
    auto* window = new TViewExcForm;
    window->OpenExisting(name, database);
    shell::CloseExcessWindows();
    return window;
}

// Each call opens another window, without looking for an open one. The name is just a proposal the
// user can change, and nothing is created on the server until Compile.
TViewExcForm* NewExceptionEditor(model::TjxDatabase* database)
{
    if (!database)
        return nullptr;
    auto* window = new TViewExcForm;
    window->OpenNew(QStringLiteral("NEW_EXCEPTION"), database);
    shell::CloseExcessWindows();
    return window;
}

} // namespace editors

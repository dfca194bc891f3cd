/*
 * Lets the user name a generator and set its 64-bit value. RefreshObject reads the value from the
 * catalogue and keeps it both in m_loadedValue and among the loaded definitions. Compile compares
 * the box with m_loadedValue to tell a typed value from an untouched one, builds a compile
 * sequence and runs it against the database. After a successful run the new name and value become
 * the loaded state, so the next compile starts from them. Values the window itself puts in the box
 * are set under m_loading, which keeps them from counting as edits.
 */
#include "TViewGeneratorForm.h"

#include "editors/LoadedTexts.h"
#include "editors/SmallObjectDDL.h"

#include "kito/ui/MessageBoxes.h"
#include "kito/ui/TkitoEdit.h"
#include "kito/ui/TkitoSpinEdit.h"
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
#include <limits>

namespace editors {

namespace {
// The generator's value as the window read it.
model::DefinitionKey valueKey(const QString& name)
{
    // Keeping, expecting and forgetting a value meet only through an equal key, so each of them
    // builds it here. The table stays empty because a generator belongs to none.
    return {.kind = model::ObjectKind::Generator, .name = name, .table = {}, .part = model::DefinitionPart::Whole};
}
} // namespace

TViewGeneratorForm::TViewGeneratorForm(QWidget* parent) : shell::TDBDependForm(parent)
{
    setObjectName(QStringLiteral("ViewGeneratorForm"));
    setWindowTitle(QStringLiteral("Generator"));
    auto* central = new QWidget(this);
    auto* layout = new QFormLayout(central);
    m_name = new kito::TkitoEdit(central);
    m_name->setObjectName(QStringLiteral("GenNameE"));
    m_name->setMaxLength(31);
    m_value = new kito::TkitoSpinEdit(central);
    m_value->setObjectName(QStringLiteral("GenValueE"));
    m_value->SetValueType(kito::TValueType::vtInt64);
    // The range is the whole of a signed 64-bit integer, -9223372036854775808 to
    // 9223372036854775807, so negative values can be typed too.
    m_value->SetMinValue(static_cast<long double>(std::numeric_limits<qint64>::min()));
    m_value->SetMaxValue(static_cast<long double>(std::numeric_limits<qint64>::max()));
    m_value->setMinimumWidth(220);
    layout->addRow(QStringLiteral("Name"), m_name);
    layout->addRow(QStringLiteral("Value"), m_value);
    setCentralWidget(central);
    resize(360, 140);
    // A generator has no description and nothing to print.
    for (const char* name : {"ObjectSaveDescA", "ObjectPrintA"})
        if (QAction* action = objectAction(QString::fromLatin1(name)))
            action->setVisible(false);
    // QLineEdit sends textEdited for the user's typing but not for setText, so the upper-casing
    // below does not call this handler again, and loading a name does not mark the window
    // modified.
    connect(m_name, &QLineEdit::textEdited, this, [this](const QString& text) {
        model::TjxDatabase* database = GetDatabase();
        if (database && database->settings().capitalizeNames && text != text.toUpper()) {
            // setText moves the caret to the end. Typing b into AC gives AbC with the caret at 2,
            // and it has to be back at 2 in ABC for the next letter to land in the right place.
            const int at = m_name->cursorPosition();
            m_name->setText(text.toUpper());
            m_name->setCursorPosition(at);
        }
        SetModified(true);
    });
    connect(m_value, &kito::TkitoSpinEdit::Changed, this, [this] {
        if (!m_loading)
            SetModified(true);
    });
}

void TViewGeneratorForm::OpenNew(const QString& name, model::TjxDatabase* database)
{
    shell::TDBDependForm::OpenNew(name, database);
    m_name->setText(name);
    // The starting 0 is not an edit, so the Changed handler must ignore it.
    m_loading = true;
    m_value->SetAsInteger(0);
    m_loading = false;
}

// The name box is always put back to the object's name; a new generator keeps its value box as it
// is. When the value cannot be read, the box, m_loadedValue and the modified flag all stay as they
// were.
void TViewGeneratorForm::RefreshObject()
{
    m_name->setText(GetObjectName());
    model::TjxDatabase* database = GetDatabase();
    if (!Exists() || !database)
        return;
    model::CatalogueSession* session = database->catalogueSession();
    const std::optional<qint64> value =
        session ? model::NameCacheReader(*session).GetGeneratorValue(GetObjectName()) : std::nullopt;
    if (!value) {
        kito::ShowErrorMsg(QStringLiteral("The value of the generator %1 cannot be read.").arg(GetObjectName()));
        return;
    }
    m_loading = true;
    m_value->SetAsInteger(*value);
    m_loading = false;
    m_loadedValue = value;
    loadedDefinitions().keep(valueKey(GetObjectName()), model::GeneratorDefinition(*value));
    SetModified(false);
}

QString TViewGeneratorForm::EditedObjectName() const
{
    // The loaded name is passed along with the typed text, or an empty one while the generator
    // does not exist yet. An empty result falls back to the object's name.
    const QString typed = NameAsEdited(Exists() ? GetObjectName() : QString(), m_name->text());
    return typed.isEmpty() ? GetObjectName() : typed;
}

bool TViewGeneratorForm::Compile()
{
    model::TjxDatabase* database = GetDatabase();
    if (!database)
        return false;
    // A value the box cannot read is refused as typed, never sent as some other number.
    if (!m_value->ConfirmValue())
        return false;
    // For a new generator loadedName and loadedValue are both empty, which is how the later steps
    // tell creation from a change.
    GeneratorEdits edits{.loadedName = Exists() ? GetObjectName() : QString(),
                         .name = NameAsEdited(Exists() ? GetObjectName() : QString(), m_name->text()),
                         .value = qint64(*m_value->ReadValue()),
                         .loadedValue = Exists() ? m_loadedValue : std::nullopt};
    // This must be worked out before a rename replaces edits.value. Say 100 was loaded, the box
    // still shows 100 and the generator has moved on to 130: a rename puts 130 in edits.value, and
    // comparing after that would take 130 for a typed value.
    const bool typed = Exists() && edits.loadedValue && edits.value != *edits.loadedValue;
    // A rename makes the generator anew: with the value still the one read at opening, it takes
    // the value the old one has now, which may have moved on since, so that no number is handed
    // out twice.
    if (IsGeneratorRename(edits) && edits.loadedValue == edits.value) {
        model::CatalogueSession* session = database->catalogueSession();
        const std::optional<qint64> current =
            session ? model::NameCacheReader(*session).GetGeneratorValue(GetObjectName()) : std::nullopt;
        // Without the current value the rename stops here, before the sequence is even built.
        if (!current) {
            kito::ShowErrorMsg(QStringLiteral("The value of the generator %1 cannot be read.").arg(GetObjectName()));
            return false;
        }
        edits.value = *current;
    }
    if (edits.name.isEmpty()) {
        kito::ShowErrorMsg(QStringLiteral("The generator needs a name."));
        return false;
    }
    QString caption;
    RenameKeeping kept;
    // What is read here serves twice: in the question put to the user and in the steps of the
    // rename.
    if (IsGeneratorRename(edits))
        kept = ReadRenameKeeping(*database, model::ObjectKind::Generator, GetObjectName());
    // The question sits inside the chain, so Cancel returns before any step is made and leaves the
    // window as edited.
    if (!Exists())
        caption = QStringLiteral("Creating generator %1")
                      .arg(model::CaptionName(edits.name, database->identifierOptions().dialect));
    else if (!IsGeneratorRename(edits))
        caption = QStringLiteral("Setting generator value");
    else if (kito::AskOkCancel(
                 RenameQuestion(QStringLiteral("Generator Name has been changed. Recreate with a new Name?"), kept)))
        caption = QStringLiteral("Renaming generator...");
    else
        return false;
    model::TCompileSequence sequence = shell::MakeDatabaseSequence(*database);
    AddGeneratorSteps(edits, sequence, kept);
    // A typed value is set only while the generator still stands where the window read it: a
    // value another connection moved it to meanwhile is asked about, never written over.
    if (typed) {
        loadedDefinitions().expect(sequence, valueKey(GetObjectName()));
        // Dropped meanwhile: Overwrite makes it again with the typed value.
        model::TCompileSequence whole(sequence.quoter());
        GeneratorEdits anew = edits;
        // With no loaded name the steps create the generator instead of altering it. The empty
        // keeping argument fits, as nothing is dropped on this path.
        anew.loadedName.clear();
        AddGeneratorSteps(anew, whole, {});
        sequence.SetRecreation({.key = valueKey(GetObjectName()), .steps = whole.steps(), .needs = {}, .needsMissing = {}, .replacement = {}, .refusal = {}});
    }
    // A sequence without steps counts as done and never goes to the database. After a failed run
    // the window stays modified, so the edits can be compiled again.
    const bool done = sequence.count() == 0 || shell::RunDatabaseSequence(sequence, caption, *database, this);
    SetModified(!done);
    if (!done)
        return false;
    // Taken before setExists(true), after which a created generator could no longer be told from a
    // changed one.
    const bool created = !Exists();
    m_loadedValue = edits.value;
    // GetObjectName() still gives the old name here, so this has to come before SetObjectName.
    // After a rename from A to B, the value kept for A goes and B's takes its place.
    loadedDefinitions().forget(valueKey(GetObjectName()));
    loadedDefinitions().keep(valueKey(edits.name), model::GeneratorDefinition(edits.value));
    setExists(true);
    SetObjectName(edits.name);
    if (shell::ExplorerService* explorer = shell::explorerService()) {
        if (created)
            explorer->addRecent(database, edits.name, GetWindowKind());
        explorer->notifyObjectChanged(edits.name, 5, 15);
    }
    return true;
}

TViewGeneratorForm* OpenGeneratorEditor(const QString& name, model::TjxDatabase* database)
{
    if (!database)
        return nullptr;
    // A window already open for the generator wins, before the database's list is even asked, so
    // one generator does not get two editors through this function.
    if (auto* open = qobject_cast<TViewGeneratorForm*>(shell::FindObjectWindow(name, 5, database))) {
        open->bringToFront();
        return open;
    }
    if (!database->GetObjectList(model::TjxObjectType::Generator).contains(name))
        return nullptr;
    auto* window = new TViewGeneratorForm;
    window->OpenExisting(name, database);
    shell::CloseExcessWindows();
    return window;
}

TViewGeneratorForm* NewGeneratorEditor(model::TjxDatabase* database)
{
    if (!database)
        return nullptr;
    auto* window = new TViewGeneratorForm;
    window->OpenNew(QStringLiteral("NEW_GENERATOR"), database);
    shell::CloseExcessWindows();
    return window;
}

} // namespace editors

/*
 * Asks for the kind of a new database object, or for an existing object and a free name for its
 * copy, then starts the editor or the duplication with the answer. NewOrDuplicateObject runs
 * ShowNewObjectDialog, which hands the form its database before it picks the page, and the form
 * stores its answer only once the checks on OK have passed. The chosen database fills the picker's
 * list, and that list decides whether OK is enabled on the duplicate page.
 */
#include "TNewObjectForm.h"

#include "ExplorerViewModel.h"
#include "HelpContexts.h"
#include "ObjectEditorOpening.h"
#include "ShellWindowServices.h"
#include "TOkCancelFrame.h"
#include "TSelectObjectFrame.h"

#include "kito/ui/DialogRunner.h"
#include "kito/ui/GuardedCall.h"
#include "kito/ui/MessageBoxes.h"
#include "model/TjxDatabase.h"
#include "model/TjxRegisteredDatabases.h"
#include "shell/CopyName.h"
#include "shell/ExplorerService.h"
#include "shell/Globals.h"
#include "shell/ObjectEditorRegistry.h"
#include "shell/ShellServices.h"

#include <QApplication>
#include <QComboBox>
#include <QListWidget>
#include <QTabWidget>
#include <QToolButton>
#include <QVBoxLayout>

namespace shell {

namespace {

constexpr int NewObjectHelpContext = 47;
// Sizes the table below and also counts the picker's type buttons wired in the constructor, so a
// change has to fit both. A row left out of the table would stay zeroed, with a null caption.
constexpr int ObjectTypeCount = 8;

// The "New" page's rows.
struct NewObjectKind {
    model::ObjectKind kind;
    const char* caption;
};
const NewObjectKind NewObjectKinds[ObjectTypeCount] = {
    {model::ObjectKind::Domain, "Domain"},
    {model::ObjectKind::Table, "Table"},
    {model::ObjectKind::View, "View"},
    {model::ObjectKind::Procedure, "Stored Procedure"},
    {model::ObjectKind::Trigger, "Trigger"},
    {model::ObjectKind::Generator, "Generator"},
    {model::ObjectKind::Exception, "Exception"},
    {model::ObjectKind::ExternalFunction, "User Defined Function"},
};

} // namespace

TNewObjectForm::TNewObjectForm(QWidget* parent) : TjxDialogForm(parent)
{
    setObjectName(QStringLiteral("NewObjectForm"));
    setWindowTitle(QStringLiteral("New database object"));
    SetHelpContext(this, NewObjectHelpContext);
    auto* layout = new QVBoxLayout(this);
    m_databases = new QComboBox(this);
    m_databases->setObjectName(QStringLiteral("DatabasesC"));
    layout->addWidget(m_databases);
    for (const auto& entry : RegisteredDatabases().FillConnectedDatabases())
        AddDatabaseToCombo(m_databases, entry.caption, entry.database);
    for (int i = 0; i < m_databases->count(); ++i)
        m_databases->setItemIcon(i, ExplorerViewModel::iconOfImage(0));
    // activated comes only from the user's choice; code that sets the combo's index must call
    // SetDatabase itself.
    connect(m_databases, &QComboBox::activated, this, [this](int index) {
        kito::RunGuarded([&] { SetDatabase(DatabaseOfComboItem(m_databases, index)); });
    });

    m_pages = new QTabWidget(this);
    m_pages->setObjectName(QStringLiteral("Pages"));
    layout->addWidget(m_pages, 1);
    m_newList = new QListWidget(m_pages);
    m_newList->setObjectName(QStringLiteral("NewL"));
    // Rows are added in table order because OK later uses the row number as an index into the same
    // table. Each kind listed there needs an image, as the index is dereferenced unchecked.
    for (const NewObjectKind& row : NewObjectKinds)
        new QListWidgetItem(ExplorerViewModel::iconOfImage(*model::imageIndexOf(row.kind)),
                            QString::fromLatin1(row.caption), m_newList);
    m_pages->addTab(m_newList, QStringLiteral("New"));

    // The objects to copy: the object picker, showing tables until another type is pressed.
    m_selectObjectFrame = new TSelectObjectFrame(m_pages);
    m_pages->addTab(m_selectObjectFrame, QStringLiteral("Duplicate existing"));
    m_selectObjectFrame->typeButton(0)->setChecked(true);
    for (int type = 0; type < ObjectTypeCount; ++type) {
        // After the picker's own refill: the first object is selected and OK follows the list.
        connect(m_selectObjectFrame->typeButton(type), &QToolButton::clicked, this,
                [this] { kito::RunGuarded([&] { objectsShown(); }); });
    }
    // Connected after both pages are in: adding the first page already changes the current index,
    // and the slot would then use m_buttons before it is created below.
    connect(m_pages, &QTabWidget::currentChanged, this, [this](int page) {
        (page == 1 ? DublL() : m_newList)->setFocus();
        // Nothing to duplicate: no OK on that page; the "New" page always has its types.
        m_buttons->OK()->setEnabled(page == 0 || DublL()->count() > 0);
    });

    m_buttons = new TOkCancelFrame(this);
    layout->addWidget(m_buttons);
    resize(420, 380);
}

void TNewObjectForm::SetDatabase(model::TjxDatabase* database)
{
    m_database = database;
    // A disconnected database is still remembered in m_database, but the picker gets null in its
    // place.
    m_selectObjectFrame->SetDatabase(database && database->IsConnected() ? database : nullptr);
    objectsShown();
}

void TNewObjectForm::SetObjectType(int objectType)
{
    QToolButton* button = m_selectObjectFrame->typeButton(objectType);
    if (!button)
        return;
    // Checking a button from code does not emit clicked, so the refill and the selection that a
    // press would bring are done by hand here.
    button->setChecked(true);
    m_selectObjectFrame->ShowObjects();
    objectsShown();
}

int TNewObjectForm::objectType() const
{
    return m_selectObjectFrame->pressedType();
}

QListWidget* TNewObjectForm::DublL() const
{
    return &m_selectObjectFrame->list();
}

// Selects the first object, and keeps OK enabled while the "New" page is in front, even if the
// refilled list is empty.
void TNewObjectForm::objectsShown()
{
    if (DublL()->count() > 0)
        DublL()->setCurrentRow(0);
    m_buttons->OK()->setEnabled(!duplicatePage() || DublL()->count() > 0);
}

// Sets focus, selection and OK itself, because setCurrentIndex emits no signal when the page asked
// for is already showing.
void TNewObjectForm::ShowPage(bool duplicate)
{
    m_pages->setCurrentIndex(duplicate ? 1 : 0);
    if (duplicate) {
        DublL()->setFocus();
        if (DublL()->count() == 0)
            m_buttons->OK()->setEnabled(false);
        else
            DublL()->setCurrentRow(0);
    } else {
        m_newList->setFocus();
        m_newList->setCurrentRow(0);
    }
}

bool TNewObjectForm::duplicatePage() const
{
    return m_pages->currentIndex() == 1;
}

// Builds the answer in a local request and copies it to m_result at the very end, so a missing
// selection or a cancelled name query leaves the previous answer untouched.
bool TNewObjectForm::OkCancelFrame1OKClick()
{
    NewObjectRequest result;
    result.duplicate = duplicatePage();
    if (result.duplicate) {
        result.sourceName = m_selectObjectFrame->GetSelectedName();
        if (result.sourceName.isEmpty())
            return false;
        const model::IdentifierOptions options = m_database ? m_database->identifierOptions()
                                                            : model::IdentifierOptions();
        QString typed = ProposedCopyName(result.sourceName, QStringLiteral("_new"), options.dialect);
        // Asks until the name is accepted or the query is cancelled. A refused name and a taken
        // one both lead back to the query.
        for (;;) {
            if (!kito::KtInputQuery(QStringLiteral("New object"), QStringLiteral("Name"), typed))
                return false;
            const TypedCopyName copy = CopyNameOf(typed, options);
            if (!copy.refusal.isEmpty()) {
                kito::ShowErrorMsg(copy.refusal);
                continue;
            }
            const QString name = copy.name;
            bool taken = false;
            // The comparison is exact and case-sensitive, against the objects the picker lists:
            // with CUSTOMER and CUSTOMER_NEW listed, the name CUSTOMER_NEW stops at the second and
            // is asked for again, while Customer_new would pass.
            for (int i = 0; i < m_selectObjectFrame->ItemCount() && !taken; ++i)
                taken = m_selectObjectFrame->GetItemCaption(i) == name;
            if (!taken) {
                result.newName = name;
                break;
            }
            kito::ShowInfoMsg(QStringLiteral("Object \"%1\" already exists!").arg(name));
        }
        // The picker numbers its type buttons by object type.
        result.kind = editorKindOfObjectType(objectType());
    } else {
        QListWidgetItem* selected = m_newList->currentItem();
        // A list item can be current without being selected, so both are checked before its row
        // counts as a choice.
        if (!selected || !selected->isSelected())
            return false;
        result.kind = NewObjectKinds[m_newList->row(selected)].kind;
    }
    result.database = m_database;
    m_result = result;
    return true;
}

// Closes the dialog only when the request is complete; otherwise it stays open with its selections
// as they were.
void TNewObjectForm::accept()
{
    if (OkCancelFrame1OKClick())
        TjxDialogForm::accept();
}

// Writes to the caller's request only on success. OK without a database counts as a cancel, so a
// true result guarantees a non-null database.
bool ShowNewObjectDialog(NewObjectRequest& request)
{
    TNewObjectForm dialog(QApplication::activeWindow());
    if (model::TjxDatabase* current = DatabaseInUse(); current && current->IsConnected()) {
        dialog.SetDatabase(current);
        for (int i = 0; i < dialog.DatabasesC()->count(); ++i) {
            if (DatabaseOfComboItem(dialog.DatabasesC(), i) == current)
                dialog.DatabasesC()->setCurrentIndex(i);
        }
    } else {
        SelectDatabaseInCombo(dialog.DatabasesC(), nullptr);
    }
    // Comes after the database is set, since the page's first selection and its OK state depend on
    // the filled list.
    dialog.ShowPage(request.duplicate);
    if (kito::runDialog(dialog) != QDialog::Accepted || !dialog.request().database)
        return false;
    request = dialog.request();
    return true;
}

void NewOrDuplicateObject(bool duplicate)
{
    NewObjectRequest request;
    request.duplicate = duplicate;
    if (!ShowNewObjectDialog(request))
        return;
    const model::ObjectKind kind = request.kind;
    if (kind == model::ObjectKind::None)
        return;
    if (!request.duplicate) {
        NewObjectEditor(request.database, kind);
        return;
    }
    if (!objectEditors().hasDialog(ObjectDialog::Duplicate)) {
        kito::ShowInfoMsg(QStringLiteral("Duplicating objects is not available yet."));
        return;
    }
    const ObjectDialogRequest duplication{kind, request.sourceName, request.database, request.newName};
    // When the duplication reports failure, neither the editor is opened nor the explorer group
    // reloaded.
    if (!objectEditors().openDialog(ObjectDialog::Duplicate, duplication))
        return;
    OpenObjectEditor(request.newName, request.database, kind);
    // The explorer may be absent; the copy's editor is open by then and only the reload is
    // skipped.
    if (ExplorerService* explorer = explorerService())
        explorer->reloadGroup(request.database, *model::imageIndexOf(kind));
}

} // namespace shell

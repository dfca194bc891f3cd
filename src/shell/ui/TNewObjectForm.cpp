#include "TNewObjectForm.h"

#include "ExplorerViewModel.h"
#include "HelpContexts.h"
#include "ObjectEditorOpening.h"
#include "ShellWindowServices.h"
#include "TOkCancelFrame.h"

#include "kito/ui/DialogRunner.h"
#include "kito/ui/GuardedCall.h"
#include "kito/ui/MessageBoxes.h"
#include "model/ObjectCodes.h"
#include "model/TjxDatabase.h"
#include "model/TjxRegisteredDatabases.h"
#include "shell/ExplorerService.h"
#include "shell/Globals.h"
#include "shell/ObjectEditorRegistry.h"
#include "shell/ShellServices.h"

#include <QApplication>
#include <QButtonGroup>
#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QTabWidget>
#include <QToolButton>
#include <QVBoxLayout>

namespace shell {

namespace {

constexpr int NewObjectHelpContext = 47;
constexpr int ObjectTypeCount = 8;

QStringList objectTypeCaptions()
{
    return {QStringLiteral("Domain"),   QStringLiteral("Table"),     QStringLiteral("View"),
            QStringLiteral("Stored Procedure"), QStringLiteral("Trigger"), QStringLiteral("Generator"),
            QStringLiteral("Exception"), QStringLiteral("User Defined Function")};
}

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
    connect(m_databases, &QComboBox::activated, this, [this](int index) {
        kito::RunGuarded([&] { SetDatabase(DatabaseOfComboItem(m_databases, index)); });
    });

    m_pages = new QTabWidget(this);
    m_pages->setObjectName(QStringLiteral("Pages"));
    layout->addWidget(m_pages, 1);
    m_newList = new QListWidget(m_pages);
    m_newList->setObjectName(QStringLiteral("NewL"));
    const QStringList captions = objectTypeCaptions();
    for (int type = 0; type < ObjectTypeCount; ++type) {
        auto* item = new QListWidgetItem(ExplorerViewModel::iconOfImage(model::ObjectTypeToImageIndex(type)),
                                         captions.at(type), m_newList);
        item->setData(Qt::UserRole, type);
    }
    m_pages->addTab(m_newList, QStringLiteral("New"));

    // The objects to copy: a button per object type above the list of that type's objects.
    auto* duplicatePage = new QWidget(m_pages);
    duplicatePage->setObjectName(QStringLiteral("SelectObjectFrame"));
    auto* duplicateLayout = new QVBoxLayout(duplicatePage);
    auto* typeRow = new QHBoxLayout;
    auto* typeGroup = new QButtonGroup(duplicatePage);
    for (int type = 0; type < ObjectTypeCount; ++type) {
        auto* button = new QToolButton(duplicatePage);
        button->setObjectName(QStringLiteral("TypeB%1").arg(type));
        button->setCheckable(true);
        button->setAutoRaise(true);
        button->setIcon(ExplorerViewModel::iconOfImage(model::ObjectTypeToImageIndex(type)));
        button->setToolTip(captions.at(type));
        typeGroup->addButton(button, type);
        typeRow->addWidget(button);
        m_typeButtons << button;
    }
    typeRow->addStretch(1);
    duplicateLayout->addLayout(typeRow);
    m_duplicateList = new QListWidget(duplicatePage);
    m_duplicateList->setObjectName(QStringLiteral("DublL"));
    duplicateLayout->addWidget(m_duplicateList, 1);
    m_pages->addTab(duplicatePage, QStringLiteral("Duplicate existing"));
    m_typeButtons.first()->setChecked(true);
    connect(typeGroup, &QButtonGroup::idClicked, this,
            [this](int type) { kito::RunGuarded([&] { SetObjectType(type); }); });
    connect(m_pages, &QTabWidget::currentChanged, this, [this](int page) {
        (page == 1 ? m_duplicateList : m_newList)->setFocus();
        // Nothing to duplicate: no OK on that page; the "New" page always has its types.
        m_buttons->OK()->setEnabled(page == 0 || m_duplicateList->count() > 0);
    });

    m_buttons = new TOkCancelFrame(this);
    layout->addWidget(m_buttons);
    resize(420, 380);
}

void TNewObjectForm::SetDatabase(model::TjxDatabase* database)
{
    m_database = database;
    fillObjects();
}

void TNewObjectForm::SetObjectType(int objectType)
{
    if (objectType < 0 || objectType >= ObjectTypeCount)
        return;
    m_objectType = objectType;
    m_typeButtons.at(objectType)->setChecked(true);
    fillObjects();
}

void TNewObjectForm::fillObjects()
{
    m_duplicateList->clear();
    if (m_database && m_database->IsConnected()) {
        const model::TjxObjectsList& objects =
            m_database->GetObjectList(static_cast<model::TjxObjectType>(m_objectType));
        const QIcon icon = ExplorerViewModel::iconOfImage(model::ObjectTypeToImageIndex(m_objectType));
        for (int i = 0; i < objects.count(); ++i)
            new QListWidgetItem(icon, objects.name(i), m_duplicateList);
    }
    if (m_duplicateList->count() > 0)
        m_duplicateList->setCurrentRow(0);
    m_buttons->OK()->setEnabled(!duplicatePage() || m_duplicateList->count() > 0);
}

void TNewObjectForm::ShowPage(bool duplicate)
{
    m_pages->setCurrentIndex(duplicate ? 1 : 0);
    if (duplicate) {
        m_duplicateList->setFocus();
        if (m_duplicateList->count() == 0)
            m_buttons->OK()->setEnabled(false);
        else
            m_duplicateList->setCurrentRow(0);
    } else {
        m_newList->setFocus();
        m_newList->setCurrentRow(0);
    }
}

bool TNewObjectForm::duplicatePage() const
{
    return m_pages->currentIndex() == 1;
}

bool TNewObjectForm::OkCancelFrame1OKClick()
{
    NewObjectRequest result;
    result.duplicate = duplicatePage();
    if (result.duplicate) {
        QListWidgetItem* selected = m_duplicateList->currentItem();
        if (!selected)
            return false;
        result.sourceName = selected->text();
        for (;;) {
            QString name = result.sourceName + QStringLiteral("_new");
            if (!kito::KtInputQuery(QStringLiteral("New object"), QStringLiteral("Name"), name))
                return false;
            if (m_duplicateList->findItems(name, Qt::MatchExactly | Qt::MatchCaseSensitive).isEmpty()) {
                result.newName = name;
                break;
            }
            kito::ShowInfoMsg(QStringLiteral("Object \"%1\" already exists!").arg(name));
        }
        result.objectType = m_objectType;
    } else {
        QListWidgetItem* selected = m_newList->currentItem();
        if (!selected || !selected->isSelected())
            return false;
        result.objectType = m_newList->row(selected);
    }
    result.database = m_database;
    m_result = result;
    return true;
}

void TNewObjectForm::accept()
{
    if (OkCancelFrame1OKClick())
        TjxDialogForm::accept();
}

bool ShowNewObjectDialog(NewObjectRequest& request)
{
    TNewObjectForm dialog(QApplication::activeWindow());
    if (model::TjxDatabase* current = CurrentDatabase(); current && current->IsConnected()) {
        dialog.SetDatabase(current);
        for (int i = 0; i < dialog.DatabasesC()->count(); ++i) {
            if (DatabaseOfComboItem(dialog.DatabasesC(), i) == current)
                dialog.DatabasesC()->setCurrentIndex(i);
        }
    } else {
        SelectDatabaseInCombo(dialog.DatabasesC(), nullptr);
    }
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
    const model::ObjectKind kind = editorKindOfObjectType(request.objectType);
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
    if (!objectEditors().openDialog(ObjectDialog::Duplicate, duplication))
        return;
    OpenObjectEditor(request.newName, request.database, kind);
    if (ExplorerService* explorer = explorerService())
        explorer->reloadGroup(request.database, model::ObjectTypeToImageIndex(request.objectType));
}

} // namespace shell

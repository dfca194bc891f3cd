/*
 * Lets the user pick a database object by first choosing a type and then a name. One number links
 * the parts: a button's position is also the object type, the image lookup key and the caption
 * lookup key. A click or a new database leads to ShowObjects, which finds the pressed button,
 * reloads the types that can hold system objects and refills the list from the database's name
 * cache. BrowseObject wraps the frame in a modal dialog and hands back the choice.
 */
#include "TSelectObjectFrame.h"
#include "ExplorerViewModel.h"
#include "TOkCancelFrame.h"
#include "TjxDialogForm.h"
#include "kito/ui/TkitoBitBtn.h"
#include "model/ObjectCodes.h"
#include "model/ObjectKindInfo.h"
#include "model/TjxDatabase.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

namespace shell {

namespace {

// The buttons stand for the TjxObjectType values 0 to 7, so these must stay without gaps and in
// button order.
constexpr int TypeCount = 8;

QString typeCaption(int type)
{
    return model::objectKindInfo(model::kindOfObjectType(model::TjxObjectType(type))).spelledOutPlural;
}

// Domains, tables and triggers are read again, without their system objects.
void reloadWithoutSystemObjects(model::TjxDatabase& database, model::TjxObjectType type)
{
    auto& settings = database.settings();
    // Points into the live settings of the database, so the load below sees the change; other
    // types have no such flag and are not reloaded.
    bool* flag = type == model::TjxObjectType::Domain    ? &settings.showSystemDomains
                 : type == model::TjxObjectType::Table   ? &settings.showSystemTables
                 : type == model::TjxObjectType::Trigger ? &settings.showSystemTriggers
                                                          : nullptr;
    if (!flag)
        return;
    // Put back after the load, so that the registration keeps the user's choice.
    const bool saved = *flag;
    *flag = false;
    database.LoadObjects(type);
    *flag = saved;
}

} // namespace

TSelectObjectFrame::TSelectObjectFrame(QWidget* parent) : QFrame(parent)
{
    setObjectName(QStringLiteral("SelectObjectFrame"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    auto* toolbar = new QToolBar(this);
    toolbar->setObjectName(QStringLiteral("DublT"));
    for (int type = 0; type < TypeCount; ++type) {
        auto* button = new QToolButton(toolbar);
        button->setObjectName(QStringLiteral("TypeB%1").arg(type + 1));
        button->setCheckable(true);
        button->setAutoExclusive(true);
        button->setIcon(ExplorerViewModel::iconOfImage(model::ObjectTypeToImageIndex(type)));
        button->setToolTip(typeCaption(type));
        toolbar->addWidget(button);
        // clicked comes from a press, not from setChecked: code that checks a button itself must
        // call ShowObjects or SetDatabase afterwards.
        connect(button, &QToolButton::clicked, this, [this] { ShowObjects(); });
        m_buttons.push_back(button);
    }
    layout->addWidget(toolbar);
    m_label = new QLabel(this);
    m_label->setObjectName(QStringLiteral("ObjTypeL"));
    layout->addWidget(m_label);
    m_list = new QListWidget(this);
    m_list->setObjectName(QStringLiteral("DublL"));
    layout->addWidget(m_list, 1);
}

QToolButton* TSelectObjectFrame::typeButton(int objectType) const
{
    return objectType >= 0 && objectType < TypeCount ? m_buttons[size_t(objectType)] : nullptr;
}

int TSelectObjectFrame::pressedType() const
{
    for (int type = 0; type < TypeCount; ++type) {
        if (m_buttons[size_t(type)]->isChecked())
            return type;
    }
    return -1;
}

void TSelectObjectFrame::SetDatabase(model::TjxDatabase* database)
{
    m_database = database;
    ShowObjects();
}

void TSelectObjectFrame::ShowObjects()
{
    // Cleared before the early return, so that without a database or pressed button no old names
    // remain and objectType() answers -1.
    m_list->clear();
    m_label->clear();
    m_objectType = -1;
    const int type = pressedType();
    if (!m_database || type < 0)
        return;
    const auto objectType = model::TjxObjectType(type);
    reloadWithoutSystemObjects(*m_database, objectType);
    const QIcon icon = ExplorerViewModel::iconOfImage(model::ObjectTypeToImageIndex(type));
    const model::TjxObjectsList& names = m_database->GetObjectList(objectType);
    for (int i = 0; i < names.count(); ++i)
        new QListWidgetItem(icon, names.name(i), m_list);
    m_label->setText(typeCaption(type));
    // Set last, once the list is complete: if the load throws, the type stays -1 beside an empty
    // list.
    m_objectType = type;
}

QString TSelectObjectFrame::GetSelectedName() const
{
    const QListWidgetItem* item = m_list->currentItem();
    // The current item can be unselected, so both are checked; otherwise a name the user does not
    // see as chosen would be returned.
    return item && item->isSelected() ? item->text() : QString();
}

QString TSelectObjectFrame::GetItemCaption(int index) const
{
    const QListWidgetItem* item = m_list->item(index);
    return item ? item->text() : QString();
}

int TSelectObjectFrame::ItemCount() const
{
    return m_list->count();
}

// Starts with an empty list, since no type button is pressed yet. name and objectType are written
// only on OK and keep their values on Cancel; a double click on an entry counts as OK.
bool BrowseObject(model::TjxDatabase* database, QString& name, int& objectType, QWidget* parent)
{
    TjxDialogForm dialog(parent);
    dialog.setObjectName(QStringLiteral("BrowseObjectForm"));
    dialog.setWindowTitle(QStringLiteral("Browse Object"));
    auto* layout = new QVBoxLayout(&dialog);
    auto* frame = new TSelectObjectFrame(&dialog);
    layout->addWidget(frame, 1);
    layout->addWidget(new TOkCancelFrame(&dialog));
    dialog.resize(360, 420);
    frame->SetDatabase(database);
    QObject::connect(&frame->list(), &QListWidget::itemDoubleClicked, &dialog, &QDialog::accept);
    if (dialog.exec() != QDialog::Accepted)
        return false;
    name = frame->GetSelectedName();
    objectType = frame->objectType();
    return true;
}

} // namespace shell

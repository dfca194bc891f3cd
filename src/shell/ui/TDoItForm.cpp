/*
 * Shows one database's to-do items as rows of a tree and lets the user add, edit, delete and open
 * them. The items live in the database's settings; row n of the tree stands for item n, so a
 * change is made to both at the same index. The actions reach the items through items(), which
 * gives null once the database is no longer registered, and those that change something end in
 * updateActions. ShowToDoList keeps a single window: it creates or reuses it, sets the database,
 * then fills the combo box.
 */
#include "TDoItForm.h"
#include "HelpContexts.h"
#include "ObjectEditorOpening.h"
#include "TDoItItemForm.h"
#include "kito/DataFolder.h"
#include "kito/ui/MessageBoxes.h"
#include "model/TjxDatabase.h"
#include "model/TjxRegisteredDatabases.h"
#include "shell/CommandNames.h"
#include "shell/CommandRegistry.h"
#include "shell/Globals.h"
#include "shell/ShellServices.h"
#include "MainForm.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QPointer>
#include <QToolBar>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace shell {

namespace {

// A QPointer turns null by itself when the window is destroyed, so nothing has to reset it.
QPointer<TDoItForm>& openWindow()
{
    static QPointer<TDoItForm> window;
    return window;
}

// The order is that of the header labels set in the constructor. EditItem relies on it too,
// writing text n into column n.
QStringList rowTexts(const model::TjxToDoItem& item)
{
    return {item.text, QString::number(item.priority), item.userName, item.objectName, item.category};
}

// Qt does not support exceptions passing out of a slot, so the actions run through here and a
// failure ends in a message.
void guarded(const std::function<void()>& run)
{
    try {
        run();
    } catch (const std::exception& error) {
        kito::ShowErrorMsg(QString::fromLocal8Bit(error.what()));
    }
}

} // namespace

TDoItForm::TDoItForm(model::TjxRegisteredDatabases& databases, const QString& folder, QWidget* parent)
    : TjxChildForm(parent)
    , m_databases(databases)
    , m_folder(folder)
{
    setObjectName(QStringLiteral("DoItForm"));
    setWindowTitle(QStringLiteral("To Do Items"));
    SetHelpContext(this, ToDoHelpContext);
    auto* toolbar = addToolBar(QStringLiteral("To Do"));
    toolbar->setObjectName(QStringLiteral("ToDoT"));
    m_databaseBox = new QComboBox(toolbar);
    m_databaseBox->setObjectName(QStringLiteral("DatabaseCB"));
    m_databaseBox->setMinimumContentsLength(24);
    toolbar->addWidget(m_databaseBox);
    auto* central = new QWidget(this);
    auto* layout = new QVBoxLayout(central);
    layout->setContentsMargins(0, 0, 0, 0);
    m_list = new QTreeWidget(central);
    m_list->setObjectName(QStringLiteral("ToDoList"));
    m_list->setRootIsDecorated(false);
    m_list->setHeaderLabels({QStringLiteral("Action"), QStringLiteral("Priority"), QStringLiteral("User"),
                             QStringLiteral("Object"), QStringLiteral("Category")});
    // The right-click menu consists of the actions added to the list itself, which is why add
    // below gives each action to both the toolbar and the list.
    m_list->setContextMenuPolicy(Qt::ActionsContextMenu);
    layout->addWidget(m_list);
    setCentralWidget(central);

    // The connected lambda copies run because it outlives this call. A null run leaves the action
    // unconnected, as for Print.
    const auto add = [&](const QString& name, const QString& text, void (TDoItForm::*run)()) {
        auto* action = new QAction(text, this);
        action->setObjectName(name);
        toolbar->addAction(action);
        m_list->addAction(action);
        if (run)
            connect(action, &QAction::triggered, this, [this, run] { guarded([this, run] { (this->*run)(); }); });
        return action;
    };
    add(QStringLiteral("AddA"), QStringLiteral("Add Item"), &TDoItForm::AddItem);
    add(QStringLiteral("EditA"), QStringLiteral("Edit Item"), &TDoItForm::EditItem);
    add(QStringLiteral("DeleteA"), QStringLiteral("Delete Item"), &TDoItForm::DeleteItem);
    add(QStringLiteral("DeleteAllA"), QStringLiteral("Delete All"), &TDoItForm::DeleteAll);
    add(QStringLiteral("OpenA"), QStringLiteral("&Open object"), &TDoItForm::OpenObject);
    QAction* print = add(QStringLiteral("PrintA"), QStringLiteral("Print"), nullptr);
    print->setEnabled(false);
    print->setToolTip(QStringLiteral("Printing the list is not available."));

    // activated fires for the user's choice only, so the setCurrentIndex in fillDatabases does not
    // reload the list. The entry carries the database's address as a number.
    connect(m_databaseBox, &QComboBox::activated, this, [this](int index) {
        SetDatabase(reinterpret_cast<model::TjxDatabase*>(m_databaseBox->itemData(index).value<quintptr>()));
    });
    connect(m_list, &QTreeWidget::currentItemChanged, this, [this] { updateActions(); });
    connect(m_list, &QTreeWidget::itemDoubleClicked, this, [this] {
        if (action(QStringLiteral("EditA"))->isEnabled())
            guarded([this] { OpenObject(); });
    });
    openWindow() = this;
    // The actions are looked up by name and used without a null check, so this has to follow the
    // add calls.
    updateActions();
}

TDoItForm::~TDoItForm()
{
    // The base destructors have not run yet, so instance() still returns this window while the
    // handler runs. A handler must not take it as a sign that the window stays open.
    if (onDestroyed())
        onDestroyed()();
}

TDoItForm* TDoItForm::instance()
{
    return openWindow().data();
}

std::function<void()>& TDoItForm::onDestroyed()
{
    static std::function<void()> handler;
    return handler;
}

QAction* TDoItForm::action(const QString& name) const
{
    return findChild<QAction*>(name);
}

model::TjxToDoItems* TDoItForm::items() const
{
    model::TjxDatabase* database = GetDatabase();
    // The order matters: settings() is read only after the database is found to be registered
    // still. The result points into those settings, so writing through it changes the stored
    // items.
    return database && m_databases.IndexOf(database) >= 0 ? &database->settings().toDoItems : nullptr;
}

void TDoItForm::fillDatabases()
{
    m_databaseBox->clear();
    for (int i = 0; i < m_databases.Count(); ++i) {
        model::TjxDatabase& database = m_databases.Get(i);
        // Skipped databases make combo indexes differ from registry indexes: with the second of
        // three not connected, the third gets combo index 1. The choice is therefore resolved by
        // the entry's data.
        if (!database.IsConnected())
            continue;
        m_databaseBox->addItem(database.settings().alias + QStringLiteral(" [")
                                   + database.settings().connectionString + QLatin1Char(']'),
                               QVariant::fromValue(quintptr(&database)));
        if (&database == GetDatabase())
            m_databaseBox->setCurrentIndex(m_databaseBox->count() - 1);
    }
}

void TDoItForm::SetDatabase(model::TjxDatabase* database)
{
    // The base call comes first because reload finds the items through GetDatabase().
    TjxChildForm::SetDatabase(database);
    reload();
}

void TDoItForm::reload()
{
    m_list->clear();
    if (model::TjxToDoItems* list = items()) {
        for (const model::TjxToDoItem& item : list->items())
            m_list->addTopLevelItem(new QTreeWidgetItem(rowTexts(item)));
    }
    updateActions();
}

int TDoItForm::currentRow() const
{
    QTreeWidgetItem* item = m_list->currentItem();
    return item ? m_list->indexOfTopLevelItem(item) : -1;
}

void TDoItForm::updateActions()
{
    const int row = currentRow();
    // This also proves items() non-null for the last line, which reads the object name only when
    // selected is true.
    const bool selected = row >= 0 && items() && row < items()->Count();
    action(QStringLiteral("AddA"))->setEnabled(items() != nullptr);
    action(QStringLiteral("EditA"))->setEnabled(selected);
    action(QStringLiteral("DeleteA"))->setEnabled(selected);
    action(QStringLiteral("DeleteAllA"))->setEnabled(m_list->topLevelItemCount() > 0);
    action(QStringLiteral("OpenA"))->setEnabled(selected && !items()->GetObjectName(row).isEmpty());
}

bool TDoItForm::runDialog(TDoItItemForm& dialog)
{
    // A function set in m_runDialog stands in for the modal run and decides whether the dialog
    // counts as accepted.
    return m_runDialog ? m_runDialog(dialog) : dialog.exec() == QDialog::Accepted;
}

static QString userNameOf(const model::TjxDatabase* database)
{
    return database ? database->settings().userName : QString();
}

void TDoItForm::AddItem()
{
    // Cleared each time, so that nothing of an earlier add, such as its object name, shows up in
    // the new item.
    m_scratch = {};
    addFromScratch();
}

void TDoItForm::AddItemForObject(const QString& objectName)
{
    m_scratch = {};
    m_scratch.objectName = objectName;
    addFromScratch();
}

void TDoItForm::addFromScratch()
{
    if (!items())
        return;
    TDoItItemForm dialog(TDoItItemForm::Mode::Add, m_folder, userNameOf(GetDatabase()), this);
    dialog.setDatabase(GetDatabase());
    dialog.setItem(m_scratch);
    if (!runDialog(dialog))
        return;
    const model::TjxToDoItem item = dialog.item();
    // The dialog ran modal: the database may have gone meanwhile.
    if (model::TjxToDoItems* list = items()) {
        // The settings and the tree are changed together, inside the same check, to keep their
        // rows aligned.
        list->AddItem(item.text, item.objectName, item.priority, item.category, item.userName);
        m_list->addTopLevelItem(new QTreeWidgetItem(rowTexts(item)));
    }
    updateActions();
}

void TDoItForm::EditItem()
{
    const int row = currentRow();
    if (row < 0 || !items() || row >= items()->Count())
        return;
    TDoItItemForm dialog(TDoItItemForm::Mode::Edit, m_folder, userNameOf(GetDatabase()), this);
    dialog.setDatabase(GetDatabase());
    dialog.setItem(items()->GetItem(row));
    // The row was taken before the modal dialog, so the list and its length are tested again
    // before the item is overwritten.
    if (!runDialog(dialog) || !items() || row >= items()->Count())
        return;
    const model::TjxToDoItem item = dialog.item();
    items()->GetItem(row) = item;
    const QStringList texts = rowTexts(item);
    for (int column = 0; column < texts.size(); ++column)
        m_list->topLevelItem(row)->setText(column, texts.at(column));
    updateActions();
}

void TDoItForm::DeleteItem()
{
    const int row = currentRow();
    if (row < 0 || !items() || row >= items()->Count())
        return;
    if (!kito::AskYesNo(QStringLiteral("Are you sure you want to delete this item?")))
        return;
    items()->Delete(row);
    // takeTopLevelItem hands the row to the caller, who must delete it. Removing row 0 of two can
    // make row 1 current while only one item is left, which disables the actions; the
    // updateActions after it sees row 0 and enables them again.
    delete m_list->takeTopLevelItem(row);
    updateActions();
}

void TDoItForm::DeleteAll()
{
    if (!items() || m_list->topLevelItemCount() == 0)
        return;
    if (!kito::AskYesNo(QStringLiteral("Are you sure you want to delete all items?")))
        return;
    items()->Clear();
    m_list->clear();
    updateActions();
}

void TDoItForm::OpenObject()
{
    const int row = currentRow();
    // A double click gets here for an item without an object name, since it tests only EditA; such
    // an item is passed over silently.
    if (row < 0 || !items() || row >= items()->Count() || items()->GetObjectName(row).isEmpty())
        return;
    // The item keeps the name as the server stores it (its picker's choice), quotes and case included.
    const QString name = items()->GetObjectName(row);
    if (!OpenObjectByStoredName(name, GetDatabase()))
        kito::ShowErrorMsg(QStringLiteral("The database has no object named \"%1\" (or it is not connected).").arg(name));
}

namespace {

void checkToDoAction(bool checked)
{
    for (QWidget* widget : QApplication::topLevelWidgets()) {
        if (auto* main = qobject_cast<MainForm*>(widget)) {
            // setChecked emits toggled but not triggered, so showing the state does not count as a
            // click on the menu entry.
            if (auto* action = main->findChild<QAction*>(command::ToDoList))
                action->setChecked(checked);
        }
    }
}

} // namespace

TDoItForm* ShowToDoList(model::TjxDatabase* database)
{
    TDoItForm* window = TDoItForm::instance();
    if (!window) {
        window = new TDoItForm(RegisteredDatabases(), kito::dataFolder());
        TDoItForm::onDestroyed() = [] { checkToDoAction(false); };
    }
    checkToDoAction(true);
    // Set before fillDatabases, which selects the entry equal to GetDatabase().
    window->SetDatabase(database);
    window->fillDatabases();
    window->show();
    window->raise();
    window->activateWindow();
    return window;
}

void AddToDoForObject(model::TjxDatabase* database, int /*windowKind*/, const QString& objectName)
{
    // With a null or unregistered database the window still appears, but AddItemForObject returns
    // without showing its dialog.
    ShowToDoList(database)->AddItemForObject(objectName);
}

// The command stays available while the window is open, even without a connection, so that it can
// still close it; opening needs the database in use to be connected.
void registerToDoCommands()
{
    // The menu's check mark follows the window: the command opens it, or closes it when open.
    commandRegistry().registerCommand(
        command::ToDoList,
        [] {
            if (TDoItForm* window = TDoItForm::instance())
                window->close();
            else
                ShowToDoList(DatabaseInUse());
        },
        [] { return TDoItForm::instance() || IsConnected(DatabaseInUse()); });
}

} // namespace shell

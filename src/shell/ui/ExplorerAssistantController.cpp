/*
 * Fills the assistant pane with what belongs to the node selected in the explorer's Databases or
 * Project tree. A selection change or a tree gaining focus starts one shared timer; when it fires,
 * ChangeTimerTimer picks the active tree and shows a DDL frame, a plain text or a list of rows.
 * Double clicks and the drop command in the list act back on the selected node. A user item of the
 * Project tree can be edited in the pane; its text is stored before another node is shown, so the
 * saving must come before the frame is replaced.
 */
#include "ExplorerAssistantController.h"

#include "ExplorerAssistantPane.h"
#include "ExplorerConnector.h"
#include "ExplorerObjectChanges.h"
#include "ExplorerObjectsTree.h"
#include "ObjectEditorOpening.h"
#include "ProjectTreeController.h"
#include "WaitCursor.h"
#include "WindowAction.h"

#include "kito/ui/MessageBoxes.h"
#include "model/ObjectCodes.h"
#include "model/Options.h"
#include "model/TjxDatabase.h"
#include "shell/AssistantReader.h"
#include "shell/CommandNames.h"
#include "shell/CommandRegistry.h"
#include "shell/ExplorerLayout.h"
#include "shell/ExplorerTreeModel.h"
#include "shell/MessageFile.h"

#include <QAction>
#include <QEvent>
#include <QScopeGuard>
#include <QPlainTextEdit>
#include <QSplitter>
#include <QStandardItemModel>
#include <QTimer>
#include <QTreeView>
#include <QTreeWidget>

namespace shell {

using model::TjxDatabase;

namespace {

// Milliseconds. The timer is single-shot and each start begins anew: selections at 0, 200 and 400
// ms lead to one fill at about 900 ms, so walking through the tree with the arrow keys does not
// query the database for each node.
constexpr int ChangeDelay = 500;
constexpr int GeneratorImage = 6;
constexpr int ExceptionImage = 7;
// Added to the list keys of Project nodes to keep them apart from the Databases tree's.
constexpr int ProjectListTag = 1000000;

// Entering the tree refreshes the pane as a selection change does.
class FocusRestartsTimer : public QObject {
public:
    FocusRestartsTimer(QTimer* timer, QObject* parent) : QObject(parent), m_timer(timer) {}
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::FocusIn)
            m_timer->start();
        // The event is watched but not consumed, so the tree still handles its focus as usual.
        return QObject::eventFilter(watched, event);
    }

private:
    QTimer* m_timer;
};

void reportFailure(const std::exception& error)
{
    kito::ShowErrorMsg(QString::fromUtf8(error.what()));
}

} // namespace

ExplorerAssistantController::ExplorerAssistantController(QWidget& window, ExplorerAssistantPane& pane,
                                                         QSplitter& splitter, ExplorerLayout& layout,
                                                         ExplorerObjectsTree& tree, ExplorerConnector& connector,
                                                         ExplorerObjectChanges& changes)
    : m_window(window), m_pane(pane), m_splitter(splitter), m_layout(layout), m_tree(tree), m_connector(connector),
      m_changes(changes)
{
    QTreeView& objects = m_tree.widget();
    m_changeTimer = new QTimer(this);
    m_changeTimer->setObjectName(QStringLiteral("ChangeTimer"));
    m_changeTimer->setSingleShot(true);
    m_changeTimer->setInterval(ChangeDelay);
    connect(m_changeTimer, &QTimer::timeout, this, [this] { ChangeTimerTimer(); });
    // The overload without arguments is named because the signal carries two indexes and
    // QTimer::start has several forms.
    connect(objects.selectionModel(), &QItemSelectionModel::currentChanged, m_changeTimer,
            qOverload<>(&QTimer::start));
    // The filter is a child of the tree it watches and is deleted with it.
    objects.installEventFilter(new FocusRestartsTimer(m_changeTimer, &objects));

    m_toggleAssistant = addWindowAction(m_window, QStringLiteral("aToggleSQLA"), QStringLiteral("View SQL Assistant"),
                                        QKeySequence(Qt::CTRL | Qt::Key_A));
    m_toggleAssistant->setCheckable(true);
    // Connected to triggered, which setChecked does not emit: applyLayout and setAssistantVisible
    // can set the check mark without coming back here.
    connect(m_toggleAssistant, &QAction::triggered, this, [this](bool checked) { setAssistantVisible(checked); });

    connect(&m_pane, &ExplorerAssistantPane::itemActivated, this, [this] { ColumnsLDblClick(); });
    connect(&m_pane, &ExplorerAssistantPane::dropSelectedRequested, this, [this] { DropSelectedObjects1Click(); });
    connect(&m_pane, &ExplorerAssistantPane::frameTextEdited, this, [this] {
        // Edits count only while a user item is shown; texts of database objects in the same frame
        // are not stored.
        if (m_editedUserItem.isValid())
            m_userItemEdited = true;
    });
    connect(&m_splitter, &QSplitter::splitterMoved, this,
            [this] { m_layout.assistantHeight = quint16(m_pane.height()); });
    applyLayout();
}

// Brings the pane, the check mark and the splitter in line with the stored layout. It loads no
// content; that is left to the timer.
void ExplorerAssistantController::applyLayout()
{
    const bool visible = m_layout.assistantVisible != 0;
    m_pane.setVisible(visible);
    m_toggleAssistant->setChecked(visible);
    // A stored height below 40 is raised so that the pane can be seen. With a window 600 high, a
    // stored 0 gives the sizes 560 and 40, and a stored 150 gives 450 and 150; the upper part
    // keeps at least 1.
    const int paneHeight = std::max(int(m_layout.assistantHeight), 40);
    m_splitter.setSizes({std::max(m_window.height() - paneHeight, 1), paneHeight});
}

void ExplorerAssistantController::setAssistantVisible(bool visible)
{
    m_layout.assistantVisible = visible ? 1 : 0;
    m_toggleAssistant->setChecked(visible);
    m_pane.setVisible(visible);
    // Selections made while the pane was hidden loaded nothing.
    if (visible)
        ChangeTimerTimer();
}

void ExplorerAssistantController::ChangeTimerTimer()
{
    // The method is also called directly, when the pane is turned on; a pending timer would then
    // fill the pane a second time.
    m_changeTimer->stop();
    // Asks whether the pane would show if the window did, so a window that is itself still hidden
    // does not prevent the fill. A hidden pane costs no queries.
    if (!m_pane.isVisibleTo(&m_window))
        return;
    // While the Project tree is active it alone decides what is shown, and the Databases tree's
    // selection is not looked at.
    if (m_project && m_projectActive && m_projectActive()) {
        try {
            showProjectNode();
        } catch (const std::exception& error) {
            reportFailure(error);
        }
        return;
    }
    const ExplorerNode* node = m_tree.selectedNode();
    // Nothing selected (the node shown was removed, with its database's registration or its
    // connection): the pane and its caption show nothing rather than what is gone.
    if (!node) {
        m_pane.FreeFrame();
        m_pane.ClearColumns();
        m_pane.ShowNodePath({});
        return;
    }
    const ExplorerLevels levels = m_tree.model().levels();
    const AssistantColumns::View view = AssistantColumns::ViewFor(*node, levels);
    // Packages and PSQL functions have no drop step yet.
    m_pane.dropSelectedAction().setEnabled(node->record && node->level() == levels.group
                                           && int(model::ImageIndexToObjectType(node->image))
                                                  < model::ObjectTypeCount);
    // Reading from the database may throw. The error is shown here, because exceptions must not
    // pass from a slot into Qt's event loop.
    try {
        switch (view) {
        case AssistantColumns::View::ServerNode:
            m_pane.FreeFrame();
            m_pane.ClearColumns();
            // A server node gets a single column without a title and no rows.
            m_pane.SetColumns({{{QString(), 0}}, false});
            break;
        case AssistantColumns::View::DatabasesList:
            ShowDatabasesList(*node);
            break;
        case AssistantColumns::View::ObjectDDL:
        case AssistantColumns::View::GeneratorValue:
        case AssistantColumns::View::ExceptionMessage:
            showObjectText(*node, view);
            break;
        case AssistantColumns::View::List:
            m_pane.FreeFrame();
            FillSQLAssistant(*node);
            break;
        }
    } catch (const std::exception& error) {
        reportFailure(error);
    }
}

void ExplorerAssistantController::ShowDatabasesList(const ExplorerNode& node)
{
    m_pane.FreeFrame();
    m_pane.ClearColumns();
    m_pane.SetColumns({{{QStringLiteral("Databases"), 160}}, false});
    m_pane.AddRows(AssistantReader::ChildRows(node));
}

// Shows one object's DDL, a generator's value or an exception's message. A missing or closed
// connection leaves the text empty, so the pane is cleared of the previous object's text. For a
// connected database the node must have a record, since the name is taken from it.
void ExplorerAssistantController::showObjectText(const ExplorerNode& node, AssistantColumns::View view)
{
    TjxDatabase* database = node.database();
    QString text;
    if (database && database->IsConnected()) {
        WaitCursor cursor;
        const QString& name = node.record->name;
        // The pane is first asked to show the DDL by itself; only when it answers false is the DDL
        // read as plain text below.
        if (view == AssistantColumns::View::ObjectDDL
            && m_pane.ShowObjectDDL(name, AssistantColumns::DDLKindOf(node.image), database)) {
            m_pane.ShowNodePath(AssistantColumns::NodePath(node, false));
            return;
        }
        if (view == AssistantColumns::View::ObjectDDL)
            text = AssistantReader::ObjectDDL(*database, name, AssistantColumns::DDLKindOf(node.image));
        else if (view == AssistantColumns::View::GeneratorValue)
            text = AssistantReader::GeneratorValueText(*database, name);
        else
            text = AssistantReader::ExceptionMessage(*database, name);
    }
    m_pane.ShowText(text);
    m_pane.ShowNodePath(AssistantColumns::NodePath(node, false));
}

void ExplorerAssistantController::FillSQLAssistant(const ExplorerNode& node)
{
    m_pane.ShowNodePath(AssistantColumns::NodePath(node, false));
    QTreeWidget& list = m_pane.list();
    // Repainting stops while rows are replaced, to avoid flicker. The scope guard turns it on
    // again on each way out, also when a read throws.
    list.setUpdatesEnabled(false);
    const auto resume = qScopeGuard([&list] { list.setUpdatesEnabled(true); });
    m_pane.ClearItems();
    // The columns are set before the rows, as a changed key replaces the whole column set.
    SetAssistantColumns(AssistantColumns::KeyOf(node));
    const ExplorerLevels levels = m_tree.model().levels();
    // A database node shows a fixed caption in place of the path set above.
    if (node.level() == levels.database)
        m_pane.ShowNodePath(GetMessageText(230, QStringLiteral("Database")));
    const model::Options& options = model::GlobalOptions();
    WaitCursor cursor;
    const AssistantReader reader(levels, {options.ShowGeneratorValues, options.ShowExceptionTexts});
    m_pane.AddRows(reader.RowsFor(node));
    // A group's second column holds the generators' values or the exceptions' texts only while
    // the options ask for them; otherwise it is not shown, rather than shown empty.
    const bool valuesHidden = node.level() == levels.group
                              && ((node.image == GeneratorImage && !options.ShowGeneratorValues)
                                  || (node.image == ExceptionImage && !options.ShowExceptionTexts));
    list.setColumnHidden(1, valuesHidden);
}

void ExplorerAssistantController::SetAssistantColumns(int key)
{
    // The tag is the key of the columns the list has now. An equal key means they fit already, so
    // moving between nodes of one kind leaves them alone.
    if (key == m_pane.listTag())
        return;
    m_pane.SetColumns(AssistantColumns::ColumnsFor(key, m_tree.model().levels()));
    m_pane.setListTag(key);
}

// Acts on the list's current row: in the Project tree it opens the object's editor, in the
// Databases tree it connects or disconnects a database, opens the user manager for a role or opens
// the editor. What the row stands for is read from its image, not from its text.
void ExplorerAssistantController::ColumnsLDblClick()
{
    QTreeWidgetItem* item = m_pane.list().currentItem();
    if (item && m_project && m_projectActive && m_projectActive()) {
        // The Project tree's lists name objects of the database whose part is shown.
        const QStandardItem* selected = m_project->model().itemFromIndex(m_project->tree().currentIndex());
        const model::TjxObjectType type =
            model::ImageIndexToObjectType(item->data(0, ExplorerAssistantPane::ImageRole).toInt());
        // The numeric order of the object types matters here: those before Role have an editor to
        // open, and the rest are ignored.
        if (selected && int(type) < int(model::TjxObjectType::Role))
            OpenObjectEditor(item->text(0), m_project->databaseBelow(selected), model::kindOfObjectType(type));
        return;
    }
    ExplorerNode* node = m_tree.selectedNode();
    if (!item || !node)
        return;
    const int image = item->data(0, ExplorerAssistantPane::ImageRole).toInt();
    const int row = m_pane.list().indexOfTopLevelItem(item);
    if (image == ExplorerImage::ConnectedDatabase || image == ExplorerImage::DisconnectedDatabase) {
        // The row number is used as the child's index, so the list must show the node's children
        // in their order. The range check covers a tree that has changed since the list was
        // filled.
        if (row < 0 || row >= node->childCount())
            return;
        TjxDatabase* database = node->child(row)->database();
        // The image the row was drawn with chooses the direction, so the double click does what
        // the user saw offered.
        if (image == ExplorerImage::ConnectedDatabase)
            m_connector.DisconnectDatabase(database, true);
        else
            m_connector.ConnectDatabase(database, {});
        return;
    }
    const model::TjxObjectType type = model::ImageIndexToObjectType(image);
    if (type == model::TjxObjectType::Role) {
        commandRegistry().run(command::ShowUserManager);
    } else if (int(type) < int(model::TjxObjectType::Role)) {
        OpenObjectEditor(item->text(0), node->database(), model::kindOfObjectType(type));
    }
}

void ExplorerAssistantController::DropSelectedObjects1Click()
{
    ExplorerNode* group = m_tree.selectedNode();
    // The menu action's state may date from an earlier selection, so the node is tested again: it
    // must be a group of objects below a database.
    if (!group || !group->record || group->level() != m_tree.model().levels().group || !group->database())
        return;
    const QStringList names = m_pane.selectedCaptions();
    // The question is asked only when something is selected, and nothing is dropped before the
    // user agrees.
    if (names.isEmpty() || !kito::AskYesNo(QStringLiteral("Drop all selected objects?")))
        return;
    const model::TjxObjectType type = model::ImageIndexToObjectType(group->image);
    if (int(type) >= model::ObjectTypeCount)
        return;
    try {
        // After a drop the timer is started, so that the list is read again without the dropped
        // objects.
        if (m_changes.DropObjects(*group->database(), type, names))
            m_changeTimer->start();
    } catch (const std::exception& error) {
        reportFailure(error);
    }
}

// Connects the Project tree to the same timer as the Databases tree; `active` tells at each run
// which of the two the pane follows. `project` must not be null, as its tree is used at once.
void ExplorerAssistantController::setProjectTree(ProjectTreeController* project, std::function<bool()> active)
{
    m_project = project;
    m_projectActive = std::move(active);
    QTreeView& tree = project->tree();
    connect(tree.selectionModel(), &QItemSelectionModel::currentChanged, m_changeTimer, qOverload<>(&QTimer::start));
    tree.installEventFilter(new FocusRestartsTimer(m_changeTimer, &tree));
}

void ExplorerAssistantController::showProjectNode()
{
    QStandardItem* item = m_project->model().itemFromIndex(m_project->tree().currentIndex());
    // A focus change alone also gets here. Filling the frame again for the same user item would
    // overwrite what the user has typed.
    if (item && item->index() == QModelIndex(m_editedUserItem) && m_pane.frame())
        return; // already shown, perhaps with changes not stored yet
    // Comes before the frame gets new content, since the text to store is read from the frame.
    SaveEditedUserItem();
    if (!item)
        return;
    QStringList path;
    // Climbs from the item to its root and puts each name in front: an item C below B below A
    // gives the path A\B\C.
    for (const QStandardItem* node = item; node; node = node->parent())
        path.prepend(node->text());
    const int image = item->data(ProjectTreeController::ImageRole).toInt();
    m_pane.dropSelectedAction().setEnabled(false);
    // Image 23 is treated as a user item only below another item; at the top level it goes to
    // showProjectObject.
    if (image == ProjectTreeController::UserItemImage || (image == 23 && item->parent())) {
        m_pane.ShowEditableText(m_project->userItemText(item));
        // Set after the text is filled in: until here the index is invalid, so a change signal
        // from the filling itself is not taken for an edit. A persistent index follows its item
        // when rows move and turns invalid when the item is removed.
        m_editedUserItem = QPersistentModelIndex(item->index());
        m_userItemEdited = false;
    } else {
        showProjectObject(*item, image);
    }
    m_pane.ShowNodePath(path.join(QLatin1Char('\\')));
}

void ExplorerAssistantController::showProjectObject(const QStandardItem& item, int image)
{
    // Copies of objects show what their originals show, whatever their level; folders and
    // database nodes list their children.
    TjxDatabase* database = m_project->databaseBelow(&item);
    const bool connected = database && database->IsConnected();
    const QString name = item.text();
    // A top-level item has no parent image; -1 stands for that and equals no image.
    const int parentImage = item.parent() ? item.parent()->data(ProjectTreeController::ImageRole).toInt() : -1;
    const ExplorerLevels levels = m_tree.model().levels();
    // A sub-object folder of a copied table (its "Triggers" or "Indices") carries the image of
    // its kind but is a folder all the same.
    const bool folder = image == ProjectTreeController::FolderImage || !item.parent()
                        || (parentImage == ExplorerImage::Table && item.hasChildren());
    const model::ObjectKind ddlKind = AssistantColumns::DDLKindOf(image);
    // The same choice as for the Databases tree, but made from the image alone: DDL where the kind
    // has one, else a generator's value or an exception's message. Without a connection the text
    // stays empty.
    if (!folder && (ddlKind != model::ObjectKind::None || image == GeneratorImage || image == ExceptionImage)) {
        QString text;
        if (connected) {
            WaitCursor cursor;
            if (ddlKind != model::ObjectKind::None) {
                if (m_pane.ShowObjectDDL(name, ddlKind, database))
                    return;
                text = AssistantReader::ObjectDDL(*database, name, ddlKind);
            } else if (image == GeneratorImage) {
                text = AssistantReader::GeneratorValueText(*database, name);
            } else {
                text = AssistantReader::ExceptionMessage(*database, name);
            }
        }
        m_pane.ShowText(text);
        return;
    }
    m_pane.FreeFrame();
    QTreeWidget& list = m_pane.list();
    list.setUpdatesEnabled(false);
    const auto resume = qScopeGuard([&list] { list.setUpdatesEnabled(true); });
    m_pane.ClearItems();
    QList<AssistantReader::Row> rows;
    AssistantColumns::ColumnSet columns;
    // A folder's rows come from the tree itself and need no connection; an object's rows are read
    // from the database and stay empty while it is not connected.
    if (folder) {
        for (int row = 0; row < item.rowCount(); ++row) {
            const QStandardItem* child = item.child(row);
            rows.append({{child->text()}, child->data(ProjectTreeController::ImageRole).toInt()});
        }
        columns = {{{GetMessageText(211, QStringLiteral("Objects")), 160}}, false};
    } else {
        columns = AssistantColumns::ColumnsFor(AssistantColumns::KeyOf(levels.object, image), levels);
        if (connected) {
            WaitCursor cursor;
            rows = AssistantReader::ObjectRows(*database, image, name);
        }
    }
    // Project keys never meet the Databases tree's, so switching trees always resets columns.
    const int key = ProjectListTag + (folder ? ProjectTreeController::FolderImage : image);
    if (key != m_pane.listTag()) {
        m_pane.SetColumns(columns);
        m_pane.setListTag(key);
    }
    m_pane.AddRows(rows);
    list.setColumnHidden(1, false); // a Databases group may have hidden it
}

// Stores the text of the edited user item back into the Project tree. It does nothing when there
// was no edit, when the item has been removed or when the frame is gone.
void ExplorerAssistantController::SaveEditedUserItem()
{
    const QPersistentModelIndex index = m_editedUserItem;
    const bool edited = m_userItemEdited;
    // Both members are reset before the text is stored, so a further call, even one caused by the
    // storing or made after it failed, finds nothing left to store.
    m_editedUserItem = QPersistentModelIndex();
    m_userItemEdited = false;
    if (!edited || !m_project || !index.isValid() || !m_pane.frame())
        return;
    if (QStandardItem* item = m_project->model().itemFromIndex(index))
        m_project->replaceItemText(item, m_pane.frame()->toPlainText());
}

// Leaves the pane ready for another page of the explorer. Saving comes first, as it reads the
// frame that the windows page frees; a failed save is reported and the page change goes on.
void ExplorerAssistantController::pageChanged(bool windowsPage)
{
    try {
        SaveEditedUserItem();
    } catch (const std::exception& error) {
        reportFailure(error);
    }
    m_pane.ClearItems();
    // The windows page has no node to describe, so frame, columns and path go too. For the other
    // pages only the rows are emptied here.
    if (windowsPage) {
        m_pane.FreeFrame();
        m_pane.ClearColumns();
        m_pane.ShowNodePath({});
    }
}

} // namespace shell

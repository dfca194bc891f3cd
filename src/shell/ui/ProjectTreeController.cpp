/*
 * Keeps the Project tree, whose top rows are the registered databases followed by the user's free
 * folders, and carries out its actions, edits and drops. Rows are built from saved node records,
 * and edits made through the controller end in changed(), which refreshes the actions, copies each
 * shown database part into that database's settings and calls the save hook. Free folders are
 * returned by SaveProjectTree as one block of records. User items hold only an offset in the tree;
 * their text is in UserItemFile. Database rows must stay in front, as refreshing and loading count
 * them from row 0.
 */
#include "ProjectTreeController.h"
#include "ExplorerViewModel.h"
#include "shell/ExplorerFind.h"
#include "shell/ExplorerNode.h"
#include "kito/ui/MessageBoxes.h"
#include "model/ObjectKindInfo.h"
#include "model/TjxDatabase.h"
#include "model/TjxRegisteredDatabases.h"
#include "shell/ProjectNodeCodec.h"
#include "shell/SqlService.h"
#include "shell/UserItemFile.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QDropEvent>
#include <QKeyEvent>
#include <QMimeData>
#include <QStandardItemModel>
#include <QTreeView>

#include <algorithm>

namespace shell {

namespace {

// Upper limit in bytes for one saved block of records, tested by fits(): 65535 bytes pass, 65536
// do not.
constexpr qsizetype MaxSectionSize = 0xFFFF;

// The pointer is stored in the item as a number. An item without that role yields 0 and so null,
// which is how free folders are told from database nodes. The pointer does not keep the database
// alive.
model::TjxDatabase* databaseOf(const QStandardItem* item)
{
    return item ? reinterpret_cast<model::TjxDatabase*>(item->data(ProjectTreeController::DatabaseRole).value<quintptr>())
                : nullptr;
}

// Gives -1 for no item, so callers can ask about an empty selection or a drop on blank space.
int imageOf(const QStandardItem* item)
{
    return item ? item->data(ProjectTreeController::ImageRole).toInt() : -1;
}

// The kind that the Remove command names for an object item; None for items it names by their
// caption alone.
model::ObjectKind removedKindOf(int image)
{
    using K = model::ObjectKind;
    const K kind = model::kindOfImageIndex(image);
    // The cases are listed without a default so that a compiler which checks enum switches can
    // point out a kind added later.
    switch (kind) {
    case K::Domain:
    case K::Table:
    case K::View:
    case K::Procedure:
    case K::Trigger:
    case K::Generator:
    case K::Exception:
    case K::ExternalFunction:
    case K::Column: return kind;
    case K::None:
    case K::Database:
    case K::PsqlFunction:
    case K::Role:
    case K::Package:
    case K::PackageBody:
    case K::Parameter:
    case K::Index:
    case K::Constraint:
    case K::ComputedColumn:
    case K::Validation:
    case K::ExpressionIndex:
    case K::User:
    case K::UserGroup:
    case K::CharacterSet:
    case K::Collation:
    case K::BlobFilter: return K::None;
    }
    // Reached only for a value that no case names.
    return K::None;
}

// Returns an item that belongs to nobody until the caller puts it into a parent or the model. Only
// image, caption and offset are read from the record; level and expansion are not.
QStandardItem* makeItem(const ProjectNodeRecord& record)
{
    auto* item = new QStandardItem(ExplorerViewModel::iconOfImage(record.image), record.caption);
    item->setData(record.image, ProjectTreeController::ImageRole);
    // Only folders and user items can be renamed in place; other nodes carry the caption of a
    // database or an object.
    item->setEditable(record.image == ProjectTreeController::FolderImage
                      || record.image == ProjectTreeController::UserItemImage);
    // Nodes of other images get no offset role, and writeNodes writes -1 for them.
    if (HasItemOffset(record.image))
        item->setData(record.itemOffset, ProjectTreeController::OffsetRole);
    return item;
}

// Builds the node with its whole subtree before the caller attaches it, so the model receives one
// finished branch.
QStandardItem* makeTree(const ProjectTreeNode& node)
{
    QStandardItem* item = makeItem(node.record);
    for (const ProjectTreeNode& child : node.children)
        item->appendRow(makeTree(child));
    return item;
}

// Copies an explorer node and everything below it into new, independent items; the explorer's own
// nodes are not changed.
QStandardItem* copyOf(const ExplorerNode& node)
{
    // A node without a record has no stored offset and takes -1. The level 0 and the false beside
    // it are fillers, since writeNodes takes both from the tree when saving.
    const qint32 offset = node.record ? node.record->itemOffset : -1;
    QStandardItem* item = makeItem({node.image, 0, false, node.caption, offset});
    for (const auto& child : node.children)
        item->appendRow(copyOf(*child));
    return item;
}

// The tree's events the controller handles: Enter opens the selection (the tree's other keys stay
// as they are), focus changes update the actions, and drags onto the tree (watched on its
// viewport) drop on the node under the mouse.
class TreeFilter : public QObject {
public:
    // Owned by the controller, so the filter cannot outlive the reference it holds to it.
    TreeFilter(ProjectTreeController& controller, QTreeView& tree)
        : QObject(&controller), m_controller(controller), m_tree(tree)
    {
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        const QEvent::Type type = event->type();
        // While a caption is edited, keys go to the editor, not to the tree.
        if (type == QEvent::KeyPress) {
            const int key = static_cast<QKeyEvent*>(event)->key();
            // Return and keypad Enter are separate keys in Qt. With no current node activate()
            // receives null and does nothing, but the key is still consumed.
            if (key == Qt::Key_Return || key == Qt::Key_Enter) {
                m_controller.activate(m_controller.model().itemFromIndex(m_tree.currentIndex()));
                return true;
            }
        }
        // There is no return here: the event goes on to the tree, which needs it for its own focus
        // handling.
        if (type == QEvent::FocusIn || type == QEvent::FocusOut)
            m_controller.updateActions();
        if (type != QEvent::DragEnter && type != QEvent::DragMove && type != QEvent::Drop)
            return QObject::eventFilter(watched, event);
        // Qt's drag enter and drag move events both derive from QDropEvent, so one cast serves all
        // three types.
        auto* drop = static_cast<QDropEvent*>(event);
        // The position is relative to the viewport, as indexAt expects. Over blank space the
        // target is null.
        QStandardItem* target = m_controller.model().itemFromIndex(m_tree.indexAt(drop->position().toPoint()));
        // Entering is accepted anywhere so that moves over other nodes are still reported.
        if (type == QEvent::DragEnter) {
            drop->acceptProposedAction();
            return true;
        }
        // Qt does not support exceptions passing through its event delivery, so they end here as a
        // message and a refused drop.
        try {
            const QMimeData* data = drop->mimeData();
            bool accepted = m_controller.canDrop(data, drop->source(), target);
            if (accepted && type == QEvent::Drop) {
                if (ProjectTreeController::isSqlEditor(drop->source())) {
                    // Asking the item's name opens a dialog, which must not run inside the
                    // platform's drag-and-drop loop.
                    const QPersistentModelIndex index(target->index());
                    // The mime data belongs to the drag and may be gone when the queued call runs,
                    // so the text is copied now.
                    const QString text = data->text().trimmed();
                    QMetaObject::invokeMethod(
                        &m_controller,
                        [controller = &m_controller, index, text] {
                            // The queued call runs after the outer try block has been left, so it
                            // needs its own.
                            try {
                                // The node may have been removed before the call runs. The
                                // persistent index is then invalid, no item is found and nothing
                                // is stored.
                                if (QStandardItem* item = controller->model().itemFromIndex(index))
                                    controller->StoreUserItem(text, item);
                            } catch (const std::exception& error) {
                                kito::ShowErrorMsg(QString::fromLocal8Bit(error.what()));
                            }
                        },
                        Qt::QueuedConnection);
                } else {
                    accepted = m_controller.drop(data, drop->source(), target);
                }
            }
            if (accepted) {
                // Reports a copy even when a node was moved: a Qt item view whose drag ends as a
                // move removes the dragged rows itself, and drop() has already taken the row out.
                drop->setDropAction(Qt::CopyAction);
                drop->accept();
            } else {
                drop->ignore();
            }
        } catch (const std::exception& error) {
            drop->ignore();
            kito::ShowErrorMsg(QString::fromLocal8Bit(error.what()));
        }
        // Refused drops are consumed too; otherwise the tree view's own drop handling would run
        // and could insert rows by itself.
        return true;
    }

private:
    ProjectTreeController& m_controller;
    QTreeView& m_tree;
};

} // namespace

// The controller is a child of the tree and is destroyed with it. The actions must exist before
// refreshDatabaseRoots() runs, because that ends in updateActions(), which uses all five.
ProjectTreeController::ProjectTreeController(model::TjxRegisteredDatabases& databases, QTreeView& tree,
                                             QWidget& actionsOwner, Hooks hooks)
    : QObject(&tree)
    , m_databases(databases)
    , m_tree(tree)
    , m_hooks(std::move(hooks))
    , m_model(new QStandardItemModel(this))
{
    m_tree.setModel(m_model);
    // Double click is left out of the edit triggers because it activates the node.
    m_tree.setEditTriggers(QAbstractItemView::EditKeyPressed | QAbstractItemView::SelectedClicked);
    const auto makeAction = [&](const QString& text, const QKeySequence& keys, void (ProjectTreeController::*run)()) {
        // The action belongs to actionsOwner, not to the controller. The connection below names
        // the controller as its context, so it ends when the controller is destroyed.
        auto* action = new QAction(text, &actionsOwner);
        action->setShortcut(keys);
        // Together with adding the action to the tree, this limits the keys to the tree and its
        // children, so Ctrl+C and Ctrl+V keep their usual meaning in other widgets.
        action->setShortcutContext(Qt::WidgetWithChildrenShortcut);
        m_tree.addAction(action);
        connect(action, &QAction::triggered, this, [this, run] {
            try {
                (this->*run)();
            } catch (const std::exception& error) {
                kito::ShowErrorMsg(QString::fromLocal8Bit(error.what()));
            }
        });
        return action;
    };
    m_newFolder = makeAction(tr("New Folder"), QKeySequence(QStringLiteral("Ctrl+Shift+F")),
                             &ProjectTreeController::newFolder);
    m_newFolder->setObjectName(QStringLiteral("aNewFolder"));
    m_newSubFolder = makeAction(tr("New SubFolder"), QKeySequence(QStringLiteral("Ctrl+Shift+S")),
                                &ProjectTreeController::newSubFolder);
    m_newSubFolder->setObjectName(QStringLiteral("aNewSubFolder"));
    m_remove = makeAction(tr("Remove Object"), QKeySequence(QStringLiteral("Shift+Del")),
                          &ProjectTreeController::removeSelected);
    m_remove->setObjectName(QStringLiteral("aDeleteObject"));
    m_fromClipboard = makeAction(tr("Create User Item from Clipboard..."), QKeySequence(QStringLiteral("Ctrl+V")),
                                 &ProjectTreeController::pasteFromClipboard);
    m_fromClipboard->setObjectName(QStringLiteral("aCreateUserItemFromClipboard"));
    m_toClipboard = makeAction(tr("Copy User Item to Clipboard"), QKeySequence(QStringLiteral("Ctrl+C")),
                               &ProjectTreeController::copyToClipboard);
    m_toClipboard->setObjectName(QStringLiteral("aCopyUserItemToClipboard"));
    // The context menu is made from the actions added to the tree, in the order they were added
    // above.
    m_tree.setContextMenuPolicy(Qt::ActionsContextMenu);

    auto* filter = new TreeFilter(*this, m_tree);
    m_tree.installEventFilter(filter);
    m_tree.setDragEnabled(true);
    m_tree.setAcceptDrops(true);
    m_tree.viewport()->setAcceptDrops(true);
    m_tree.viewport()->installEventFilter(filter);
    connect(&m_tree, &QTreeView::doubleClicked, this,
            [this](const QModelIndex& index) { activate(m_model->itemFromIndex(index)); });
    // Catches renames made in the tree's editor, which pass through no method of the controller.
    connect(m_model, &QStandardItemModel::itemChanged, this, [this](QStandardItem*) { changed(); });
    connect(QApplication::clipboard(), &QClipboard::dataChanged, this, &ProjectTreeController::updateActions);
    refreshDatabaseRoots();
    // Must come after setModel(), which gives the view a new selection model; an earlier
    // connection would be to the old one.
    connect(m_tree.selectionModel(), &QItemSelectionModel::currentChanged, this,
            &ProjectTreeController::updateActions);
}

// Rebuilds the database rows from the registered databases and leaves the free folders alone. What
// the user changed below the old rows is stored first, since those rows are about to be deleted.
void ProjectTreeController::refreshDatabaseRoots()
{
    keepDatabaseSubtrees();
    // Keeps the rebuild from reaching changed() through itemChanged while only some of the
    // databases have rows again.
    const QSignalBlocker blocker(m_model);
    int row = 0;
    while (row < m_model->rowCount() && isDatabaseNode(m_model->item(row)))
        ++row;
    m_model->removeRows(0, row);
    for (int i = 0; i < m_databases.Count(); ++i) {
        model::TjxDatabase& database = m_databases.Get(i);
        const int image = database.IsConnected() ? ConnectedDatabaseImage : DisconnectedDatabaseImage;
        QStandardItem* item = makeItem({image, 0, false, database.settings().alias, -1});
        // A connected database's node is bold.
        QFont font = m_tree.font();
        font.setBold(image == ConnectedDatabaseImage);
        item->setFont(font);
        item->setData(QVariant::fromValue(quintptr(&database)), DatabaseRole);
        // A database's own part of the tree is there while it is connected.
        if (database.IsConnected()) {
            for (const ProjectTreeNode& node : LoadProjectNodes(database.settings().projectState))
                item->appendRow(makeTree(node));
            // Marks the children as the database's real part. A disconnected node has no children
            // and no mark, so its emptiness is not saved over the stored part.
            item->setData(true, PartShownRole);
        }
        // Row i keeps the databases in front: with two databases and three free folders, the
        // folders end up in rows 2 to 4.
        m_model->insertRow(i, item);
    }
    // The view heard nothing of the row changes while signals were blocked, so it must read the
    // model again. The reset drops the current node without a signal, hence the explicit
    // updateActions().
    m_tree.reset();
    updateActions();
}

// Replaces the free folders with those of the section; database rows keep their place and content.
void ProjectTreeController::LoadProjectTree(const QByteArray& section)
{
    // Until a later save fits, this is what SaveProjectTree() falls back to.
    m_lastSaved = section;
    int databases = 0;
    while (databases < m_model->rowCount() && isDatabaseNode(m_model->item(databases)))
        ++databases;
    m_model->removeRows(databases, m_model->rowCount() - databases);
    for (const ProjectTreeNode& root : LoadProjectNodes(section))
        m_model->appendRow(makeTree(root));
    updateActions();
}

// Writes the node before its children, each one level deeper, so the flat list keeps the nesting:
// a folder at level 0, its item at 1, an item below that at 2.
void ProjectTreeController::writeNodes(QByteArray& out, const QStandardItem* item, int level) const
{
    const int image = imageOf(item);
    WriteProjectNode(out, {image, level, m_tree.isExpanded(item->index()), item->text(),
                           HasItemOffset(image) ? item->data(OffsetRole).toInt() : -1});
    for (int row = 0; row < item->rowCount(); ++row)
        writeNodes(out, item->child(row), level + 1);
}

// Tells the user only the first time a block is too large. Saving follows every edit, and a
// message each time would make the tree unusable.
bool ProjectTreeController::fits(const QByteArray& records)
{
    if (records.size() <= MaxSectionSize)
        return true;
    if (!m_toldTooLarge)
        kito::ShowErrorMsg(tr("The Project tree has grown too large to be saved; the tree saved before is kept."));
    m_toldTooLarge = true;
    return false;
}

// Copies the part below each connected database's node into its settings. The registry is asked
// before the pointer is used, because a node can still be there after its database was
// unregistered.
void ProjectTreeController::keepDatabaseSubtrees()
{
    for (int row = 0; row < m_model->rowCount(); ++row) {
        QStandardItem* node = m_model->item(row);
        model::TjxDatabase* database = isDatabaseNode(node) ? databaseOf(node) : nullptr;
        // Only a part shown while connected is taken; one never shown stays as kept.
        if (!database || !node->data(PartShownRole).toBool() || m_databases.IndexOf(database) < 0)
            continue;
        QByteArray out;
        // The database node itself is not written, yet its children start at level 1, their depth
        // in the tree.
        for (int child = 0; child < node->rowCount(); ++child)
            writeNodes(out, node->child(child), 1);
        // A part that is too large leaves the state stored before in place.
        if (fits(out))
            database->settings().projectState = out;
    }
}

// Returns the records of the free folders only; the database parts go into the settings of their
// databases on the way. If the folders do not fit, the last block loaded or saved is returned, so
// the caller never writes a cut-off tree.
QByteArray ProjectTreeController::SaveProjectTree()
{
    keepDatabaseSubtrees();
    QByteArray out;
    for (int row = 0; row < m_model->rowCount(); ++row) {
        if (!isDatabaseNode(m_model->item(row)))
            writeNodes(out, m_model->item(row), 0);
    }
    if (!fits(out))
        return m_lastSaved;
    m_lastSaved = out;
    return out;
}

QStandardItem* ProjectTreeController::selectedItem() const
{
    return m_model->itemFromIndex(m_tree.currentIndex());
}

// Counts ancestors: 0 for a top row and also for null, 1 for a child of a top row.
int ProjectTreeController::levelOf(const QStandardItem* item) const
{
    int level = 0;
    for (const QStandardItem* parent = item ? item->parent() : nullptr; parent; parent = parent->parent())
        ++level;
    return level;
}

bool ProjectTreeController::isDatabaseNode(const QStandardItem* item) const
{
    return item && !item->parent() && databaseOf(item);
}

// Sets the enabled state that the action methods rely on as their precondition, so it must run
// after each change of selection, focus, clipboard or tree.
void ProjectTreeController::updateActions()
{
    QStandardItem* item = selectedItem();
    const bool focused = m_tree.hasFocus();
    const int image = imageOf(item);
    const int databaseLevel = m_hooks.databaseLevel ? m_hooks.databaseLevel() : 0;
    // With a database level of 0, a selected top row disables the action and a node below one
    // enables it; with nothing selected it is enabled.
    m_newFolder->setEnabled(focused && (!item || levelOf(item) > databaseLevel));
    // A disconnected database takes no subfolder: its part is not shown, so a new child would not
    // be saved.
    m_newSubFolder->setEnabled(focused && (image == FolderImage
                                           || (isDatabaseNode(item) && image == ConnectedDatabaseImage)));
    // Unlike the other actions, removal does not depend on the tree having the focus.
    const bool removable = item && !isDatabaseNode(item) && image != IndexImage;
    m_remove->setEnabled(removable);
    m_remove->setText(removable ? removeCaption(item) : tr("Remove Object"));
    const QMimeData* clipboard = QApplication::clipboard()->mimeData();
    m_fromClipboard->setEnabled(focused && clipboard && clipboard->hasText()
                                && (image == FolderImage || image == UserItemImage));
    m_toClipboard->setEnabled(focused && image == UserItemImage);
}

QString ProjectTreeController::removeCaption(const QStandardItem* item) const
{
    QString prefix;
    const int image = imageOf(item);
    if (image == FolderImage)
        prefix = tr("Remove Folder ");
    else if (image == UserItemImage)
        prefix = tr("Remove User Item ");
    else if (const model::ObjectKind kind = removedKindOf(image); kind != model::ObjectKind::None)
        prefix = tr("Remove ") + model::objectKindInfo(kind).singular + QLatin1Char(' ');
    return prefix + QLatin1Char('"') + item->text() + QLatin1Char('"');
}

// A null parent means a new top row, placed after the existing ones.
QStandardItem* ProjectTreeController::addFolder(QStandardItem* parent)
{
    QStandardItem* folder = makeItem({FolderImage, 0, false, tr("New Folder"), -1});
    (parent ? parent : m_model->invisibleRootItem())->appendRow(folder);
    m_tree.setCurrentIndex(folder->index());
    changed();
    return folder;
}

void ProjectTreeController::newFolder()
{
    if (!m_newFolder->isEnabled())
        return;
    QStandardItem* item = selectedItem();
    // The new folder becomes a sibling of the selected node; for a top row or no selection the
    // parent is null and the folder goes to the top.
    addFolder(item ? item->parent() : nullptr);
}

void ProjectTreeController::newSubFolder()
{
    QStandardItem* item = selectedItem();
    if (!m_newSubFolder->isEnabled() || !item)
        return;
    m_tree.expand(item->index());
    addFolder(item);
}

// Deletes the node with everything below it after a confirmation. Texts of removed user items are
// not touched in the items file.
void ProjectTreeController::removeSelected()
{
    QStandardItem* item = selectedItem();
    if (!item || !m_remove->isEnabled())
        return;
    const QString question = imageOf(item) == FolderImage
                                 ? tr("Are you sure you wish to delete folder \"%1\"?").arg(item->text())
                                 : tr("Are you sure you wish to remove object \"%1\" from Project View?").arg(item->text());
    if (!kito::AskOkCancel(question))
        return;
    (item->parent() ? item->parent() : m_model->invisibleRootItem())->removeRow(item->row());
    changed();
}

void ProjectTreeController::pasteFromClipboard()
{
    if (m_fromClipboard->isEnabled())
        StoreUserItem(QApplication::clipboard()->text(), selectedItem());
}

void ProjectTreeController::copyToClipboard()
{
    QStandardItem* item = selectedItem();
    if (m_toClipboard->isEnabled() && imageOf(item) == UserItemImage)
        QApplication::clipboard()->setText(userItemText(item));
}

// Reads the text from the items file on each call. An item without an offset, or a missing folder
// hook, gives an empty string.
QString ProjectTreeController::userItemText(const QStandardItem* item) const
{
    if (!item || !HasItemOffset(imageOf(item)) || !m_hooks.itemsFolder)
        return {};
    return UserItemFile(m_hooks.itemsFolder()).readText(item->data(OffsetRole).toInt());
}

// On failure the file's error is shown and the node keeps its old offset.
bool ProjectTreeController::replaceItemText(QStandardItem* item, const QString& text)
{
    if (!item || !HasItemOffset(imageOf(item)) || !m_hooks.itemsFolder)
        return false;
    const model::TjxDatabase* database = databaseBelow(item);
    UserItemFile items(m_hooks.itemsFolder());
    const std::optional<qint32> offset = items.replace(item->data(OffsetRole).toInt(), text,
                                                       database ? database->id() : UserItemFile::NoDatabase);
    if (!offset) {
        kito::ShowErrorMsg(items.errorText());
        return false;
    }
    // The text is found only through this offset, so the one returned must replace the old one and
    // be saved with the tree.
    item->setData(*offset, OffsetRole);
    changed();
    return true;
}

// Stores the text as a new user item below the target, or in the target itself when that is a user
// item and the user agrees. Returns false when the target does not fit, the name is cancelled or
// writing fails.
bool ProjectTreeController::StoreUserItem(const QString& text, QStandardItem* target)
{
    const int image = imageOf(target);
    if (!target || (image != FolderImage && image != UserItemImage) || !m_hooks.itemsFolder)
        return false;
    // Items below a database node belong to it; those below root folders to none.
    const model::TjxDatabase* database = databaseBelow(target);
    const quint16 databaseId = database ? database->id() : UserItemFile::NoDatabase;
    UserItemFile items(m_hooks.itemsFolder());
    // Answering No does not cancel: the text becomes a new item below the existing one.
    if (image == UserItemImage
        && kito::AskYesNo(tr("Replace content of item \"%1\" with new one?").arg(target->text()))) {
        return replaceItemText(target, text);
    }
    QString name;
    // The name is asked before anything is written, so cancelling leaves no text behind in the
    // file.
    if (!kito::KtInputQuery(tr("User Item Name"), tr("Enter name for new item:"), name))
        return false;
    // The node is made only after the text is stored, so no node appears without a valid offset.
    const std::optional<qint32> offset = items.store(text, databaseId);
    if (!offset) {
        kito::ShowErrorMsg(items.errorText());
        return false;
    }
    QStandardItem* item = makeItem({UserItemImage, 0, false, name, *offset});
    target->appendRow(item);
    m_tree.expand(target->index());
    m_tree.setCurrentIndex(item->index());
    changed();
    return true;
}

// Opens a user item in the SQL editor or connects a disconnected database; other nodes, and null,
// do nothing.
void ProjectTreeController::activate(QStandardItem* item)
{
    if (!item)
        return;
    const int image = imageOf(item);
    if (image == UserItemImage) {
        if (SqlService* sql = sqlService())
            sql->openUserItemInSqlEditor(item->text(), userItemText(item), false);
        return;
    }
    if (image == DisconnectedDatabaseImage && isDatabaseNode(item) && m_hooks.connectDatabase)
        m_hooks.connectDatabase(databaseOf(item));
}

// Climbs to the top row. A database node yields its own database, and anything under a free folder
// yields null.
model::TjxDatabase* ProjectTreeController::databaseBelow(const QStandardItem* item) const
{
    const QStandardItem* root = item;
    while (root && root->parent())
        root = root->parent();
    return isDatabaseNode(root) ? databaseOf(root) : nullptr;
}

bool ProjectTreeController::isSqlEditor(const QObject* source)
{
    // The editor control may start its drag from an inner object.
    for (const QObject* object = source; object; object = object->parent()) {
        // The class is matched by its name at run time, so renaming it would break this test
        // without a compile error.
        if (object->inherits("sql::TSQLMemo"))
            return true;
    }
    return false;
}

bool ProjectTreeController::isOwnTree(const QObject* source) const
{
    return source && (source == &m_tree || source == m_tree.viewport());
}

bool ProjectTreeController::canMove(const QStandardItem* moved, const QStandardItem* target) const
{
    // A node moves inside its own database's part (or among the free folders) only, never into
    // itself or below itself; database nodes and indices stay where they are.
    if (!moved || !target || isDatabaseNode(moved) || imageOf(moved) == IndexImage)
        return false;
    for (const QStandardItem* above = target; above; above = above->parent()) {
        if (above == moved)
            return false;
    }
    // Under free folders both sides are null and compare equal, so moves between free folders
    // pass, while moves between two databases or between a database and a free folder do not.
    return databaseBelow(moved) == databaseBelow(target);
}

// Decides for both hovering and dropping. Editor text may land on a folder or a user item; tree
// nodes and explorer objects only on a folder.
bool ProjectTreeController::canDrop(const QMimeData* data, const QObject* source, const QStandardItem* target) const
{
    const int image = imageOf(target);
    if (!data || (image != FolderImage && image != UserItemImage))
        return false;
    if (isSqlEditor(source))
        return data->hasText() && !data->text().trimmed().isEmpty();
    if (image != FolderImage)
        return false;
    // The dragged node is taken to be the tree's current one, as drop() does too; the two must
    // agree.
    if (isOwnTree(source))
        return canMove(m_model->itemFromIndex(m_tree.currentIndex()), target);
    if (!m_hooks.objectsNode)
        return false;
    const ExplorerNode* node = m_hooks.objectsNode(data);
    // With a database level of 0 the group level is 1, so only explorer nodes from level 2 down
    // are taken.
    const int groupLevel = (m_hooks.databaseLevel ? m_hooks.databaseLevel() : 0) + 1;
    // The node must have a database, so free folders, whose database is null, accept no explorer
    // objects.
    return node && node->image != IndexImage && node->level() > groupLevel && node->database()
           && node->database() == databaseBelow(target);
}

bool ProjectTreeController::drop(const QMimeData* data, const QObject* source, QStandardItem* target)
{
    if (!canDrop(data, source, target))
        return false;
    if (isSqlEditor(source))
        return StoreUserItem(data->text().trimmed(), target);
    if (isOwnTree(source)) {
        QStandardItem* moved = m_model->itemFromIndex(m_tree.currentIndex());
        QStandardItem* parent = moved->parent() ? moved->parent() : m_model->invisibleRootItem();
        // takeRow() detaches the row without deleting it, so the moved pointer and its subtree
        // stay valid. Target is a pointer too and is not affected when rows shift.
        target->appendRow(parent->takeRow(moved->row()));
        m_tree.expand(target->index());
        m_tree.setCurrentIndex(moved->index());
        changed();
        return true;
    }
    // The hook is asked again for the node; canDrop() has just required it to be there.
    QStandardItem* copy = copyOf(*m_hooks.objectsNode(data));
    target->appendRow(copy);
    m_tree.expand(target->index());
    m_tree.setCurrentIndex(copy->index());
    changed();
    return true;
}

// Flattens the tree in display order, parents before children, and searches the captions by
// position. Collapsed nodes are searched as well.
QStandardItem* ProjectTreeController::findNext(const QString& text, const QStandardItem* start,
                                               const QStandardItem* last) const
{
    std::vector<QStandardItem*> items;
    QStringList captions;
    // A std::function because the lambda calls itself, which a plain auto lambda cannot do by
    // name.
    const std::function<void(QStandardItem*)> collect = [&](QStandardItem* parent) {
        for (int row = 0; row < parent->rowCount(); ++row) {
            items.push_back(parent->child(row));
            captions << parent->child(row)->text();
            collect(parent->child(row));
        }
    };
    collect(m_model->invisibleRootItem());
    // Turns a node into its place in the list; null or a node no longer in the tree gives -1.
    const auto position = [&items](const QStandardItem* item) -> qsizetype {
        const auto found = std::find(items.begin(), items.end(), item);
        return item && found != items.end() ? found - items.begin() : -1;
    };
    // Items and captions are filled in step, so a position in one is valid in the other.
    const qsizetype hit = FindNextPosition(captions, position(start), position(last), text);
    return hit < 0 ? nullptr : items[size_t(hit)];
}

void ProjectTreeController::selectItem(QStandardItem* item)
{
    if (!item)
        return;
    for (QStandardItem* parent = item->parent(); parent; parent = parent->parent())
        m_tree.expand(parent->index());
    m_tree.setCurrentIndex(item->index());
    m_tree.scrollTo(item->index());
    // Needed when the item was current already, since the selection model then sends no signal.
    updateActions();
}

// The database parts are copied into the settings before the hook runs, so that a save made there
// finds the current tree.
void ProjectTreeController::changed()
{
    updateActions();
    keepDatabaseSubtrees();
    if (m_hooks.saveEnvironment)
        m_hooks.saveEnvironment();
}

} // namespace shell

/*
 * Keeps the explorer's tree of servers, databases, groups and objects and presents it to Qt views
 * as a one-column item model. Nodes hang below the invisible m_root, and a model index carries the
 * address of its node. BuildDatabaseNode fills a connected database: it creates missing groups,
 * then ReloadGroup loads the names into the database's cache and refills the nodes from there.
 * Rows are changed through insertNode, removeChildren, removeNode and MoveNodeBefore, which pair
 * Qt's begin and end calls around the change; rebuildDatabases resets the whole model. The
 * m_serversShown flag decides whether databases sit at the top or below a server node.
 */
#include "ExplorerTreeModel.h"

#include "fb/ConnectionString.h"
#include "model/ObjectCodes.h"
#include "model/ObjectKindInfo.h"
#include "model/TjxRegisteredDatabases.h"

#include "model/CatalogueSession.h"
#include "model/NameCacheReader.h"

namespace shell {

using model::TjxDatabase;

ExplorerTreeModel::ExplorerTreeModel(QObject* parent) : QAbstractItemModel(parent) {}

ExplorerTreeModel::~ExplorerTreeModel() = default;

QModelIndex ExplorerTreeModel::index(int row, int column, const QModelIndex& parent) const
{
    const ExplorerNode* node = parent.isValid() ? nodeOf(parent) : &m_root;
    if (column != 0 || row < 0 || row >= node->childCount())
        return {};
    // The address stays good while siblings come and go, because the children vector holds
    // pointers to the nodes and not the nodes themselves. It ends when the node is removed.
    return createIndex(row, 0, node->child(row));
}

QModelIndex ExplorerTreeModel::parent(const QModelIndex& child) const
{
    const ExplorerNode* node = nodeOf(child);
    // A top-level node reports no parent, since the root is never given an index; indexOf follows
    // the same rule.
    if (!node || !node->parent || node->parent == &m_root)
        return {};
    return indexOf(node->parent);
}

int ExplorerTreeModel::rowCount(const QModelIndex& parent) const
{
    // By Qt's convention only column 0 has children.
    if (parent.column() > 0)
        return 0;
    const ExplorerNode* node = parent.isValid() ? nodeOf(parent) : &m_root;
    return node->childCount();
}

int ExplorerTreeModel::columnCount(const QModelIndex&) const
{
    return 1;
}

QString ExplorerTreeModel::DatabaseHint(const TjxDatabase& database)
{
    const model::RegistrationSettings& settings = database.settings();
    // The arguments go in with one call, so a percent sign followed by a digit in an alias or path
    // is not taken for another placeholder.
    return QStringLiteral(" Alias: %1 \n Database Name: %2 \n Active User: %3 \n SQL Role: %4 \n CharSet: %5 ")
        .arg(settings.alias, settings.connectionString, settings.userName, settings.role, settings.characterSet);
}

QVariant ExplorerTreeModel::data(const QModelIndex& index, int role) const
{
    const ExplorerNode* node = nodeOf(index);
    if (!node)
        return {};
    // Server nodes have no record and report kind 0.
    const int kind = node->record ? node->record->kind : 0;
    switch (role) {
    case Qt::DisplayRole:
        return node->caption;
    case Qt::ToolTipRole:
        if (kind == TExplorerObject::DatabaseKind && node->database())
            return DatabaseHint(*node->database());
        return {};
    case ImageRole:
        return node->image;
    case KindRole:
        return kind;
    case RedRole:
        return isDrawnRed(*node);
    case BoldRole:
        // Bold marks a connected database and any group or folder that has children.
        return (kind == TExplorerObject::DatabaseKind && node->image == ExplorerImage::ConnectedDatabase)
               || ((kind == TExplorerObject::GroupKind || node->image == ExplorerImage::Folder)
                   && node->childCount() > 0);
    case CountRole:
        // Non-empty groups and folders show their child count, such as (12). Other nodes fall
        // through to the description in square brackets, if they have one.
        if ((kind == TExplorerObject::GroupKind || node->image == ExplorerImage::Folder) && node->childCount() > 0) {
            // A table's trigger folder counts the triggers of its six trigger-type folders.
            int count = node->childCount();
            if (node->parent && node->parent->image == ExplorerImage::Table && node->row() == 3) {
                count = 0;
                // Trigger folders holding 2, 0, 1, 0, 0 and 0 triggers give (3), where the plain
                // child count would give (6).
                for (const auto& typeFolder : node->children)
                    count += typeFolder->childCount();
            }
            return QStringLiteral("(%1)").arg(count);
        }
        if (node->record && !node->record->description.trimmed().isEmpty() && node->image != 6
            && node->image != ExplorerImage::Folder && kind != TExplorerObject::DatabaseKind)
            return QStringLiteral("[%1]").arg(node->record->description);
        return {};
    default:
        return {};
    }
}

ExplorerNode* ExplorerTreeModel::nodeOf(const QModelIndex& index) const
{
    return index.isValid() ? static_cast<ExplorerNode*>(index.internalPointer()) : nullptr;
}

// An invalid index stands for the root, which is how Qt names the top level in the begin calls.
// The row is found by searching the siblings, so the cost grows with their number.
QModelIndex ExplorerTreeModel::indexOf(const ExplorerNode* node) const
{
    if (!node || node == &m_root)
        return {};
    return createIndex(node->row(), 0, const_cast<ExplorerNode*>(node));
}

QString ExplorerTreeModel::serverNameOf(const QString& connectionString)
{
    return fb::ConnectionString::parse(connectionString).serverName();
}

// The position in the list is the object type code, which groupCaption relies on for its lookup.
QStringList ExplorerTreeModel::groupCaptions()
{
    QStringList captions;
    for (int type = 0; type < model::ObjectTypeCount; ++type)
        captions << model::objectKindInfo(model::kindOfObjectType(model::TjxObjectType(type))).plural;
    return captions;
}

// Built once on first use; the order is that of the groups below a database. Each kind in
// explorerGroupKinds must have an object type, because the result is dereferenced without a test.
const QList<int>& ExplorerTreeModel::groupTypes()
{
    static const QList<int> types = [] {
        QList<int> result;
        for (model::ObjectKind kind : model::explorerGroupKinds())
            result << int(*model::objectTypeOf(kind));
        return result;
    }();
    return types;
}

// Codes below ObjectTypeCount use the replaceable captions. Codes from there up to and including
// None take the fixed plural of their kind, and anything outside gives an empty string.
QString ExplorerTreeModel::groupCaption(int objectType) const
{
    if (objectType >= 0 && objectType < model::ObjectTypeCount)
        return m_groupCaptions.value(objectType);
    if (objectType < 0 || objectType > int(model::TjxObjectType::None))
        return {};
    return model::objectKindInfo(model::kindOfObjectType(model::TjxObjectType(objectType))).plural;
}

void ExplorerTreeModel::setGroupCaptions(const QStringList& captions)
{
    // A list of another length is ignored, since its positions would no longer match the type
    // codes.
    if (captions.size() == model::ObjectTypeCount)
        m_groupCaptions = captions;
}

// Takes ownership of the node and sets its parent pointer. A position out of range, such as -1,
// means the end: with four children the node becomes row 4.
void ExplorerTreeModel::insertNode(ExplorerNode& parent, int position, std::unique_ptr<ExplorerNode> node)
{
    if (position < 0 || position > parent.childCount())
        position = parent.childCount();
    node->parent = &parent;
    beginInsertRows(indexOf(&parent), position, position);
    parent.children.insert(parent.children.begin() + position, std::move(node));
    endInsertRows();
}

void ExplorerTreeModel::removeChildren(ExplorerNode& parent)
{
    // An empty parent must be left out, as its last row would be -1 and Qt expects a valid range.
    if (parent.children.empty())
        return;
    beginRemoveRows(indexOf(&parent), 0, parent.childCount() - 1);
    parent.children.clear();
    endRemoveRows();
}

// Destroys the node with its whole branch, so the caller's pointer is dead afterwards. Null and
// the root, which has no parent, are ignored.
void ExplorerTreeModel::removeNode(ExplorerNode* node)
{
    if (!node || !node->parent)
        return;
    ExplorerNode* parent = node->parent;
    const int row = node->row();
    beginRemoveRows(indexOf(parent), row, row);
    parent->children.erase(parent->children.begin() + row);
    endRemoveRows();
}

void ExplorerTreeModel::changed(ExplorerNode* node)
{
    const QModelIndex index = indexOf(node);
    emit dataChanged(index, index);
}

// Moves a node directly before one of its siblings and returns false when nothing was moved. Since
// the target is an existing node, this cannot place a node last.
bool ExplorerTreeModel::MoveNodeBefore(ExplorerNode* node, ExplorerNode* target)
{
    if (!node || !target || node == target || !node->parent || node->parent != target->parent)
        return false;
    ExplorerNode* parent = node->parent;
    const int from = node->row();
    const int to = target->row();
    // The node already stands right before the target; Qt refuses such a move too.
    if (from + 1 == to)
        return false;
    const QModelIndex parentIndex = indexOf(parent);
    if (!beginMoveRows(parentIndex, from, from, parentIndex, to))
        return false;
    std::unique_ptr<ExplorerNode> moved = std::move(parent->children[size_t(from)]);
    parent->children.erase(parent->children.begin() + from);
    // Qt counts the destination before the move, the vector after the erase. Moving row 1 before
    // row 4 passes 4 to Qt but inserts at 3; moving row 4 before row 1 uses 1 for both.
    parent->children.insert(parent->children.begin() + (from < to ? to - 1 : to), std::move(moved));
    endMoveRows();
    return true;
}

// A server is recognised by its missing record and its image; the name must match exactly,
// including case.
ExplorerNode* ExplorerTreeModel::FindServerNode(const QString& serverName) const
{
    for (const auto& node : m_root.children) {
        if (!node->record && node->image == ExplorerImage::Server && node->caption == serverName)
            return node.get();
    }
    return nullptr;
}

// Looks for this very database object, not an equal alias. It searches the top level and, with
// servers shown, the level below each server.
ExplorerNode* ExplorerTreeModel::FindDatabaseNode(const TjxDatabase* database) const
{
    if (!database)
        return nullptr;
    for (const auto& node : m_root.children) {
        if (node->record && node->record->kind == TExplorerObject::DatabaseKind && node->database() == database)
            return node.get();
        if (m_serversShown && !node->record) {
            for (const auto& child : node->children) {
                if (child->record && child->database() == database)
                    return child.get();
            }
        }
    }
    return nullptr;
}

void ExplorerTreeModel::DatabaseAliasChanged(const TjxDatabase* database)
{
    ExplorerNode* node = FindDatabaseNode(database);
    if (!node || !node->record)
        return;
    // Caption and record name both hold the alias and must change together.
    node->caption = database->settings().alias;
    node->record->name = node->caption;
    changed(node);
}

// A group does not store its object type, so its image number identifies it; group types must
// therefore have different images. The system node is passed over because its kind is Folder.
ExplorerNode* ExplorerTreeModel::GetGroupNode(const TjxDatabase* database, int objectType) const
{
    ExplorerNode* databaseNode = FindDatabaseNode(database);
    if (!databaseNode)
        return nullptr;
    const int image = model::ObjectTypeToImageIndex(objectType);
    for (const auto& child : databaseNode->children) {
        if (child->record && child->record->kind == TExplorerObject::GroupKind && child->image == image)
            return child.get();
    }
    return nullptr;
}

// The position counts only while servers are hidden. With servers shown the database goes last
// below its server, whose node is created when the first database needs it.
ExplorerNode* ExplorerTreeModel::AddDatabaseNode(TjxDatabase* database, int position)
{
    auto node = std::make_unique<ExplorerNode>();
    node->caption = database->settings().alias;
    node->image = database->IsConnected() ? ExplorerImage::ConnectedDatabase : ExplorerImage::DisconnectedDatabase;
    node->record = TExplorerObject{database->settings().alias, {}, TExplorerObject::DatabaseKind, database, 0};
    // Taken before ownership moves into the tree; the address does not change by that.
    ExplorerNode* result = node.get();
    if (!m_serversShown) {
        insertNode(m_root, position, std::move(node));
        return result;
    }
    const QString server = serverNameOf(database->settings().connectionString);
    ExplorerNode* serverNode = FindServerNode(server);
    if (!serverNode) {
        auto made = std::make_unique<ExplorerNode>();
        made->caption = server;
        made->image = ExplorerImage::Server;
        serverNode = made.get();
        insertNode(m_root, -1, std::move(made));
    }
    insertNode(*serverNode, -1, std::move(node));
    return result;
}

void ExplorerTreeModel::RemoveDatabaseNode(const TjxDatabase* database)
{
    ExplorerNode* node = FindDatabaseNode(database);
    if (!node)
        return;
    // The server must be noted before removeNode destroys the database node that leads to it. A
    // server left without databases is removed as well.
    ExplorerNode* serverNode = node->parent != &m_root ? node->parent : nullptr;
    removeNode(node);
    if (serverNode && serverNode->children.empty())
        removeNode(serverNode);
}

// The database stays listed but loses its groups and gets the disconnected image.
void ExplorerTreeModel::ClearDatabaseNode(const TjxDatabase* database)
{
    ExplorerNode* node = FindDatabaseNode(database);
    if (!node)
        return;
    removeChildren(*node);
    node->image = ExplorerImage::DisconnectedDatabase;
    changed(node);
}

// The reset covers only the clearing; the new nodes are announced one by one through insertNode.
// Node pointers and indexes held from before are invalid afterwards.
void ExplorerTreeModel::rebuildDatabases(model::TjxRegisteredDatabases& databases)
{
    beginResetModel();
    m_root.children.clear();
    endResetModel();
    for (int i = 0; i < databases.Count(); ++i) {
        TjxDatabase* database = &databases.Get(i);
        AddDatabaseNode(database);
        if (database->IsConnected())
            BuildDatabaseNode(database);
    }
}

void ExplorerTreeModel::ShowServerNodes(model::TjxRegisteredDatabases& databases)
{
    // Set before the rebuild, because AddDatabaseNode and FindDatabaseNode read it to choose the
    // shape of the tree.
    m_serversShown = true;
    rebuildDatabases(databases);
}

void ExplorerTreeModel::HideServerNodes(model::TjxRegisteredDatabases& databases)
{
    m_serversShown = false;
    rebuildDatabases(databases);
}

// Appends the group without looking for an existing one; BuildDatabaseNode makes that test before
// it calls. Types outside groupTypes are ignored.
void ExplorerTreeModel::AddGroupNode(TjxDatabase* database, int objectType)
{
    ExplorerNode* databaseNode = FindDatabaseNode(database);
    if (!databaseNode || !groupTypes().contains(objectType))
        return;
    auto node = std::make_unique<ExplorerNode>();
    node->caption = groupCaption(objectType);
    node->image = model::ObjectTypeToImageIndex(objectType);
    node->record = TExplorerObject{{}, {}, TExplorerObject::GroupKind, database, 0};
    insertNode(*databaseNode, -1, std::move(node));
}

// Can run again on a filled database: existing groups stay and only their contents are reloaded.
// It does nothing while the database is disconnected or has no node.
void ExplorerTreeModel::BuildDatabaseNode(TjxDatabase* database)
{
    ExplorerNode* databaseNode = FindDatabaseNode(database);
    if (!databaseNode || !database->IsConnected())
        return;
    m_loadedCount = 0;
    for (int type : groupTypes()) {
        if (!GetGroupNode(database, type))
            AddGroupNode(database, type);
    }
    if (m_showSystemNodes)
        GetSystemNode(database);
    for (int type : groupTypes()) {
        // The functions group was filled with the UDFs from the same list.
        if (type != int(model::TjxObjectType::PsqlFunction))
            ReloadGroup(model::kindOfObjectType(model::TjxObjectType(type)), database);
    }
    model::MetadataCache& cache = database->metadataCache();
    // Without a catalogue session the character set and collation lists are left as they are.
    if (model::CatalogueSession* session = database->catalogueSession()) {
        if (onProgress)
            onProgress(QStringLiteral("Loading character sets..."));
        model::NameCacheReader reader(*session);
        reader.LoadCharsets(cache.characterSets());
        if (onProgress)
            onProgress(QStringLiteral("Loading collations..."));
        reader.LoadCollations(cache.collations());
    }
    // BoldRole tests this image, so the change signal also updates the bold caption.
    databaseNode->image = ExplorerImage::ConnectedDatabase;
    changed(databaseNode);
}

namespace {

// Groups are keyed by the object type of their kind (packages and PSQL functions included).
int groupTypeOf(model::ObjectKind kind)
{
    // A kind without an object type gives None; ReloadGroup turns such kinds away before it gets
    // here.
    return int(model::objectTypeOf(kind).value_or(model::TjxObjectType::None));
}

} // namespace

void ExplorerTreeModel::ReloadGroup(model::ObjectKind kind, TjxDatabase* database)
{
    // A kind listed only under other objects (an index, a column) has no group to read again.
    if (!model::objectTypeOf(kind))
        return;
    const int objectType = groupTypeOf(kind);
    ExplorerNode* group = GetGroupNode(database, objectType);
    if (!group || !database->IsConnected())
        return;
    // The cache comes first, because the nodes are refilled from what it holds.
    loadGroupCache(objectType, database);
    refillGroup(*group, database, objectType);
    const auto type = model::TjxObjectType(objectType);
    // One load serves both function groups, so the other one is refilled too and does not go on
    // showing the previous list.
    if (type == model::TjxObjectType::Function || type == model::TjxObjectType::PsqlFunction) {
        const int other = int(type == model::TjxObjectType::Function ? model::TjxObjectType::PsqlFunction
                                                                     : model::TjxObjectType::Function);
        if (ExplorerNode* otherGroup = GetGroupNode(database, other))
            refillGroup(*otherGroup, database, other);
    }
    // Reported after the nodes are in place; the early returns above report nothing.
    if (onGroupReloaded)
        onGroupReloaded(kind, database);
}

// Three ways to load: PSQL functions come with the external functions' list, packages are queried
// directly through the session, and other types use LoadObjects. Without a session the package
// list ends up empty, as it is cleared first.
void ExplorerTreeModel::loadGroupCache(int objectType, TjxDatabase* database)
{
    switch (model::TjxObjectType(objectType)) {
    case model::TjxObjectType::PsqlFunction:
        database->LoadObjects(model::TjxObjectType::Function);
        return;
    case model::TjxObjectType::Package:
        database->metadataCache().packages().clear();
        if (model::CatalogueSession* session = database->catalogueSession())
            model::NameCacheReader(*session).QueryPackages(database->metadataCache().packages(),
                                                           m_showObjectDescriptions);
        return;
    default:
        database->LoadObjects(model::TjxObjectType(objectType));
        return;
    }
}

void ExplorerTreeModel::refillGroup(ExplorerNode& group, TjxDatabase* database, int objectType)
{
    // Old entries are dropped in the group and, with system nodes shown, in the matching system
    // folder, so that neither keeps names from the previous load. Pointers to the old object nodes
    // end here.
    removeChildren(group);
    if (ExplorerNode* systemFolder = systemChild(database, objectType))
        removeChildren(*systemFolder);
    FillGroup(group, database, objectType);
}

// Returns the index of the new node, or of the one already listed under that name; without a group
// the index is invalid. Only the tree changes here, not the metadata cache.
QModelIndex ExplorerTreeModel::AddObjectNode(const QString& name, model::ObjectKind kind, TjxDatabase* database)
{
    const int objectType = groupTypeOf(kind);
    ExplorerNode* group = GetGroupNode(database, objectType);
    if (!group)
        return {};
    // CREATE OR ALTER compiles an object the group may list already.
    for (const auto& child : group->children)
        if (child->caption == name)
            return indexOf(child.get());
    auto node = makeObjectNode(name, {}, model::ObjectTypeToImageIndex(objectType), database);
    ExplorerNode* added = node.get();
    // The place depends on the siblings being in byte order: BETA goes between ALPHA and alpha, at
    // row 1.
    insertNode(*group, ObjectInsertPosition(*group, name), std::move(node));
    // The group is redrawn because its CountRole text now shows another number.
    changed(group);
    return indexOf(added);
}

// Removes the first node with that exact caption and stops; an unknown name changes nothing.
void ExplorerTreeModel::DeleteObjectNode(const QString& name, model::ObjectKind kind, TjxDatabase* database)
{
    // A drop names any function as an external one: a PSQL function leaves its own group.
    QList<int> groups{groupTypeOf(kind)};
    if (kind == model::ObjectKind::ExternalFunction || kind == model::ObjectKind::PsqlFunction)
        groups = {int(model::TjxObjectType::Function), int(model::TjxObjectType::PsqlFunction)};
    for (const int type : groups) {
        ExplorerNode* group = GetGroupNode(database, type);
        if (!group)
            continue;
        for (const auto& child : group->children) {
            if (child->caption == name) {
                removeNode(child.get());
                changed(group);
                // Must leave at once, since removeNode has changed the vector this loop walks
                // through.
                return;
            }
        }
    }
}

} // namespace shell

// The "System objects" node of a database: system domains, tables, triggers and roles kept apart
// from the user's objects while the SeparateSystemObjects option is on.
#include "ExplorerTreeModel.h"

#include "model/ObjectCodes.h"
#include "model/ObjectKindInfo.h"
#include "model/TjxDatabase.h"
#include "model/TjxRegisteredDatabases.h"

#include <algorithm>
#include <iterator>

namespace shell {

using model::TjxDatabase;

namespace {

// The folders under the system node, in their order.
constexpr model::ObjectKind SystemFolderKinds[] = {model::ObjectKind::Domain, model::ObjectKind::Table,
                                                   model::ObjectKind::Trigger, model::ObjectKind::Role};

// The folder under the system node for a group type; -1 for a type without one.
int systemFolderIndex(int objectType)
{
    // The position in SystemFolderKinds is also the folder's row under the system node, because
    // GetSystemNode creates the folders in that order: tables give 1, roles 3.
    const model::ObjectKind kind = model::kindOfObjectType(model::TjxObjectType(objectType));
    const auto found = std::find(std::begin(SystemFolderKinds), std::end(SystemFolderKinds), kind);
    return found == std::end(SystemFolderKinds) ? -1 : int(found - std::begin(SystemFolderKinds));
}

} // namespace

ExplorerNode* ExplorerTreeModel::FindSystemNode(const TjxDatabase* database) const
{
    ExplorerNode* databaseNode = FindDatabaseNode(database);
    if (!databaseNode)
        return nullptr;
    // Groups carry the group kind; the only folder directly under a database is the system node.
    for (const auto& child : databaseNode->children) {
        if (child->record && child->record->kind == ExplorerImage::Folder)
            return child.get();
    }
    return nullptr;
}

// Returns the existing system node or builds one, so repeated calls do not add a second. A
// database that is null, disconnected or not in the tree gives null.
ExplorerNode* ExplorerTreeModel::GetSystemNode(TjxDatabase* database)
{
    if (!database || !database->IsConnected())
        return nullptr;
    if (ExplorerNode* found = FindSystemNode(database))
        return found;
    ExplorerNode* databaseNode = FindDatabaseNode(database);
    if (!databaseNode)
        return nullptr;
    auto node = std::make_unique<ExplorerNode>();
    node->caption = QStringLiteral("System objects");
    node->image = ExplorerImage::Folder;
    node->record = TExplorerObject{{}, {}, ExplorerImage::Folder, database, 0};
    for (const model::ObjectKind kind : SystemFolderKinds) {
        auto folder = std::make_unique<ExplorerNode>();
        folder->caption = model::objectKindInfo(kind).systemFolderCaption;
        folder->image = ExplorerImage::Folder;
        folder->record = TExplorerObject{{}, {}, ExplorerImage::Folder, database, 0};
        // The parent is set by hand because these folders do not pass through insertNode. They are
        // attached before the system node enters the tree, so one row insertion announces the
        // whole branch.
        folder->parent = node.get();
        node->children.push_back(std::move(folder));
    }
    ExplorerNode* result = node.get();
    // The node goes right behind the groups; with fewer children than group types it goes at the
    // end. BuildDatabaseNode therefore adds the groups first.
    insertNode(*databaseNode, qMin(int(groupTypes().size()), databaseNode->childCount()), std::move(node));
    return result;
}

// Finds the system folder for an object type, creating the system node on demand. Null means that
// system nodes are off, the type has no such folder, or the database has no usable node.
ExplorerNode* ExplorerTreeModel::systemChild(TjxDatabase* database, int objectType)
{
    const int index = systemFolderIndex(objectType);
    if (!m_showSystemNodes || index < 0)
        return nullptr;
    ExplorerNode* systemNode = GetSystemNode(database);
    return systemNode && index < systemNode->childCount() ? systemNode->child(index) : nullptr;
}

void ExplorerTreeModel::RebuildSystemNodes(model::TjxRegisteredDatabases& databases, bool show)
{
    // The old setting decides whether there is a node to remove; the new one must be in place
    // before BuildDatabaseNode reads it.
    const bool wasShown = m_showSystemNodes;
    m_showSystemNodes = show;
    for (int i = 0; i < databases.Count(); ++i) {
        TjxDatabase* database = &databases.Get(i);
        if (!database->IsConnected() || !FindDatabaseNode(database))
            continue;
        if (wasShown)
            removeNode(FindSystemNode(database));
        // Reloads the groups as well, so the objects are sorted out again under the new setting.
        // The groups themselves are kept, and the system node is made afresh only when show is
        // true.
        BuildDatabaseNode(database);
    }
}

bool ExplorerTreeModel::isDrawnRed(const ExplorerNode& node) const
{
    if (node.image != model::ObjectTypeToImageIndex(int(model::TjxObjectType::Domain))
        && node.image != ExplorerImage::Table)
        return false;
    // A group node carries the same image as its objects, so the image test alone would let it
    // through.
    if (!node.record || node.record->kind == TExplorerObject::GroupKind)
        return false;
    // Only objects directly in a group of the database can be red. A table below a system folder
    // sits one level deeper and keeps the normal colour.
    return node.level() == levels().object && node.record->name.startsWith(QLatin1String("RDB$"));
}

} // namespace shell

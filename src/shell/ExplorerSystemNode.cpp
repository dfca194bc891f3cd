// The "System objects" node of a database: system domains, tables, triggers and roles kept apart
// from the user's objects while the SeparateSystemObjects option is on.
#include "ExplorerTreeModel.h"

#include "model/ObjectCodes.h"
#include "model/TjxDatabase.h"
#include "model/TjxRegisteredDatabases.h"

namespace shell {

using model::TjxDatabase;

namespace {

// The folder under the system node for a group type: domains 0, tables 1, triggers 2, roles 3.
int systemFolderIndex(int objectType)
{
    switch (model::TjxObjectType(objectType)) {
    case model::TjxObjectType::Domain: return 0;
    case model::TjxObjectType::Table: return 1;
    case model::TjxObjectType::Trigger: return 2;
    case model::TjxObjectType::Role: return 3;
    default: return -1;
    }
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
    // The spelling of the third folder is the one users know from earlier versions.
    for (const QString& caption : {QStringLiteral("Domains"), QStringLiteral("Tables"), QStringLiteral("Trigggers"),
                                   QStringLiteral("Roles")}) {
        auto folder = std::make_unique<ExplorerNode>();
        folder->caption = caption;
        folder->image = ExplorerImage::Folder;
        folder->record = TExplorerObject{{}, {}, ExplorerImage::Folder, database, 0};
        folder->parent = node.get();
        node->children.push_back(std::move(folder));
    }
    ExplorerNode* result = node.get();
    insertNode(*databaseNode, qMin(int(groupTypes().size()), databaseNode->childCount()), std::move(node));
    return result;
}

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
    const bool wasShown = m_showSystemNodes;
    m_showSystemNodes = show;
    for (int i = 0; i < databases.Count(); ++i) {
        TjxDatabase* database = &databases.Get(i);
        if (!database->IsConnected() || !FindDatabaseNode(database))
            continue;
        if (wasShown)
            removeNode(FindSystemNode(database));
        BuildDatabaseNode(database);
    }
}

bool ExplorerTreeModel::isDrawnRed(const ExplorerNode& node) const
{
    if (node.image != model::ObjectTypeToImageIndex(int(model::TjxObjectType::Domain))
        && node.image != ExplorerImage::Table)
        return false;
    if (!node.record || node.record->kind == TExplorerObject::GroupKind)
        return false;
    return node.level() == levels().object && node.record->name.startsWith(QLatin1String("RDB$"));
}

} // namespace shell

// Filling the object groups of a database node and the sub-object folders of its tables.
#include "ExplorerTreeModel.h"

#include "model/CatalogueSession.h"
#include "model/ColumnReader.h"
#include "model/ConstraintReader.h"
#include "model/MetadataCache.h"
#include "model/ObjectCodes.h"
#include "model/TjxDatabase.h"
#include "model/TriggerReader.h"

namespace shell {

using model::TjxDatabase;

namespace {

// Each line-break character becomes one space, so a carriage return and line feed pair leaves two.
QString oneLine(QString text)
{
    text.replace(QLatin1Char('\r'), QLatin1Char(' '));
    text.replace(QLatin1Char('\n'), QLatin1Char(' '));
    return text;
}

// How often the progress text is renewed while a group fills.
constexpr int ProgressStep = 50;

} // namespace

std::unique_ptr<ExplorerNode> ExplorerTreeModel::makeObjectNode(const QString& name, const QString& description,
                                                                int image, TjxDatabase* database)
{
    auto node = std::make_unique<ExplorerNode>();
    node->caption = name;
    node->image = image;
    // The image doubles as the record's kind here; a caller that needs them to differ changes the
    // kind afterwards, as FillGroup does. The parent is also left for the caller to set.
    node->record = TExplorerObject{name, oneLine(description), image, database, 0};
    return node;
}

// Builds the nodes completely, sub-objects included, before handing them to appendNodes, so each
// batch is announced to the views as one insertion. Existing children stay in place, so filling a
// group that is already filled lists its objects twice.
void ExplorerTreeModel::FillGroup(ExplorerNode& group, TjxDatabase* database, int objectType)
{
    const model::TjxObjectsList& list = database->metadataCache().objects(model::TjxObjectType(objectType));
    // External and PSQL functions share one list and go to two groups.
    const auto type = model::TjxObjectType(objectType);
    const bool sharedList = type == model::TjxObjectType::Function || type == model::TjxObjectType::PsqlFunction;
    // A record of the shared list is skipped when its sort is not the one this group wants, which
    // splits the list between the two groups.
    const bool wantPsql = type == model::TjxObjectType::PsqlFunction;
    const bool withSubobjects = objectType == int(model::TjxObjectType::Table)
                                && database->settings().showTableSubobjects;
    // When this is null, system objects go into the group among the others.
    ExplorerNode* systemFolder = systemChild(database, objectType);
    std::vector<std::unique_ptr<ExplorerNode>> nodes;
    std::vector<std::unique_ptr<ExplorerNode>> systemNodes;
    nodes.reserve(size_t(list.count()));
    const QString progress = QStringLiteral("Loading %1... (%2)").arg(group.caption.toLower());
    for (int i = 0; i < list.count(); ++i) {
        const model::TjxDatabaseObject& record = list.record(i);
        if (sharedList && model::IsPsqlFunction(record) != wantPsql)
            continue;
        int image = group.image;
        // Any value other than 1 counts as inactive. Only the image shows it, because the record's
        // kind is set back to the group's image below.
        if (objectType == int(model::TjxObjectType::Trigger) && record.active != 1)
            image = ExplorerImage::InactiveTrigger;
        auto node = makeObjectNode(list.name(i), m_showObjectDescriptions ? record.description : QString(), image,
                                   database);
        // Inactive triggers keep the trigger kind, so that they open as triggers.
        node->record->kind = group.image;
        const bool underSystem = systemFolder && record.system;
        // Moving the owning pointers later does not move the node itself, so parent pointers set
        // now, including those of its sub-objects, stay valid.
        node->parent = underSystem ? systemFolder : &group;
        if (withSubobjects && !underSystem)
            addTableSubobjects(*node, database);
        (underSystem ? systemNodes : nodes).push_back(std::move(node));
        // The counter runs on from group to group, while the text shows the position in this list:
        // with 30 nodes counted before, the first report comes at i = 19 if no record is skipped.
        // Without a receiver the counter stands still.
        if (onProgress && ++m_loadedCount % ProgressStep == 0)
            onProgress(progress.arg(i));
    }
    appendNodes(group, std::move(nodes));
    if (systemFolder)
        appendNodes(*systemFolder, std::move(systemNodes));
}

void ExplorerTreeModel::SetObjectDescription(const TjxDatabase* database, const QString& name,
                                             const QStringList& lines, int objectType)
{
    if (!m_showObjectDescriptions)
        return;
    ExplorerNode* group = GetGroupNode(database, objectType);
    if (!group)
        return;
    // Only the group's direct children are searched, so an object inside the system folder keeps
    // its description.
    for (const auto& child : group->children) {
        if (child->caption == name && child->record) {
            // Goes through oneLine as when the group was filled, so the text has the same form
            // either way.
            child->record->description = oneLine(lines.join(QLatin1Char('\n')));
            changed(child.get());
            return;
        }
    }
}

void ExplorerTreeModel::appendNodes(ExplorerNode& parent, std::vector<std::unique_ptr<ExplorerNode>> nodes)
{
    // An empty batch would give beginInsertRows a last row before the first one, which Qt does not
    // allow.
    if (nodes.empty())
        return;
    // Must come before the children change, with endInsertRows after them. Three nodes added to
    // four children are announced as rows 4 to 6. The nodes must already have their parent set, as
    // it is not set here.
    beginInsertRows(indexOf(&parent), parent.childCount(), parent.childCount() + int(nodes.size()) - 1);
    parent.children.reserve(parent.children.size() + nodes.size());
    for (auto& node : nodes)
        parent.children.push_back(std::move(node));
    endInsertRows();
    changed(&parent);
}

// Runs while the table is not yet in the model, so children are added directly without row
// notices. A table already on display would need them.
void ExplorerTreeModel::addTableSubobjects(ExplorerNode& table, TjxDatabase* database)
{
    model::CatalogueSession* session = database->catalogueSession();
    // Without a session the table stays a plain node with no folders.
    if (!session)
        return;
    auto folder = [&](const QString& caption, int image) {
        auto node = std::make_unique<ExplorerNode>();
        node->caption = caption;
        node->image = image;
        node->record = TExplorerObject{{}, {}, ExplorerImage::Folder, database, 0};
        node->parent = &table;
        table.children.push_back(std::move(node));
        // The returned pointer stays valid while more folders are added, because the vector holds
        // owning pointers and not the nodes themselves.
        return table.children.back().get();
    };
    // The description given here is kept whatever m_showObjectDescriptions says, unlike the one
    // FillGroup gives to objects.
    auto add = [&](ExplorerNode* parent, const QString& name, const QString& description, int image) {
        auto node = makeObjectNode(name, description, image, database);
        node->parent = parent;
        parent->children.push_back(std::move(node));
    };
    ExplorerNode* fields = folder(QStringLiteral("Fields"), ExplorerImage::Folder);
    ExplorerNode* constraints = folder(QStringLiteral("Constraints"), ExplorerImage::Folder);
    ExplorerNode* indices = folder(QStringLiteral("Indices"), ExplorerImage::Folder);
    ExplorerNode* triggers = folder(QStringLiteral("Triggers"), ExplorerImage::Folder);
    // The order must not change on its own: TriggerFolderIndex gives a position in it, and
    // ExplorerActionRules::newTarget takes a folder's row plus one as the trigger type.
    const QStringList triggerFolders{QStringLiteral("Before Insert"), QStringLiteral("After Insert"),
                                     QStringLiteral("Before Update"), QStringLiteral("After Update"),
                                     QStringLiteral("Before Delete"), QStringLiteral("After Delete")};
    for (const QString& caption : triggerFolders) {
        auto node = std::make_unique<ExplorerNode>();
        node->caption = caption;
        node->image = ExplorerImage::ActiveTrigger;
        // The folder kind in the record is what tells these nodes from real triggers, which show
        // the same image.
        node->record = TExplorerObject{{}, {}, ExplorerImage::Folder, database, 0};
        node->parent = triggers;
        triggers->children.push_back(std::move(node));
    }

    const QString name = table.caption;
    model::TjxFieldsList fieldList;
    model::ColumnReader(*session).LoadFields(fieldList, name);
    for (int i = 0; i < fieldList.count(); ++i)
        add(fields, fieldList.name(i), fieldList.GetTypeText(i), ExplorerImage::Field);

    model::ConstraintReader constraintReader(*session);
    model::TjxConstraintsList constraintList;
    constraintReader.LoadConstraints(constraintList, name);
    for (int i = 0; i < constraintList.count(); ++i) {
        const model::TjxConstraintInfo& info = constraintList.record(i);
        const bool key = info.kind == model::ConstraintKind::PrimaryKey || info.kind == model::ConstraintKind::Unique;
        // A check has its source as description, the other constraints their columns, such as "A,
        // B". A source of several lines is put on one line by makeObjectNode.
        const QString description = info.kind == model::ConstraintKind::Check ? info.checkSource
                                                                                : info.columns.join(QStringLiteral(", "));
        add(constraints, constraintList.name(i), description,
            key ? ExplorerImage::KeyConstraint : ExplorerImage::OtherConstraint);
    }

    model::TjxIndicesList indexList;
    constraintReader.LoadIndices(indexList, name);
    for (int i = 0; i < indexList.count(); ++i)
        add(indices, indexList.name(i), indexList.GetFieldsText(i), ExplorerImage::Index);

    model::TjxTriggersList triggerList;
    model::TriggerReader(*session).LoadTableTriggers(triggerList, name);
    for (int i = 0; i < triggerList.count(); ++i) {
        // A negative index means that none of the six folders fits the trigger's type; such a
        // trigger is left out of the table's folders.
        const int index = TriggerFolderIndex(triggerList.GetTriggerType(i));
        if (index >= 0)
            add(triggers->child(index), triggerList.name(i), {}, ExplorerImage::ActiveTrigger);
    }
}

} // namespace shell

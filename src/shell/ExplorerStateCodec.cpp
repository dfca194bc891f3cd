// The explorer state of a database keeps what a restore needs: the expanded nodes, the
// selected node and the nodes on the way down to them. Every other loaded node is left out,
// so the state stays small however many objects a database has.
#include "ExplorerStateCodec.h"
#include "ExplorerTreeModel.h"
#include "ProjectNodeCodec.h"

#include <QtEndian>

namespace shell {

namespace {

constexpr char ExpandedFlag = 1;
constexpr char SelectedFlag = 2;

struct StateWriter {
    const std::function<bool(const ExplorerNode&)>& isExpanded;
    const ExplorerNode* selected;

    // The node's record and those below it, or nothing when no node of the branch is
    // expanded or selected.
    QByteArray branch(const ExplorerNode& node, int level) const
    {
        QByteArray below;
        for (const auto& child : node.children)
            below += branch(*child, level + 1);
        const bool expanded = isExpanded(node);
        if (!expanded && &node != selected && below.isEmpty())
            return {};
        QByteArray out;
        AppendExplorerStateRecord(out, {.image = node.image,
                                        .level = level,
                                        .expanded = expanded,
                                        .selected = &node == selected,
                                        .caption = node.caption,
                                        .itemOffset = node.record ? node.record->itemOffset : 0});
        return out + below;
    }
};

ExplorerNode* childByCaption(ExplorerNode* parent, const QString& caption)
{
    if (!parent)
        return nullptr;
    for (const auto& child : parent->children) {
        if (child->caption == caption)
            return child.get();
    }
    return nullptr;
}

} // namespace

// The records are the Project tree's node records; the flags byte also marks the selection.
void AppendExplorerStateRecord(QByteArray& out, const ExplorerStateRecord& record)
{
    const qsizetype at = WriteProjectNode(out, {.image = record.image,
                                                .level = record.level,
                                                .expanded = record.expanded,
                                                .caption = record.caption,
                                                .itemOffset = record.itemOffset});
    out[at + 4] = char((record.expanded ? ExpandedFlag : 0) | (record.selected ? SelectedFlag : 0));
}

std::vector<ExplorerStateRecord> ReadExplorerStateRecords(const QByteArray& state)
{
    std::vector<ExplorerStateRecord> records;
    qsizetype at = 0;
    ProjectNodeRecord node;
    for (qsizetype start = at; ReadProjectNode(state, at, node); start = at) {
        // Older states hold 0 or 1 in the flags; only a state that marks its selection sets bit 2.
        records.push_back({.image = node.image,
                           .level = node.level,
                           .expanded = node.expanded,
                           .selected = (state.at(start + 4) & SelectedFlag) != 0,
                           .caption = node.caption,
                           .itemOffset = HasItemOffset(node.image) ? node.itemOffset : 0});
    }
    return records;
}

QByteArray ExplorerTreeModel::SaveExplorerState(const model::TjxDatabase* database,
                                                const std::function<bool(const ExplorerNode&)>& isExpanded,
                                                const ExplorerNode* selected) const
{
    QByteArray out;
    const ExplorerNode* node = FindDatabaseNode(database);
    if (!node)
        return out;
    const StateWriter writer{isExpanded, selected};
    for (const auto& child : node->children)
        out += writer.branch(*child, 1);
    return out;
}

void ExplorerTreeModel::RestoreExplorerState(const model::TjxDatabase* database, const QByteArray& state,
                                             const std::function<void(ExplorerNode&)>& expand,
                                             const std::function<void(ExplorerNode&)>& select) const
{
    ExplorerNode* databaseNode = FindDatabaseNode(database);
    if (!databaseNode)
        return;
    ExplorerNode* selected = nullptr;
    // path[level] is the node found at that level on the current branch, null when lost.
    std::vector<ExplorerNode*> path{databaseNode};
    for (const ExplorerStateRecord& record : ReadExplorerStateRecords(state)) {
        if (record.level < 1 || size_t(record.level) > path.size())
            break;
        path.resize(size_t(record.level));
        ExplorerNode* node = childByCaption(path.back(), record.caption);
        path.push_back(node);
        if (node && record.expanded)
            expand(*node);
        if (node && record.selected)
            selected = node;
    }
    if (selected && select)
        select(*selected);
}

} // namespace shell

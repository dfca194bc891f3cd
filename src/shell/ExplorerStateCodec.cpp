// The explorer state of a database keeps what a restore needs: the expanded nodes, the
// selected node and the nodes on the way down to them. Every other loaded node is left out,
// so the state stays small however many objects a database has.
#include "ExplorerStateCodec.h"
#include "ExplorerTreeModel.h"

#include <QtEndian>

namespace shell {

namespace {

constexpr int UserItemImage = 18;
constexpr int DatabaseUserItemImage = 23;
constexpr char ExpandedFlag = 1;
constexpr char SelectedFlag = 2;
constexpr qsizetype FixedPart = 7; // image, level, flags, caption length

bool hasItemOffset(int image)
{
    return image == UserItemImage || image == DatabaseUserItemImage;
}

void writeU16(QByteArray& out, quint16 value)
{
    char bytes[2];
    qToLittleEndian(value, bytes);
    out.append(bytes, 2);
}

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

void AppendExplorerStateRecord(QByteArray& out, const ExplorerStateRecord& record)
{
    QByteArray text = record.caption.toUtf8();
    if (text.size() > 0xFFFF) {
        // Cut on a character boundary: a UTF-8 continuation byte never starts the cut-off part.
        qsizetype end = 0xFFFF;
        while (end > 0 && (uchar(text.at(end)) & 0xC0) == 0x80)
            --end;
        text.truncate(end);
    }
    writeU16(out, quint16(record.image));
    writeU16(out, quint16(record.level));
    out.append(char((record.expanded ? ExpandedFlag : 0) | (record.selected ? SelectedFlag : 0)));
    writeU16(out, quint16(text.size()));
    out.append(text);
    if (hasItemOffset(record.image)) {
        char bytes[4];
        qToLittleEndian(record.itemOffset, bytes);
        out.append(bytes, 4);
    }
    out.append(char(1));
}

std::vector<ExplorerStateRecord> ReadExplorerStateRecords(const QByteArray& state)
{
    std::vector<ExplorerStateRecord> records;
    qsizetype at = 0;
    const auto left = [&] { return state.size() - at; };
    while (left() >= FixedPart) {
        const char* bytes = state.constData() + at;
        ExplorerStateRecord record;
        record.image = qFromLittleEndian<quint16>(bytes);
        record.level = qFromLittleEndian<quint16>(bytes + 2);
        // Older states hold 0 or 1 here; only a state that marks its selection sets bit 2.
        record.expanded = (bytes[4] & ExpandedFlag) != 0;
        record.selected = (bytes[4] & SelectedFlag) != 0;
        const quint16 length = qFromLittleEndian<quint16>(bytes + 5);
        const qsizetype tail = hasItemOffset(record.image) ? 5 : 1;
        if (left() < FixedPart + length + tail)
            break;
        record.caption = QString::fromUtf8(bytes + FixedPart, length);
        if (hasItemOffset(record.image))
            record.itemOffset = qFromLittleEndian<qint32>(bytes + FixedPart + length);
        at += FixedPart + length + tail;
        records.push_back(std::move(record));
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

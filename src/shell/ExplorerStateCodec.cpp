// The explorer state of a database: one record per node below its node, in tree order
// (u16 image, u16 level, u8 expanded, u16 byte count and UTF-8 caption, i32 item offset for
// user items, u8 1). Levels count from the database node at 0.
#include "ExplorerTreeModel.h"

#include <QtEndian>

namespace shell {

namespace {

constexpr int UserItemImage = 18;
constexpr int DatabaseUserItemImage = 23;

void writeU16(QByteArray& out, quint16 value)
{
    char bytes[2];
    qToLittleEndian(value, bytes);
    out.append(bytes, 2);
}

void writeNode(QByteArray& out, const ExplorerNode& node, int level,
               const std::function<bool(const ExplorerNode&)>& isExpanded)
{
    const QByteArray text = node.caption.toUtf8().left(0xFFFF);
    writeU16(out, quint16(node.image));
    writeU16(out, quint16(level));
    out.append(char(isExpanded(node) ? 1 : 0));
    writeU16(out, quint16(text.size()));
    out.append(text);
    if (node.image == UserItemImage || node.image == DatabaseUserItemImage) {
        char bytes[4];
        qToLittleEndian(qint32(node.record ? node.record->itemOffset : 0), bytes);
        out.append(bytes, 4);
    }
    out.append(char(1));
    for (const auto& child : node.children)
        writeNode(out, *child, level + 1, isExpanded);
}

struct StateRecord {
    int level = 0;
    bool expanded = false;
    QString caption;
};

// Records up to the first one cut short; a damaged tail is dropped.
std::vector<StateRecord> readRecords(const QByteArray& state)
{
    std::vector<StateRecord> records;
    qsizetype at = 0;
    const auto has = [&](qsizetype count) { return at + count <= state.size(); };
    while (has(7)) {
        const quint16 image = qFromLittleEndian<quint16>(state.constData() + at);
        StateRecord record;
        record.level = qFromLittleEndian<quint16>(state.constData() + at + 2);
        record.expanded = state.at(at + 4) != 0;
        const quint16 length = qFromLittleEndian<quint16>(state.constData() + at + 5);
        at += 7;
        const qsizetype tail = (image == UserItemImage || image == DatabaseUserItemImage) ? 5 : 1;
        if (!has(length + tail))
            break;
        record.caption = QString::fromUtf8(state.constData() + at, length);
        at += length + tail;
        records.push_back(std::move(record));
    }
    return records;
}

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

QByteArray ExplorerTreeModel::SaveExplorerState(const model::TjxDatabase* database,
                                                const std::function<bool(const ExplorerNode&)>& isExpanded) const
{
    QByteArray out;
    const ExplorerNode* node = FindDatabaseNode(database);
    if (!node)
        return out;
    for (const auto& child : node->children)
        writeNode(out, *child, 1, isExpanded);
    // The registration counts the state in 16 bits: an oversized state is not kept at all.
    return out.size() > 0xFFFF ? QByteArray() : out;
}

void ExplorerTreeModel::RestoreExplorerState(const model::TjxDatabase* database, const QByteArray& state,
                                             const std::function<void(ExplorerNode&)>& expand) const
{
    ExplorerNode* databaseNode = FindDatabaseNode(database);
    if (!databaseNode)
        return;
    // path[level] is the node found at that level on the current branch, null when lost.
    std::vector<ExplorerNode*> path{databaseNode};
    for (const StateRecord& record : readRecords(state)) {
        if (record.level < 1 || size_t(record.level) > path.size())
            break;
        path.resize(size_t(record.level));
        ExplorerNode* node = childByCaption(path.back(), record.caption);
        path.push_back(node);
        if (node && record.expanded)
            expand(*node);
    }
}

} // namespace shell

// Re-ordering the explorer tree by drag and drop. The dragged node travels as its address and
// is only used after it was found again in the tree, so a stale drag can never reach a freed
// node; the target is the node dropped on, never a row number.
#include "ExplorerTreeModel.h"

#include <QDataStream>
#include <QIODevice>

namespace shell {

namespace {

const QString NodeMimeType = QStringLiteral("application/x-orvandale-explorer-node");

bool holds(const ExplorerNode& parent, const ExplorerNode* wanted)
{
    for (const auto& child : parent.children) {
        if (child.get() == wanted || holds(*child, wanted))
            return true;
    }
    return false;
}

} // namespace

Qt::ItemFlags ExplorerTreeModel::flags(const QModelIndex& index) const
{
    if (!index.isValid())
        return Qt::NoItemFlags;
    return Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsDragEnabled | Qt::ItemIsDropEnabled;
}

QStringList ExplorerTreeModel::mimeTypes() const
{
    return {NodeMimeType, QStringLiteral("text/plain")};
}

QMimeData* ExplorerTreeModel::mimeData(const QModelIndexList& indexes) const
{
    const ExplorerNode* node = indexes.isEmpty() ? nullptr : nodeOf(indexes.first());
    if (!node)
        return nullptr;
    auto* data = new QMimeData; // handed to the caller, which owns it
    QByteArray bytes;
    QDataStream stream(&bytes, QIODevice::WriteOnly);
    stream << quint64(reinterpret_cast<quintptr>(this)) << quint64(reinterpret_cast<quintptr>(node));
    data->setData(NodeMimeType, bytes);
    data->setText(node->record && !node->record->name.isEmpty() ? node->record->name : node->caption);
    return data;
}

Qt::DropActions ExplorerTreeModel::supportedDropActions() const
{
    return Qt::CopyAction | Qt::MoveAction;
}

bool ExplorerTreeModel::contains(const ExplorerNode* node) const
{
    return node && holds(m_root, node);
}

ExplorerNode* ExplorerTreeModel::draggedNode(const QMimeData* data) const
{
    if (!data || !data->hasFormat(NodeMimeType))
        return nullptr;
    QDataStream stream(data->data(NodeMimeType));
    quint64 owner = 0;
    quint64 address = 0;
    stream >> owner >> address;
    if (stream.status() != QDataStream::Ok || owner != quint64(reinterpret_cast<quintptr>(this)))
        return nullptr;
    // Compared as an address only; used once found among the live nodes.
    auto* candidate = reinterpret_cast<ExplorerNode*>(quintptr(address));
    return contains(candidate) ? candidate : nullptr;
}

bool ExplorerTreeModel::canDropMimeData(const QMimeData* data, Qt::DropAction, int row, int,
                                        const QModelIndex& parent) const
{
    const ExplorerNode* node = draggedNode(data);
    const ExplorerNode* target = nodeOf(parent);
    return node && target && row < 0 && node != target && node->parent == target->parent;
}

bool ExplorerTreeModel::dropMimeData(const QMimeData* data, Qt::DropAction action, int row, int column,
                                     const QModelIndex& parent)
{
    if (!canDropMimeData(data, action, row, column, parent))
        return false;
    ExplorerNode* node = draggedNode(data);
    ExplorerNode* target = nodeOf(parent);
    const bool databases = node->record && node->record->kind == TExplorerObject::DatabaseKind
                           && target->record && target->record->kind == TExplorerObject::DatabaseKind;
    model::TjxDatabase* moved = node->database();
    model::TjxDatabase* before = target->database();
    if (!MoveNodeBefore(node, target))
        return false;
    if (databases && onDatabaseMoved)
        onDatabaseMoved(moved, before);
    return true;
}

} // namespace shell

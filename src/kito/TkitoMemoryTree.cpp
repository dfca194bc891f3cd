#include "TkitoMemoryTree.h"

#include "kito/KitoError.h"

#include <algorithm>
#include <vector>

namespace kito {

namespace {

constexpr int MaxLoadDepth = 1000;

// Puts the stream into the tree's byte order for the span of one call.
class LittleEndianScope {
public:
    explicit LittleEndianScope(QDataStream& stream) : m_stream(stream), m_order(stream.byteOrder())
    {
        stream.setByteOrder(QDataStream::LittleEndian);
    }
    ~LittleEndianScope() { m_stream.setByteOrder(m_order); }

private:
    QDataStream& m_stream;
    QDataStream::ByteOrder m_order;
};

} // namespace

TkitoMemoryTree::TkitoMemoryTree() : m_root(new TkitoMemoryNode(nullptr)) {}

TkitoMemoryTree::~TkitoMemoryTree()
{
    Clear();
}

TkitoMemoryNode* TkitoMemoryTree::AddNode(TkitoMemoryNode* parent, void* data)
{
    if (!parent)
        parent = m_root.get();
    parent->m_children.push_back(std::unique_ptr<TkitoMemoryNode>(new TkitoMemoryNode(parent)));
    TkitoMemoryNode* node = parent->m_children.back().get();
    node->Data = data;
    ++m_count;
    return node;
}

void TkitoMemoryTree::deleteChildren(TkitoMemoryNode* node)
{
    // Each list of children is taken whole from its parent and freed in order, children before
    // parents, without recursion: a wide tree frees in linear time and a deep one cannot
    // exhaust the stack.
    struct Level {
        std::vector<std::unique_ptr<TkitoMemoryNode>> nodes;
        size_t next = 0;
    };
    std::vector<Level> levels;
    levels.push_back({std::move(node->m_children), 0});
    node->m_children.clear();
    while (!levels.empty()) {
        Level& level = levels.back();
        if (level.next == level.nodes.size()) {
            levels.pop_back();
            continue;
        }
        TkitoMemoryNode* current = level.nodes[level.next].get();
        if (!current->m_children.empty()) {
            std::vector<std::unique_ptr<TkitoMemoryNode>> children = std::move(current->m_children);
            current->m_children.clear();
            levels.push_back({std::move(children), 0}); // `level` is not used past this point
            continue;
        }
        --m_count;
        DoFree(current);
        level.nodes[level.next++].reset();
    }
}

void TkitoMemoryTree::DeleteNode(TkitoMemoryNode* node)
{
    if (!node)
        return;
    deleteChildren(node);
    if (node == m_root.get())
        return;
    auto& siblings = node->m_parent->m_children;
    const auto it = std::find_if(siblings.begin(), siblings.end(),
                                 [node](const auto& child) { return child.get() == node; });
    if (it == siblings.end())
        return;  // not a node of this tree
    std::unique_ptr<TkitoMemoryNode> owned = std::move(*it);
    siblings.erase(it);
    --m_count;
    DoFree(node);
}

void TkitoMemoryTree::Clear()
{
    deleteChildren(m_root.get());
}

void TkitoMemoryTree::SaveToStream(QDataStream& stream)
{
    SaveBranch(m_root.get(), stream);
}

void TkitoMemoryTree::LoadFromStream(QDataStream& stream)
{
    LoadBranch(m_root.get(), stream);
}

void TkitoMemoryTree::SaveBranch(TkitoMemoryNode* node, QDataStream& stream)
{
    LittleEndianScope order(stream);
    saveNode(node ? node : m_root.get(), stream);
}

void TkitoMemoryTree::LoadBranch(TkitoMemoryNode* node, QDataStream& stream)
{
    LittleEndianScope order(stream);
    loadNode(node ? node : m_root.get(), stream, 0);
}

void TkitoMemoryTree::saveNode(TkitoMemoryNode* node, QDataStream& stream)
{
    stream << qint32(node->ChildCount());
    if (node != m_root.get())
        DoSave(node, stream);
    for (const auto& child : node->m_children)
        saveNode(child.get(), stream);
}

void TkitoMemoryTree::loadNode(TkitoMemoryNode* node, QDataStream& stream, int depth)
{
    // Real trees are a few levels deep; a damaged stream must not exhaust the stack.
    if (depth > MaxLoadDepth)
        throw KitoError("The tree data is damaged: it nests too deep");
    qint32 childCount = 0;
    stream >> childCount;
    if (stream.status() != QDataStream::Ok || childCount < 0)
        throw KitoError("The tree data is damaged: a child count cannot be read");
    if (node != m_root.get()) {
        DoLoad(node, stream);
        if (stream.status() != QDataStream::Ok)
            throw KitoError("The tree data is damaged: a node cannot be read");
    }
    for (qint32 i = 0; i < childCount; ++i) {
        TkitoMemoryNode* child = AddNode(node, nullptr);
        try {
            loadNode(child, stream, depth + 1);
        } catch (const KitoError&) {
            // A node is kept only when it was read whole.
            DeleteNode(child);
            throw;
        }
    }
}

void TkitoMemoryTree::DoFree(TkitoMemoryNode* node)
{
    if (OnFree)
        OnFree(*this, node);
}

void TkitoMemoryTree::DoSave(TkitoMemoryNode* node, QDataStream& stream)
{
    if (OnSave)
        OnSave(*this, node, stream);
}

void TkitoMemoryTree::DoLoad(TkitoMemoryNode* node, QDataStream& stream)
{
    if (OnLoad)
        OnLoad(*this, node, stream);
}

} // namespace kito


#pragma once
// One node of a TkitoMemoryTree: its parent, an untyped data pointer that belongs to the
// tree's owner, and its children in insertion order. Nodes are made and freed only by
// their tree, which owns them.
#include <memory>
#include <vector>

namespace kito {

class TkitoMemoryTree;

class TkitoMemoryNode {
public:
    TkitoMemoryNode* Parent() const { return m_parent; }
    int ChildCount() const { return int(m_children.size()); }
    TkitoMemoryNode* Child(int index) const { return m_children.at(size_t(index)).get(); }

    void* Data = nullptr;

private:
    friend class TkitoMemoryTree;
    explicit TkitoMemoryNode(TkitoMemoryNode* parent) : m_parent(parent) {}

    TkitoMemoryNode* m_parent;
    std::vector<std::unique_ptr<TkitoMemoryNode>> m_children;
};

} // namespace kito

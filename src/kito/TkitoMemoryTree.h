#pragma once
// An in-memory tree of untyped node data with a pre-order stream form: for each node an
// Int32 child count (little-endian), then, below the root, whatever OnSave writes, then
// its children the same way. The owner frees, writes and reads node data through the
// three events. The tree owns its nodes; destroying it frees them all, firing OnFree.
#include "kito/TkitoMemoryNode.h"

#include <QDataStream>
#include <functional>
#include <memory>

namespace kito {

class TkitoMemoryTree {
public:
    using NodeEvent = std::function<void(TkitoMemoryTree& tree, TkitoMemoryNode* node)>;
    using StreamEvent =
        std::function<void(TkitoMemoryTree& tree, TkitoMemoryNode* node, QDataStream& stream)>;

    NodeEvent OnFree;    // release the node's data; children are freed before parents
    StreamEvent OnSave;  // write the node's payload
    StreamEvent OnLoad;  // read the node's payload and set its Data

    TkitoMemoryTree();
    TkitoMemoryTree(const TkitoMemoryTree&) = delete;
    TkitoMemoryTree& operator=(const TkitoMemoryTree&) = delete;
    virtual ~TkitoMemoryTree();

    TkitoMemoryNode* Root() const { return m_root.get(); }
    // Nodes below the root.
    int Count() const { return m_count; }

    // Appends a new last child of parent (the root when null).
    TkitoMemoryNode* AddNode(TkitoMemoryNode* parent, void* data);
    // Frees the node after its children, firing OnFree for each, children before parents and
    // siblings in order; the root itself stays (deleting it deletes its children only).
    // Nothing for null. When OnFree fires, the node has left its parent's children, and so
    // have the siblings freed with it. Linear in the number of nodes freed.
    void DeleteNode(TkitoMemoryNode* node);
    void Clear();

    void SaveToStream(QDataStream& stream);
    // Appends what it reads after the existing nodes; throws KitoError on damaged data,
    // keeping the nodes read whole before the damage.
    void LoadFromStream(QDataStream& stream);
    void SaveBranch(TkitoMemoryNode* node, QDataStream& stream);
    void LoadBranch(TkitoMemoryNode* node, QDataStream& stream);

protected:
    virtual void DoFree(TkitoMemoryNode* node);
    virtual void DoSave(TkitoMemoryNode* node, QDataStream& stream);
    virtual void DoLoad(TkitoMemoryNode* node, QDataStream& stream);

private:
    void saveNode(TkitoMemoryNode* node, QDataStream& stream);
    void loadNode(TkitoMemoryNode* node, QDataStream& stream, int depth);
    void deleteChildren(TkitoMemoryNode* node);

    std::unique_ptr<TkitoMemoryNode> m_root;
    int m_count = 0;
};

} // namespace kito

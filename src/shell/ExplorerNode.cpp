/*
 * Answers where a node stands in the explorer tree, where a new object goes, and which folder a
 * trigger belongs to.
 */
#include "ExplorerNode.h"

namespace shell {

int ExplorerNode::row() const
{
    if (!parent)
        return 0;
    for (int i = 0; i < parent->childCount(); ++i) {
        if (parent->child(i) == this)
            return i;
    }
    return 0;
}

int ExplorerNode::level() const
{
    // Starting at -1 cancels the step for the invisible root.
    int depth = -1;
    for (const ExplorerNode* node = parent; node; node = node->parent)
        ++depth;
    return depth;
}

int ObjectInsertPosition(const ExplorerNode& group, const QString& name)
{
    const QByteArray key = name.toUtf8();
    for (int i = 0; i < group.childCount(); ++i) {
        if (!(group.child(i)->caption.toUtf8() < key))
            return i;
    }
    return group.childCount();
}

// Type 1 gives phase 0 and action 1, so folder 0; type 6 gives phase 1 and action 3, so folder 5.
// Type 17 has first action 1 and goes to folder 0. Action bits of 0 give -1.
int TriggerFolderIndex(qint64 triggerType)
{
    if (triggerType < 1 || triggerType > 0xFFFF)
        return -1;
    const int phase = int((triggerType - 1) & 1);
    const int action = int(((triggerType + 1) >> 1) & 3);
    if (action < 1)
        return -1;
    return (action - 1) * 2 + phase;
}

} // namespace shell

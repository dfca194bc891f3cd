/*
 * Searches an explorer tree by flattening it into a list in tree order and working with positions
 * in that list. FindNextNode turns the nodes of a walk into positions, leaves the wrapping and
 * stopping to FindNextPosition, and maps the hit back to a node. The list is rebuilt on each call,
 * so no position is kept between searches; to continue a walk, the caller passes the previous hit
 * as its last node.
 */
#include "ExplorerFind.h"

#include <algorithm>

namespace shell {

namespace {

// Every node below the root in tree order (a node, then its children).
void collect(ExplorerNode& node, std::vector<ExplorerNode*>& nodes)
{
    for (const auto& child : node.children) {
        nodes.push_back(child.get());
        collect(*child, nodes);
    }
}

std::vector<ExplorerNode*> treeOrder(ExplorerNode& root)
{
    std::vector<ExplorerNode*> nodes;
    collect(root, nodes);
    return nodes;
}

} // namespace

QString TextBeforeBracket(const QString& text)
{
    const qsizetype bracket = text.indexOf(QLatin1Char('['));
    return bracket < 0 ? text : text.left(bracket);
}

QString GetNodeObjectName(const ExplorerNode& node)
{
    constexpr int UserItem = 18;
    if (!node.record || node.image == ExplorerImage::Folder || node.image == UserItem)
        return TextBeforeBracket(node.caption);
    return node.record->name;
}

qsizetype FindNextPosition(const QStringList& captions, qsizetype startAt, qsizetype lastAt, const QString& text,
                           const std::function<bool(qsizetype)>& eligible)
{
    const qsizetype count = captions.size();
    if (text.isEmpty() || count == 0)
        return -1;
    // A position beyond the list counts as no node, like a negative one.
    startAt = startAt < count ? startAt : -1;
    lastAt = lastAt < count ? lastAt : -1;
    // Without a start node the first node stands for it: it is looked at once, at the outset.
    const qsizetype stopAt = startAt < 0 ? 0 : startAt;
    // With five captions, start 3 and last 4, the walk begins at 0, looks at 0, 1 and 2, and ends
    // on reaching 3.
    qsizetype at = lastAt >= 0 ? (lastAt + 1) % count : (startAt + 1) % count;
    const QString upper = text.toUpper();
    for (qsizetype step = 0; step < count; ++step) {
        // A given start position is never tested for the text, so a single caption that is also
        // the start gives no hit. Without start and last, the first step is let through, since
        // position 0 is then both the beginning and the stop.
        if (at == stopAt && (startAt >= 0 || lastAt >= 0 || step > 0))
            return -1;
        if ((!eligible || eligible(at)) && captions[at].toUpper().contains(upper))
            return at;
        at = (at + 1) % count;
    }
    return -1;
}

ExplorerNode* FindNextNode(ExplorerNode& root, const FindWalk& walk)
{
    const std::vector<ExplorerNode*> nodes = treeOrder(root);
    // Nodes are compared by address only, so null or a node that is not in the tree simply becomes
    // -1.
    const auto position = [&nodes](const ExplorerNode* node) -> qsizetype {
        const auto found = std::find(nodes.begin(), nodes.end(), node);
        return found == nodes.end() ? -1 : found - nodes.begin();
    };
    QStringList captions;
    captions.reserve(qsizetype(nodes.size()));
    for (const ExplorerNode* node : nodes)
        captions << node->caption;
    const qsizetype hit = FindNextPosition(captions, position(walk.start), position(walk.last), walk.text,
                                           [&](qsizetype at) {
                                               // The level limits what may match, not what is
                                               // passed over, so a start node on another level
                                               // still ends the walk.
                                               return walk.level < 0 || nodes[size_t(at)]->level() == walk.level;
                                           });
    return hit < 0 ? nullptr : nodes[size_t(hit)];
}

ExplorerNode* FindNodeByObjectName(ExplorerNode& root, const QString& name)
{
    for (ExplorerNode* node : treeOrder(root)) {
        if (GetNodeObjectName(*node).compare(name, Qt::CaseInsensitive) == 0)
            return node;
    }
    return nullptr;
}

QString ServerOfNode(const ExplorerNode* node, const ExplorerLevels& levels)
{
    if (levels.server < 0)
        return {};
    // The search begins with the node itself, so a server node answers its own caption.
    for (; node; node = node->parent) {
        if (node->level() == levels.server)
            return node->caption;
    }
    return {};
}

} // namespace shell

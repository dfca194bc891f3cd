/*
 * Flattens the statement tree of a body into display items. The overload without a tree has the
 * body parsed first, then both use the same walk, which adds a statement's own items before those
 * of its branches and blocks. A statement without tables adds no item itself, yet its children are
 * still visited.
 */
#include "BodyStatements.h"

#include "TextRoutines.h"

#include <algorithm>

namespace model {

namespace {

// For a writing statement the first table is the target and the others count as read: kind 3 over
// A and B gives Delete for A and Select for B. Kinds without a case get an empty caption.
QString captionOf(int kind, bool firstTable)
{
    switch (kind) {
    case 1:
    case 7:
    case 11: return QStringLiteral("Select");
    case 3: return firstTable ? QStringLiteral("Delete") : QStringLiteral("Select");
    case 10: return firstTable ? QStringLiteral("Insert") : QStringLiteral("Select");
    case 13:
    case 17: return firstTable ? QStringLiteral("Update") : QStringLiteral("Select"); // UPDATE, MERGE
    case 18: return firstTable ? QStringLiteral("Insert") : QStringLiteral("Select"); // UPDATE OR INSERT
    default: return {};
    }
}

QString oneLine(const QString& body, int start, int length)
{
    QString text = body.mid(start, length);
    text.remove(QLatin1Char('\r'));
    text.remove(QLatin1Char('\n'));
    return RemoveDoubleSpaces(text);
}

void listNodes(const QString& body, const std::vector<BodyStatementNode>& nodes, std::vector<BodyStatementItem>& items)
{
    for (const BodyStatementNode& node : nodes) {
        // Offsets outside the body are cut to fit, and the item keeps the cut values: in a body of
        // 10, start 8 with length 5 becomes length 2.
        const int start = std::clamp(node.start, 0, int(body.size()));
        const int length = std::clamp(node.length, 0, int(body.size()) - start);
        for (int i = 0; i < node.tables.size(); ++i)
            items.push_back({captionOf(node.kind, i == 0), node.tables.at(i), oneLine(body, start, length), start, length});
        listNodes(body, node.firstBranch, items);
        listNodes(body, node.secondBranch, items);
        if (node.kind == 2) {
            for (const auto& list : node.blockLists)
                listNodes(body, list, items);
        }
    }
}

} // namespace

std::vector<BodyStatementItem> ListBodyStatements(const QString& body, const std::vector<BodyStatementNode>& tree)
{
    std::vector<BodyStatementItem> items;
    listNodes(body, tree, items);
    return items;
}

std::vector<BodyStatementItem> ListBodyStatements(const QString& body, int sqlDialect, const BodyStatementParser& parser)
{
    if (!parser)
        return {};
    return ListBodyStatements(body, parser(body, sqlDialect));
}

} // namespace model

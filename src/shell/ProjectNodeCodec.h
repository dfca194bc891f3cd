#pragma once
// The node records of the Project tree, shared by sections 8 and 9 of the data file and by a
// registration's Project subtree. A record, little-endian: u16 image, u16 level (0 for a root),
// u8 expanded, u16 byte count and the UTF-8 caption, an i32 item offset into "Orvandale.prv"
// for user items (images 18 and 23) only, and a u8 1. Records follow in tree pre-order.
#include <QByteArray>
#include <QString>
#include <vector>

namespace shell {

struct ProjectNodeRecord {
    int image = 0;
    int level = 0;
    bool expanded = false;
    QString caption;
    qint32 itemOffset = -1; // user items only

    bool operator==(const ProjectNodeRecord&) const = default;
};

// Images whose records carry an item offset.
bool HasItemOffset(int image);

// Appends one record and answers the position where it begins.
qsizetype WriteProjectNode(QByteArray& stream, const ProjectNodeRecord& record);

// Reads the record at `position` and moves `position` past it. Answers false at the end of the
// stream or for a record cut short; `position` then stays. For records with an item offset,
// `offsetField` (when given) receives the position of that field.
bool ReadProjectNode(const QByteArray& stream, qsizetype& position, ProjectNodeRecord& record,
                     qsizetype* offsetField = nullptr);

// A loaded node with its subtree.
struct ProjectTreeNode {
    ProjectNodeRecord record;
    std::vector<ProjectTreeNode> children;

    bool operator==(const ProjectTreeNode&) const = default;
};

// The trees of a stream: a record one level deeper than the previous becomes its first child,
// one of the same level its next sibling, a shallower one the next sibling of the nearest node
// above it of that level or less (a root when there is none). A record more than one level
// deeper is taken as a child of the previous node. Loading ends at a damaged record.
std::vector<ProjectTreeNode> LoadProjectNodes(const QByteArray& stream);

// The records of the trees in pre-order, the roots at `rootLevel`.
QByteArray SaveProjectNodes(const std::vector<ProjectTreeNode>& roots, int rootLevel);

} // namespace shell

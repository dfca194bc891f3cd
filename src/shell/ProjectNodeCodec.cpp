/*
 * Converts Project trees to a flat byte stream of records and back. Saving walks each tree in
 * pre-order and derives the levels from the depth, ignoring the level stored in a node. Loading
 * reads record after record and rebuilds the nesting from the levels alone, so the order of the
 * records carries the structure. The image number decides on both sides whether a record has an
 * offset field, which is why both ask HasItemOffset().
 */
#include "ProjectNodeCodec.h"

#include <QtEndian>

namespace shell {

namespace {

constexpr int UserItemImage = 18;
constexpr int DatabaseUserItemImage = 23;
constexpr qsizetype FixedPart = 7; // image, level, expanded, caption length
constexpr qsizetype MaxCaptionBytes = 0xFFFF;

void writeU16(QByteArray& out, quint16 value)
{
    char bytes[2];
    qToLittleEndian(value, bytes);
    out.append(bytes, 2);
}

QByteArray captionBytes(const QString& caption)
{
    QByteArray text = caption.toUtf8();
    if (text.size() > MaxCaptionBytes) {
        // Cut on a character boundary: a continuation byte never starts the cut-off part.
        qsizetype end = MaxCaptionBytes;
        // The text is longer than the limit here, so the byte at `end` exists. With two-byte
        // characters throughout, byte 65535 is a continuation byte and the cut moves back to
        // 65534.
        while (end > 0 && (uchar(text.at(end)) & 0xC0) == 0x80)
            --end;
        text.truncate(end);
    }
    return text;
}

void appendTree(QByteArray& out, const ProjectTreeNode& node, int level)
{
    // Works on a copy, as the caller's tree is const and its stored level may differ from the
    // depth being written.
    ProjectNodeRecord record = node.record;
    record.level = level;
    WriteProjectNode(out, record);
    for (const ProjectTreeNode& child : node.children)
        appendTree(out, child, level + 1);
}

} // namespace

bool HasItemOffset(int image)
{
    return image == UserItemImage || image == DatabaseUserItemImage;
}

qsizetype WriteProjectNode(QByteArray& stream, const ProjectNodeRecord& record)
{
    const qsizetype start = stream.size();
    const QByteArray text = captionBytes(record.caption);
    writeU16(stream, quint16(record.image));
    writeU16(stream, quint16(record.level));
    stream.append(char(record.expanded ? 1 : 0));
    writeU16(stream, quint16(text.size()));
    stream.append(text);
    if (HasItemOffset(record.image)) {
        char bytes[4];
        qToLittleEndian(record.itemOffset, bytes);
        stream.append(bytes, 4);
    }
    stream.append(char(1));
    return start;
}

bool ReadProjectNode(const QByteArray& stream, qsizetype& position, ProjectNodeRecord& record,
                     qsizetype* offsetField)
{
    // The fixed part must be present before the caption length can be read from it; the full size
    // is checked once that is known.
    if (position < 0 || stream.size() - position < FixedPart)
        return false;
    const char* bytes = stream.constData() + position;
    const int image = qFromLittleEndian<quint16>(bytes);
    const quint16 length = qFromLittleEndian<quint16>(bytes + 5);
    // The closing byte, preceded by the four offset bytes for user items. A three-byte caption
    // thus makes a record of 7 + 3 + 5 = 15 bytes with an offset and 11 without.
    const qsizetype tail = HasItemOffset(image) ? 5 : 1;
    if (stream.size() - position < FixedPart + length + tail)
        return false;
    // Nothing is stored before both size checks have passed, so a failed read leaves `record` as
    // it was.
    record.image = image;
    record.level = qFromLittleEndian<quint16>(bytes + 2);
    // Bit 1 is the expanded state; other bits are left to newer writers.
    record.expanded = (bytes[4] & 1) != 0;
    record.caption = QString::fromUtf8(bytes + FixedPart, length);
    // Reset because LoadProjectNodes() reuses one record, and the offset of an earlier user item
    // would otherwise stick.
    record.itemOffset = -1;
    if (HasItemOffset(image)) {
        record.itemOffset = qFromLittleEndian<qint32>(bytes + FixedPart + length);
        if (offsetField)
            *offsetField = position + FixedPart + length;
    }
    position += FixedPart + length + tail;
    return true;
}

std::vector<ProjectTreeNode> LoadProjectNodes(const QByteArray& stream)
{
    std::vector<ProjectTreeNode> roots;
    // The open branch: the path of indexes from a root down to the previous node.
    std::vector<size_t> path;
    std::vector<int> levels;
    // Walks down from the root by index, so the path holds no pointers into vectors that grow. A
    // depth of 0 is the root itself, and `path` must not be empty.
    const auto nodeAt = [&](size_t depth) -> ProjectTreeNode& {
        ProjectTreeNode* node = &roots[path[0]];
        for (size_t i = 1; i <= depth; ++i)
            node = &node->children[path[i]];
        return *node;
    };
    qsizetype position = 0;
    ProjectNodeRecord record;
    while (ReadProjectNode(stream, position, record)) {
        // Closes the nodes that cannot be a parent of this record; `levels` and `path` shrink
        // together. For levels 0, 1, 3, 2 the last record closes only the 3 and becomes a second
        // child of the 1.
        while (!levels.empty() && levels.back() >= record.level) {
            levels.pop_back();
            path.pop_back();
        }
        // With no open node left the record becomes a root, whatever its level says.
        std::vector<ProjectTreeNode>& siblings = path.empty() ? roots : nodeAt(path.size() - 1).children;
        siblings.push_back({record, {}});
        path.push_back(siblings.size() - 1);
        levels.push_back(record.level);
    }
    return roots;
}

QByteArray SaveProjectNodes(const std::vector<ProjectTreeNode>& roots, int rootLevel)
{
    QByteArray out;
    for (const ProjectTreeNode& root : roots)
        appendTree(out, root, rootLevel);
    return out;
}

} // namespace shell

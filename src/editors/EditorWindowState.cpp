/*
 * Packs an editor window's page, flags and blocks into a tagged stream and unpacks them again. The
 * reader keeps only tags it is told about, so its tag lists must name what the writer was given.
 * The writer itself puts no closing tag 0 behind its items.
 */
#include "EditorWindowState.h"

#include <QDebug>
#include <QtEndian>

#include <algorithm>
#include <limits>

namespace editors {

void WriteEditorState(model::TaggedStream& stream, int activePage, const QList<std::pair<quint16, bool>>& flags,
                      const QList<std::pair<quint16, QByteArray>>& blocks)
{
    // Clamped before the cast, because a page of -1 would otherwise wrap to 65535.
    stream.WriteWordItem(ActivePageTag, quint16(std::clamp(activePage, 0, 0xFFFF)));
    for (const auto& [tag, value] : flags)
        stream.WriteBooleanItem(tag, value);
    for (const auto& [tag, bytes] : blocks) {
        stream.WriteWord(tag);
        if (bytes.size() > std::numeric_limits<quint16>::max()) {
            qWarning() << "A window state block of" << bytes.size() << "bytes is too long to keep; it is not saved.";
            // The tag is already written, so a zero count must follow to keep the next item
            // aligned; ReadEditorState then drops the empty block.
            stream.WriteWord(0);
            continue;
        }
        stream.WriteStreamBytes(bytes);
    }
}

QList<std::pair<quint16, QByteArray>> BlocksInOrder(const QList<quint16>& tags, const QMap<quint16, QByteArray>& blocks)
{
    QList<std::pair<quint16, QByteArray>> ordered;
    for (quint16 tag : tags)
        ordered.append({tag, blocks.value(tag)});
    return ordered;
}

EditorStateItems ReadEditorState(const QByteArray& state, const QList<quint16>& flagTags,
                                 const QList<quint16>& blockTags)
{
    // Declared outside the try, so the items read before an error are still returned.
    EditorStateItems items;
    model::TaggedStream stream(state);
    try {
        for (quint16 tag = stream.ReadTag(); tag != 0; tag = stream.ReadTag()) {
            // Read before the tag is judged, so a skipped item is consumed too and the next read
            // starts at a tag.
            const QByteArray value = stream.ReadStreamBytes();
            if (tag == ActivePageTag) {
                if (value.size() == 2)
                    items.activePage = qFromLittleEndian<quint16>(value.constData());
            } else if (flagTags.contains(tag)) {
                if (value.size() == 2)
                    items.flags.insert(tag, value.at(0) != 0);
            } else if (blockTags.contains(tag) && !value.isEmpty()) {
                items.blocks.insert(tag, value);
            }
        }
    } catch (const model::StreamError& error) {
        qWarning() << "An editor's window state was cut short:" << error.what();
    }
    return items;
}

} // namespace editors

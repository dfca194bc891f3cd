#pragma once
// The window's own state items of an object editor, behind the base's placement and toolbar
// items: the active page (word item 62000), Boolean flag items, and state blocks, each a bare
// u16 tag, a bare u16 byte count and that many bytes. Every item is read by its byte count, so
// unknown items are skipped and nothing is read past the data.
#include "model/TaggedStream.h"

#include <QList>
#include <QMap>

#include <optional>
#include <utility>

namespace editors {

inline constexpr quint16 ActivePageTag = 62000;

struct EditorStateItems {
    std::optional<int> activePage;
    QMap<quint16, bool> flags;
    // Only blocks with bytes: a block stored empty leaves the window's block as it was.
    QMap<quint16, QByteArray> blocks;
};

// Writes the page item, the flags in the order given, then the blocks in the order given. A
// block too long for its u16 count is written empty rather than cut: a cut block would be
// damaged data for its frame.
void WriteEditorState(model::TaggedStream& stream, int activePage, const QList<std::pair<quint16, bool>>& flags,
                      const QList<std::pair<quint16, QByteArray>>& blocks);

// The blocks of `tags` in that order, empty for a tag the map lacks.
QList<std::pair<quint16, QByteArray>> BlocksInOrder(const QList<quint16>& tags, const QMap<quint16, QByteArray>& blocks);

// Reads the whole window state until tag 0 or the end, taking the page item, the items of
// `flagTags` and the blocks of `blockTags`; an item of the wrong size is ignored, and an item cut
// short ends the reading with what was read before it.
EditorStateItems ReadEditorState(const QByteArray& state, const QList<quint16>& flagTags,
                                 const QList<quint16>& blockTags);

} // namespace editors
